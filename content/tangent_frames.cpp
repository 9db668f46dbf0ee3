// Tangent frames: per triangle corner a unit tangent and binormal, the directions in which
// one texture-coordinate set's u and v grow across the triangle, made perpendicular to the
// corner's normal. Frames are per triangle, never averaged over shared vertices.
#include "content/model.h"
#include "foundation/geometry.h"
#include "foundation/vector_math.h"

namespace {

using UvSet = float (ModelTriangle::*)[3][2];
using FrameSlot = float (ModelTriangle::*)[3][3];

Vector3 Corner(const float (&values)[3][3], int corner)
{
    return {values[corner][0], values[corner][1], values[corner][2]};
}

void Store(float (&slot)[3][3], int corner, const Vector3& v)
{
    slot[corner][0] = v.x;
    slot[corner][1] = v.y;
    slot[corner][2] = v.z;
}

float Axis(const Vector3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

void SetAxis(Vector3* v, int axis, float value)
{
    (axis == 0 ? v->x : axis == 1 ? v->y : v->z) = value;
}

// The plane through the three corners gives dP/du and dP/dv, one axis at a time. A triangle
// whose texture coordinates enclose no area has no such directions: it gets zero vectors.
void TriangleFrame(const Model& model, const ModelTriangle& triangle, UvSet uvs, Vector3* tangent, Vector3* binormal)
{
    Vector3 p[3];
    for (int c = 0; c < 3; ++c) {
        const float* position = model.Vertices[triangle.VertexIndices[c]].Position;
        p[c] = {position[0], position[1], position[2]};
    }
    const auto& uv = triangle.*uvs;
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3 e1(Axis(p[1], axis) - Axis(p[0], axis), uv[1][0] - uv[0][0], uv[1][1] - uv[0][1]);
        const Vector3 e2(Axis(p[2], axis) - Axis(p[0], axis), uv[2][0] - uv[0][0], uv[2][1] - uv[0][1]);
        Vector3 w;
        ComputeCrossProduct(w, e1, e2);
        SetAxis(tangent, axis, w.x != 0.0f ? -w.y / w.x : 0.0f);
        SetAxis(binormal, axis, w.x != 0.0f ? -w.z / w.x : 0.0f);
    }
    tangent->Normalize();
    binormal->Normalize();
}

template <typename Visit>
void ForEachListedTriangle(Model* model, Visit visit)
{
    for (const ModelMesh& mesh : model->Meshes)
        for (int32_t t : mesh.TriangleList)
            visit(model->Triangles[t]);
}

void ComputeFrames(Model* model, UvSet uvs, FrameSlot tangents, FrameSlot binormals)
{
    ForEachListedTriangle(model, [&](ModelTriangle& triangle) {
        Vector3 tangent, binormal;
        TriangleFrame(*model, triangle, uvs, &tangent, &binormal);
        for (int c = 0; c < 3; ++c) {
            Store(triangle.*tangents, c, tangent);
            Store(triangle.*binormals, c, binormal);
        }
    });
    // Take away each vector's part along the corner's normal.
    ForEachListedTriangle(model, [&](ModelTriangle& triangle) {
        for (int c = 0; c < 3; ++c) {
            const Vector3 normal = Corner(triangle.Normals, c);
            for (FrameSlot slot : {tangents, binormals}) {
                Vector3 v;
                ComputeSegmentPointDirection(v, normal, Corner(triangle.*slot, c));
                v.Normalize();
                Store(triangle.*slot, c, v);
            }
        }
    });
}

} // namespace

void Model::ComputeTangents()
{
    ComputeFrames(this, &ModelTriangle::Uv2, &ModelTriangle::Tangents2, &ModelTriangle::Binormals2);
}

void Model::ComputeTangents2()
{
    ComputeFrames(this, &ModelTriangle::Uv1, &ModelTriangle::Tangents1, &ModelTriangle::Binormals1);
}
