// The loaded track: the quadtree over its 3000 × 3000 square, one leaf record per leaf with
// that leaf's share of the geometry ready for drawing, and the whole track model as loaded
// from its layer files. Leaf meshes reach the GPU through the main thread, one mesh per
// hand-over (app/gl_work_service.h).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "content/texture.h"

// Layers, named after their model files; leaves hold the first five as indexed meshes.
enum TrackLayer : int {
    TrackLayerRoad = 0,        // positions, normals, uv0, uv1, uv2; diffuse and second map
    TrackLayerLand = 1,        // positions, normals, uv0, uv1
    TrackLayerMap = 2,         // positions, normals, uv0
    TrackLayerTrans = 3,       // positions, normals, uv0
    TrackLayerShadows = 4,     // positions, uv0
    TrackLayerReflections = 5, // triangles only
};
constexpr int kTrackLayerCount = 6;
constexpr int kLeafMeshLayerCount = 5;

struct TrackTriangle {
    float Normals[3][3] = {};
    float Uv0[3][2] = {};
    float Uv1[3][2] = {};
    float Uv2[3][2] = {};
    float Positions[3][3] = {};
};

struct TrackMaterial {
    Texture Diffuse;
    std::string DiffusePath;
    Texture Second;
    std::string SecondPath;
};

// One material's mesh of a layer. In the track model it holds only its triangles; in a leaf
// the vertex arrays of its layer and the indices.
struct TrackMesh {
    std::vector<TrackTriangle> Triangles;
    std::vector<float> Positions;   // 3 per vertex
    std::vector<float> Normals;     // 3 per vertex
    std::vector<float> Uv0;         // 2 per vertex
    std::vector<float> Uv1;
    std::vector<float> Uv2;
    int32_t VertexCount = 0;
    uint32_t PositionBuffer = 0;
    uint32_t NormalBuffer = 0;
    uint32_t Uv0Buffer = 0;
    uint32_t Uv1Buffer = 0;
    uint32_t Uv2Buffer = 0;
    uint32_t IndexBuffer = 0;
    std::vector<uint32_t> Indices;  // three per triangle
    int32_t IndexCount = 0;
    uint32_t VertexArray = 0;
    std::atomic<int32_t> GpuState{0};
};

// A leaf's grass quads: positions and one texture-coordinate set.
struct LeafGrassMesh {
    std::vector<float> Positions;   // 3 per vertex
    std::vector<float> TexCoords;   // 2 per vertex
    int32_t VertexCount = 0;
    uint32_t PositionBuffer = 0;
    uint32_t TexCoordBuffer = 0;
    uint32_t IndexBuffer = 0;
    std::vector<uint32_t> Indices;
    int32_t IndexCount = 0;
    uint32_t VertexArray = 0;
    std::atomic<int32_t> GpuState{0};
};

// One leaf's geometry. Mesh m of leaf layer k belongs to material m of layer k of the track
// model.
class QuadTreeList {
public:
    std::vector<TrackMesh> LayerMeshes[kLeafMeshLayerCount];
    std::vector<TrackMesh> ReflectionMeshes;
    LeafGrassMesh Grass;
    float CentreX = 0.0f, CentreY = 0.0f, CentreZ = 0.0f;
    float HalfSize = 0.0f;
    int32_t CameraDistance = 0;     // squared horizontal distance, written by the world step
};

struct TrackModelLayer {
    std::vector<TrackMesh> Meshes;          // one per material
    std::vector<TrackMaterial> Materials;
};

// The whole track as loaded from its layer files.
class QuadTreeModel {
public:
    TrackModelLayer Layers[kTrackLayerCount];
};

class QuadTree;

extern QuadTree* TrackQuadTree;        // null while no track is loaded
extern QuadTreeList* TrackLeaves;      // QuadTreeLeafCount records, by leaf index
extern QuadTreeModel* TrackModel;
extern int32_t QuadTreeDepth;          // 5
extern int32_t QuadTreeLeafCount;      // 4 to the power QuadTreeDepth
