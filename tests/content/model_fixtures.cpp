/*
 * Builds small models straight into a Model's vertex, triangle, mesh and material lists, and
 * handles the scratch files around them. Geometry is made bottom up: vertices are appended and
 * referred to by index, faces are split into triangles whose numbers go into a local mesh, and
 * that mesh is pushed last. Because the quad builder appends, several quads fit in one model.
 */
#include "tests/content/model_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

int AddVertex(Model* model, float x, float y, float z)
{
    ModelVertex vertex;
    vertex.Position[0] = x;
    vertex.Position[1] = y;
    vertex.Position[2] = z;
    model->Vertices.push_back(vertex);
    return model->VertexCount() - 1;
}

// Corners a, b, c of a face whose four corners have the coordinates (0,0) (1,0) (1,1) (0,1).
void AddFaceTriangle(Model* model, ModelMesh* mesh, const int (&face)[4], const int (&corners)[3], const float (&normal)[3])
{
    static const float kCornerUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ModelTriangle triangle;
    for (int c = 0; c < 3; ++c) {
        // The corner number picks the vertex and its texture coordinate together, so both
        // triangles of a face agree along their shared diagonal.
        triangle.VertexIndices[c] = face[corners[c]];
        for (int i = 0; i < 3; ++i)
            triangle.Normals[c][i] = normal[i];
        triangle.Uv1[c][0] = kCornerUv[corners[c]][0];
        triangle.Uv1[c][1] = kCornerUv[corners[c]][1];
    }
    model->Triangles.push_back(triangle);
    mesh->TriangleList.push_back(model->TriangleCount() - 1);
}

void AddFace(Model* model, ModelMesh* mesh, const int (&face)[4], const float (&normal)[3])
{
    AddFaceTriangle(model, mesh, face, {0, 1, 2}, normal);
    AddFaceTriangle(model, mesh, face, {0, 2, 3}, normal);
}

} // namespace

int AddQuadMesh(Model* model, float x0, float y0, float x1, float y1, float z, int material)
{
    const int face[4] = {AddVertex(model, x0, y0, z), AddVertex(model, x1, y0, z), AddVertex(model, x1, y1, z),
                         AddVertex(model, x0, y1, z)};
    ModelMesh mesh;
    mesh.MaterialIndex = material;
    AddFace(model, &mesh, face, {0, 0, 1});
    model->Meshes.push_back(std::move(mesh));
    return model->MeshCount() - 1;
}

void MakeCube(Model* model)
{
    int v[8];
    // Bits 0, 1 and 2 of the index are x, y and z: vertex 5 (binary 101) lies at (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        v[i] = AddVertex(model, (i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, (i & 4) ? 1.0f : 0.0f);
    ModelMesh mesh;
    // Corners run counter-clockwise seen from outside: here (0,1,0) × (1,0,0) gives (0,0,-1), the
    // normal passed. Faces can share the eight vertices because normals belong to triangle
    // corners.
    AddFace(model, &mesh, {v[0], v[2], v[3], v[1]}, {0, 0, -1});
    AddFace(model, &mesh, {v[4], v[5], v[7], v[6]}, {0, 0, 1});
    AddFace(model, &mesh, {v[0], v[1], v[5], v[4]}, {0, -1, 0});
    AddFace(model, &mesh, {v[2], v[6], v[7], v[3]}, {0, 1, 0});
    AddFace(model, &mesh, {v[0], v[4], v[6], v[2]}, {-1, 0, 0});
    AddFace(model, &mesh, {v[1], v[3], v[7], v[5]}, {1, 0, 0});
    model->Meshes.push_back(std::move(mesh));
}

// Loaded textures are not carried into the new list, only values and names, so add materials
// before loading their maps.
int AddMaterial(Model* model, const std::string& colourMap, const std::string& alphaMap)
{
    // Materials hold textures, which do not move: the list is made anew with the old values.
    std::vector<ModelMaterial> materials(model->Materials.size() + 1);
    for (size_t i = 0; i < model->Materials.size(); ++i) {
        const ModelMaterial& old = model->Materials[i];
        ModelMaterial& copy = materials[i];
        std::copy(old.Diffuse, old.Diffuse + 4, copy.Diffuse);
        copy.Shininess = old.Shininess;
        copy.ColourMapName = old.ColourMapName;
        copy.AlphaMapName = old.AlphaMapName;
    }
    ModelMaterial& added = materials.back();
    added.ColourMapName = colourMap;
    added.AlphaMapName = alphaMap;
    added.Diffuse[0] = 0.5f;
    added.Shininess = 8.0f;
    model->Materials = std::move(materials);
    return model->MaterialCount() - 1;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TempFolder::TempFolder()
{
    // mkdtemp overwrites the X's in place, so this must be a writable array; if it fails, Folder
    // stays empty and the destructor removes nothing.
    char pattern[] = "/tmp/kestravin-content-XXXXXX";
    if (mkdtemp(pattern))
        Folder = pattern;
}

TempFolder::~TempFolder()
{
    // Given an error code, remove_all reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    if (!Folder.empty())
        std::filesystem::remove_all(Folder, ignored);
}

void WriteSolidTga(const std::string& path, int width, int height, int components, const uint8_t* colour)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
    // The channels repeat per pixel, so colour needs at least as many entries as components: with
    // 3, byte 4 takes colour[1].
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = colour[i % components];
    WriteTgaFile(path, width, height, components, pixels.data());
}
