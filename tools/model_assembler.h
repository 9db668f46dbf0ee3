// Builds the game's Model of generated geometry: groups with their materials, triangles with a
// normal and up to three texture-coordinate sets per corner, and one shared vertex per
// position. The same assembly can be written once per coordinate set, as the road_0, road_1
// and road_2 files of a track are.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Model;

constexpr int kAssembledUvSets = 3;

struct AssembledCorner {
    float Position[3] = {0, 0, 0};
    float Normal[3] = {0, 1, 0};
    float Uv[kAssembledUvSets][2] = {};   // (s, t) as the game uses them, t = 1 at the top of a picture
};

class ModelAssembler {
public:
    int AddMaterial(const std::string& colourMap, const std::string& alphaMap = "");
    int AddGroup(int material);
    void AddTriangle(int group, const AssembledCorner& a, const AssembledCorner& b, const AssembledCorner& c);
    // Two triangles a-b-c and a-c-d.
    void AddQuad(int group, const AssembledCorner& a, const AssembledCorner& b, const AssembledCorner& c,
                 const AssembledCorner& d);

    int TriangleCount() const { return static_cast<int>(Triangles.size()); }
    int VertexCount() const { return static_cast<int>(Vertices.size()); }
    int GroupCount() const { return static_cast<int>(GroupMaterials.size()); }
    // Within what the model file can hold: 65535 vertices, triangles and groups, 128 materials.
    bool FitsTheFileFormat() const;

    // The game's model of this assembly, with coordinate set uvSet as its texture coordinates.
    void Fill(Model* model, int uvSet) const;

private:
    struct Triangle {
        int Vertices[3];
        float Normals[3][3];
        float Uv[kAssembledUvSets][3][2];
    };
    int VertexAt(const float position[3]);

    std::vector<std::array<float, 3>> Vertices;
    std::map<std::array<float, 3>, int> VertexIndex;
    std::vector<Triangle> Triangles;
    std::vector<std::vector<int>> GroupTriangles;
    std::vector<int> GroupMaterials;
    std::vector<std::array<std::string, 2>> Materials;   // colour map, alpha map
};

// The file image of the assembly with one coordinate set, written by the game's own writer.
std::vector<uint8_t> EncodeAssembledModel(const ModelAssembler& assembler, int uvSet);
