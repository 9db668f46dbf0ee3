/*
 * Appends generated shapes to a Model, one triangle at a time. The shape functions work out
 * points, normals and texture coordinates and pass them down to AddTriangle, which stores the
 * vertices and the triangle and lists it under its mesh. A mesh must exist before geometry goes
 * into it: AddMesh returns the index the other functions expect, and they use it unchecked.
 * Winding matters throughout, because flat normals are computed from the order of the corners.
 */
#include "tools/mesh_builder.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

int AddVertex(Model* model, MeshPoint p)
{
    ModelVertex vertex;
    vertex.BoneId = 255;   // no joint
    vertex.Position[0] = p.X;
    vertex.Position[1] = p.Y;
    vertex.Position[2] = p.Z;
    model->Vertices.push_back(vertex);
    return model->VertexCount() - 1;
}

MeshPoint Minus(MeshPoint a, MeshPoint b)
{
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}

// A vector of length zero comes back unchanged, which avoids a division by zero when a face has no
// area; its normal is then zero too.
MeshPoint Unit(MeshPoint v)
{
    const float length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    return length > 0 ? MeshPoint{v.X / length, v.Y / length, v.Z / length} : v;
}

// Right-handed: (1, 0, 0) and (0, 1, 0) give (0, 0, 1). Swapping the arguments flips the result,
// and with it the side a flat face looks to.
MeshPoint Cross(MeshPoint a, MeshPoint b)
{
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

struct Corner {
    MeshPoint Position;
    MeshPoint Normal;
    float U, V;
};

// Adds three new vertices on each call, even where a neighbour has the same position, so a box of
// 12 triangles brings 36 vertices.
void AddTriangle(Model* model, int mesh, const Corner& a, const Corner& b, const Corner& c)
{
    ModelTriangle triangle;
    const Corner* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        triangle.VertexIndices[i] = AddVertex(model, corners[i]->Position);
        triangle.Normals[i][0] = corners[i]->Normal.X;
        triangle.Normals[i][1] = corners[i]->Normal.Y;
        triangle.Normals[i][2] = corners[i]->Normal.Z;
        triangle.Uv1[i][0] = corners[i]->U;
        triangle.Uv1[i][1] = corners[i]->V;
    }
    model->Triangles.push_back(triangle);
    // The triangle is pushed first, so the last index is its own.
    model->Meshes[mesh].TriangleList.push_back(model->TriangleCount() - 1);
}

// Splits the quad along a-c and keeps the normal of each corner, so curved shapes can shade
// smoothly across it.
void AddSmoothQuad(Model* model, int mesh, const Corner& a, const Corner& b, const Corner& c, const Corner& d)
{
    AddTriangle(model, mesh, a, b, c);
    AddTriangle(model, mesh, a, c, d);
}

} // namespace

int AddMesh(Model* model, int material)
{
    ModelMesh mesh;
    mesh.MaterialIndex = material;
    model->Meshes.push_back(std::move(mesh));
    return model->MeshCount() - 1;
}

void AddQuad(Model* model, int mesh, MeshPoint a, MeshPoint b, MeshPoint c, MeshPoint d, UvRect uv)
{
    // The normal comes from corners a, b and d alone, so c should lie in their plane.
    const MeshPoint n = Unit(Cross(Minus(b, a), Minus(d, a)));
    AddSmoothQuad(model, mesh, {a, n, uv.U0, uv.V0}, {b, n, uv.U1, uv.V0}, {c, n, uv.U1, uv.V1}, {d, n, uv.U0, uv.V1});
}

void AddFacet(Model* model, int mesh, const MeshPoint (&p)[3], const float (&uv)[3][2])
{
    const MeshPoint n = Unit(Cross(Minus(p[1], p[0]), Minus(p[2], p[0])));
    AddTriangle(model, mesh, {p[0], n, uv[0][0], uv[0][1]}, {p[1], n, uv[1][0], uv[1][1]}, {p[2], n, uv[2][0], uv[2][1]});
}

void AddTwoSidedQuad(Model* model, int mesh, MeshPoint a, MeshPoint b, MeshPoint c, MeshPoint d, UvRect uv)
{
    AddQuad(model, mesh, a, b, c, d, uv);
    // Going round the other way turns the normal over. U0 and U1 are swapped to match, so a still
    // gets (U0, V0) and b (U1, V0), and the picture looks mirrored from behind.
    AddQuad(model, mesh, b, a, d, c, {uv.U1, uv.V0, uv.U0, uv.V1});
}

