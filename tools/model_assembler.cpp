/*
 * Collects materials, groups and triangles under plain indices, then copies them into a Model that
 * can be encoded. Calls build on each other: AddMaterial gives the index for AddGroup, and
 * AddGroup the one for AddTriangle and AddQuad, none of them checked. Corners at equal positions
 * share a vertex, while normals and texture coordinates stay with the triangle. Fill leaves the
 * assembly unchanged, so one assembly can be encoded repeatedly with different coordinate sets.
 */
#include "tools/model_assembler.h"

#include "content/model.h"

namespace {

constexpr size_t kMaxFileCount = 65535;   // vertices, triangles and groups are 16-bit counts
constexpr size_t kMaxMaterials = 128;     // a group names its material in a signed byte
constexpr uint8_t kNoBone = 0xFF;

}  // namespace

// Equal pairs of maps are not merged; each call makes a new material.
int ModelAssembler::AddMaterial(const std::string& colourMap, const std::string& alphaMap)
{
    Materials.push_back({colourMap, alphaMap});
    return static_cast<int>(Materials.size()) - 1;
}

// GroupMaterials and GroupTriangles grow together, so one index serves both.
int ModelAssembler::AddGroup(int material)
{
    GroupMaterials.push_back(material);
    GroupTriangles.emplace_back();
    return static_cast<int>(GroupMaterials.size()) - 1;
}

// Positions must be exactly equal to share a vertex; there is no tolerance. The two triangles of a
// quad with distinct corners thus need four vertices, not six.
int ModelAssembler::VertexAt(const float position[3])
{
    const std::array<float, 3> key = {position[0] + 0.0f, position[1] + 0.0f, position[2] + 0.0f};   // -0 as +0
    const auto found = VertexIndex.find(key);
    if (found != VertexIndex.end()) return found->second;
    Vertices.push_back(key);
    VertexIndex.emplace(key, static_cast<int>(Vertices.size()) - 1);
    return static_cast<int>(Vertices.size()) - 1;
}

void ModelAssembler::AddTriangle(int group, const AssembledCorner& a, const AssembledCorner& b, const AssembledCorner& c)
{
    const AssembledCorner* corners[3] = {&a, &b, &c};
    Triangle triangle;
    for (int k = 0; k < 3; ++k) {
        triangle.Vertices[k] = VertexAt(corners[k]->Position);
        for (int i = 0; i < 3; ++i) triangle.Normals[k][i] = corners[k]->Normal[i];
        for (int set = 0; set < kAssembledUvSets; ++set)
            for (int i = 0; i < 2; ++i) triangle.Uv[set][k][i] = corners[k]->Uv[set][i];
    }
    // Taken before the push, the size is the index the new triangle will get.
    GroupTriangles[group].push_back(static_cast<int>(Triangles.size()));
    Triangles.push_back(triangle);
}

void ModelAssembler::AddQuad(int group, const AssembledCorner& a, const AssembledCorner& b, const AssembledCorner& c,
                             const AssembledCorner& d)
{
    AddTriangle(group, a, b, c);
    AddTriangle(group, a, c, d);
}

// Fill and EncodeAssembledModel don't make this check themselves. The limits are inclusive: 65535
// vertices fit, 65536 do not.
bool ModelAssembler::FitsTheFileFormat() const
{
    return Vertices.size() <= kMaxFileCount && Triangles.size() <= kMaxFileCount &&
           GroupMaterials.size() <= kMaxFileCount && Materials.size() <= kMaxMaterials;
}

// Replaces the model's vertices, triangles, meshes and materials. uvSet must be 0, 1 or 2, as it
// indexes the stored sets directly.
void ModelAssembler::Fill(Model* model, int uvSet) const
{
    model->Vertices.assign(Vertices.size(), ModelVertex{});
    for (size_t v = 0; v < Vertices.size(); ++v) {
        model->Vertices[v].BoneId = kNoBone;
        for (int i = 0; i < 3; ++i) model->Vertices[v].Position[i] = Vertices[v][i];
    }
    model->Triangles.assign(Triangles.size(), ModelTriangle{});
    for (size_t t = 0; t < Triangles.size(); ++t) {
        ModelTriangle& out = model->Triangles[t];
        for (int k = 0; k < 3; ++k) {
            out.VertexIndices[k] = Triangles[t].Vertices[k];
            for (int i = 0; i < 3; ++i) out.Normals[k][i] = Triangles[t].Normals[k][i];
            for (int i = 0; i < 2; ++i) out.Uv1[k][i] = Triangles[t].Uv[uvSet][k][i];
        }
    }
    model->Meshes.assign(GroupMaterials.size(), ModelMesh{});
    for (size_t g = 0; g < GroupMaterials.size(); ++g) {
        model->Meshes[g].MaterialIndex = GroupMaterials[g];
        // Triangles were copied in their original order, so the group lists hold for the model
        // unchanged.
        model->Meshes[g].TriangleList.assign(GroupTriangles[g].begin(), GroupTriangles[g].end());
    }
    model->Materials = std::vector<ModelMaterial>(Materials.size());
    for (size_t m = 0; m < Materials.size(); ++m) {
        ModelMaterial& material = model->Materials[m];
        // Every material gets the same lighting colours; materials differ in their maps alone.
        const float ambient[4] = {0.3f, 0.3f, 0.3f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
        for (int i = 0; i < 4; ++i) material.Ambient[i] = ambient[i], material.Diffuse[i] = diffuse[i];
        material.Transparency = 1.0f;
        material.ColourMapName = Materials[m][0];
        material.AlphaMapName = Materials[m][1];
    }
}

// Starts from a fresh model on each call, so nothing carries over from one coordinate set to the
// next.
std::vector<uint8_t> EncodeAssembledModel(const ModelAssembler& assembler, int uvSet)
{
    MilkshapeModel model;
    assembler.Fill(&model, uvSet);
    return EncodeMilkshape(model);
}