// l must be the lower corner on each axis; swapping one axis turns the faces inward.
void AddBox(Model* model, int mesh, MeshPoint l, MeshPoint h, UvRect uv)
{
    AddQuad(model, mesh, {l.X, l.Y, h.Z}, {h.X, l.Y, h.Z}, {h.X, h.Y, h.Z}, {l.X, h.Y, h.Z}, uv);   // +z
    AddQuad(model, mesh, {h.X, l.Y, l.Z}, {l.X, l.Y, l.Z}, {l.X, h.Y, l.Z}, {h.X, h.Y, l.Z}, uv);   // -z
    AddQuad(model, mesh, {h.X, l.Y, h.Z}, {h.X, l.Y, l.Z}, {h.X, h.Y, l.Z}, {h.X, h.Y, h.Z}, uv);   // +x
    AddQuad(model, mesh, {l.X, l.Y, l.Z}, {l.X, l.Y, h.Z}, {l.X, h.Y, h.Z}, {l.X, h.Y, l.Z}, uv);   // -x
    AddQuad(model, mesh, {l.X, h.Y, h.Z}, {h.X, h.Y, h.Z}, {h.X, h.Y, l.Z}, {l.X, h.Y, l.Z}, uv);   // +y
    AddQuad(model, mesh, {l.X, l.Y, l.Z}, {h.X, l.Y, l.Z}, {h.X, l.Y, h.Z}, {l.X, l.Y, h.Z}, uv);   // -y
}

void AddCylinder(Model* model, int mesh, float x, float z, float bottom, float top, float radius, int sides, UvRect uv)
{
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        // The minus on z makes the sides run so that their winding faces outward, in agreement
        // with these normals.
        const MeshPoint n0{std::cos(a0), 0, -std::sin(a0)}, n1{std::cos(a1), 0, -std::sin(a1)};
        const float u0 = uv.U0 + (uv.U1 - uv.U0) * i / sides, u1 = uv.U0 + (uv.U1 - uv.U0) * (i + 1) / sides;
        const MeshPoint b0{x + radius * n0.X, bottom, z + radius * n0.Z}, b1{x + radius * n1.X, bottom, z + radius * n1.Z};
        const MeshPoint t0{b0.X, top, b0.Z}, t1{b1.X, top, b1.Z};
        AddSmoothQuad(model, mesh, {b0, n0, u0, uv.V0}, {b1, n1, u1, uv.V0}, {t1, n1, u1, uv.V1}, {t0, n0, u0, uv.V1});
        const MeshPoint up{0, 1, 0}, down{0, -1, 0};
        // Each side also adds one wedge of the top and the bottom, so 12 sides make 48 triangles.
        // A cap uses a single row of the texture, V1 above and V0 below.
        AddTriangle(model, mesh, {{x, top, z}, up, uv.U0, uv.V1}, {t0, up, u0, uv.V1}, {t1, up, u1, uv.V1});
        AddTriangle(model, mesh, {{x, bottom, z}, down, uv.U0, uv.V0}, {b1, down, u1, uv.V0}, {b0, down, u0, uv.V0});
    }
}

void AddTorusAroundX(Model* model, int mesh, float radius, float thickness, int segments, int sides, UvRect uv)
{
    auto corner = [&](int i, int j) {
        const float a = 2 * kPi * i / segments, b = 2 * kPi * j / sides;
        const MeshPoint centre{0, radius * std::cos(a), radius * std::sin(a)};
        const MeshPoint outward{0, std::cos(a), std::sin(a)};
        // b = 0 points away from the x axis and b = 90 degrees along +x. With radius 0.42 and
        // thickness 0.045 the ring reaches from 0.375 to 0.465.
        const MeshPoint n{std::sin(b), outward.Y * std::cos(b), outward.Z * std::cos(b)};
        return Corner{{centre.X + thickness * n.X, centre.Y + thickness * n.Y, centre.Z + thickness * n.Z}, n,
                      uv.U0 + (uv.U1 - uv.U0) * i / segments, uv.V0 + (uv.V1 - uv.V0) * j / sides};
    };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j)
            AddSmoothQuad(model, mesh, corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1));
}
