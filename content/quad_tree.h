// The track quadtree: the 3000 x 3000 track square around the origin cut into 1024 leaves of
// 93.75 units, each holding its share of the track ready for drawing (QuadTreeList), beside
// the whole track as loaded from its model files (QuadTreeModel).
//
// Track geometry comes in six layers named after their model files: road, land, map, trans,
// shadows and reflections. Each layer has one mesh per material, and in every leaf layer mesh m
// belongs to material m of the same layer of TrackModel; the GL work service and the drawing
// passes walk a leaf's meshes by the model's material count.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "content/texture.h"

enum TrackLayerId {
    TrackLayerRoad = 0,
    TrackLayerLand = 1,
    TrackLayerMap = 2,
    TrackLayerTrans = 3,
    TrackLayerShadows = 4,
    TrackLayerReflections = 5,
};
constexpr int kTrackLayerCount = 6;
constexpr int kLeafMeshLayerCount = 5;   // the reflections are kept as triangles only
constexpr int kTrackInstanceListCount = 16;
constexpr int kGrassInstanceList = 0;    // lists 0..7 hold grass kinds, only kind 0 is filled
constexpr int kFirstTreeInstanceList = 8;   // lists 8..15 hold the trees of tree groups 0..7
constexpr int kTreeGroupCount = 8;

constexpr int kQuadTreeDepth = 5;
constexpr int kQuadTreeLeafCount = 1024;
constexpr float kTrackHalfSize = 1500.0f;

// GPU state of a mesh, with the values of textures and models.
enum MeshGpuState { MeshGpuEmpty = 0, MeshGpuUploadPending = 1, MeshGpuUploaded = 2, MeshGpuReleasePending = 3 };

struct TrackTriangle {
    float Normals[3][3];
    float Uv0[3][2];
    float Uv1[3][2];
    float Uv2[3][2];
    float Positions[3][3];
};

// One grass point or tree.
struct TrackInstance {
    float Position[3];
    float Scale;
    float ToLightData[4];   // a light point x, y, z and a length (trees)
    float SecondScale;
};

struct TrackMaterial {
    Texture Diffuse;
    Texture Second;   // road materials only: the alpha map
    char DiffusePath[256] = {};
    char SecondPath[256] = {};
};

// One material's mesh of a layer. In TrackModel only the triangles are used; in a leaf the
// vertex arrays of the layer's attributes and the 32-bit indices, three per triangle. A leaf
// read from track.qtl keeps triangles only in its reflection layer.
struct TrackMesh {
    std::vector<TrackTriangle> Triangles;
    std::vector<float> Positions;   // 3 per vertex
    std::vector<float> Normals;     // 3 per vertex
    std::vector<float> Uv0, Uv1, Uv2;   // 2 per vertex each
    int32_t VertexCount = 0;
    uint32_t PositionBuffer = 0, NormalBuffer = 0, Uv0Buffer = 0, Uv1Buffer = 0, Uv2Buffer = 0, IndexBuffer = 0;
    std::vector<uint32_t> Indices;
    int32_t IndexCount = 0;
    uint32_t VertexArray = 0;
    int32_t GpuState = MeshGpuEmpty;
};

// Which vertex attributes each leaf layer keeps, in the order of its vertex record.
struct TrackLayerAttributes {
    bool Normals, Uv1, Uv2;
};
constexpr TrackLayerAttributes kTrackLayerAttributes[kTrackLayerCount] = {
    {true, true, true},     // road: position, normal, uv0, uv1, uv2
    {true, true, false},    // land: position, normal, uv0, uv1
    {true, false, false},   // map
    {true, false, false},   // trans
    {false, false, false},  // shadows: position, uv0
    {false, false, false},  // reflections: position, uv0 (triangles only)
};

// One leaf's geometry.
struct QuadTreeList {
    std::vector<TrackMesh> Layers[kLeafMeshLayerCount];
    std::vector<TrackMesh> Reflections;   // of each only the triangles are used
    std::vector<TrackInstance> Instances[kTrackInstanceListCount];
    TrackMesh Grass;                      // quads: positions, uv0 and indices, 4 of each per grass point
    float Centre[3] = {0, 0, 0};
    float HalfSize = 0;
    int32_t CameraDistance = 0;   // squared horizontal distance camera to centre, written by the world step

    // Worker thread, while GlNodeWorkActive is set: hands every mesh that has vertices to the
    // main thread, one at a time, and returns when all are served. A mesh already on the GPU
    // is not uploaded a second time.
    void UploadBuffers();
    void ReleaseBuffers();
};

struct TrackModelLayer {
    std::vector<TrackMesh> Meshes;               // one per material; only the triangles are used
    std::unique_ptr<TrackMaterial[]> Materials;  // as many as meshes
    int32_t Count = 0;
};

// The collision mesh of the physic layer, in the physics kit's triangle-mesh description.
struct TrackCollisionMesh {
    static constexpr int kPointStride = 12;
    static constexpr int kTriangleStride = 12;
    static constexpr int kMaterialIndexStride = 2;
    std::vector<float> Points;              // 3 per vertex
    std::vector<uint32_t> Triangles;        // 3 vertex indices per triangle
    std::vector<uint16_t> MaterialIndices;  // one per triangle: 0 road, 1 and 2 off-road
    uint32_t Flags = 0;
    float ConvexEdgeThreshold = 0.001f;
    int32_t PointCount() const { return static_cast<int32_t>(Points.size() / 3); }
    int32_t TriangleCount() const { return static_cast<int32_t>(Triangles.size() / 3); }
};

// The whole track as loaded from its model files.
class QuadTreeModel {
public:
    QuadTreeModel() = default;
    // Worker thread: releases every material texture through the main thread, then frees
    // everything. Running it twice does nothing the second time.
    ~QuadTreeModel();
    QuadTreeModel(const QuadTreeModel&) = delete;
    QuadTreeModel& operator=(const QuadTreeModel&) = delete;

    void ReleaseMaterialTextures();

    TrackModelLayer Layers[kTrackLayerCount];
    std::vector<TrackInstance> Instances[kTrackInstanceListCount];
    TrackCollisionMesh Collision;
};

// Leaves collected by a frustum query: indices in tree order, then their count.
struct QuadTreeLeafList {
    int32_t Leaves[kQuadTreeLeafCount];
    int32_t Count;
};
static_assert(sizeof(QuadTreeLeafList) == 4 * (kQuadTreeLeafCount + 1));

// Six planes {a, b, c, d}: right, left, far, near, bottom, top. A point is in front of a plane
// when a*x + b*y + c*z + d > 0.
using FrustumPlaneSet = float[6][4];

class QuadTree {
public:
    QuadTree(float x, float y, float z, float halfSize);
    ~QuadTree();
    QuadTree(const QuadTree&) = delete;
    QuadTree& operator=(const QuadTree&) = delete;

    // Subdivides to the given depth and numbers the leaves depth first from LeafCounter + 1.
    // Children: 0 at (x - q, z - q), 1 at (x - q, z + q), 2 at (x + q, z + q), 3 at (x + q, z - q).
    void Build(int depth);

    // Box tests: heights -100..+250 about the centre against all six planes; the shadow test
    // uses -50..+250 and only the right, left, bottom and top planes. A corner exactly on a
    // plane is not in front of it.
    bool InFrustum(const FrustumPlaneSet& planes) const;
    bool InShadowFrustum(const FrustumPlaneSet& planes) const;

    // Append the leaves that pass; the caller sets list->Count to 0 first.
    void CollectVisibleLeaves(const FrustumPlaneSet& planes, QuadTreeLeafList* list) const;
    void CollectShadowLeaves(const FrustumPlaneSet& planes, QuadTreeLeafList* list) const;

    // Cuts the whole-track model into the leaf records (the track partitioner).
    void PartitionTrack(QuadTreeList* leaves, const QuadTreeModel& model) const;

    std::unique_ptr<QuadTree> Children[4];
    float Centre[3];
    float HalfSize;
    int32_t LeafIndex = 0;
    bool IsLeaf = false;

private:
    void PartitionLeaf(QuadTreeList& leaf, const QuadTreeModel& model) const;
};

extern QuadTree* TrackQuadTree;      // null while no track is loaded
extern QuadTreeList* TrackLeaves;    // QuadTreeLeafCount records, by leaf index
extern QuadTreeModel* TrackModel;
extern int QuadTreeDepth;            // 5
extern int QuadTreeLeafCount;        // 4 to the power QuadTreeDepth
extern int LeafCounter;              // the last leaf index handed out by Build; 1023 after a build

// Hands one leaf mesh to the main thread for upload while GlNodeWorkActive is set: marks it,
// raises GlWorkPending and waits until the main thread has served it. Without GlNodeWorkActive
// no main thread serves leaf meshes (the content builder), and the mesh is left as it is for
// the race loader's upload.
void HandLeafMeshToMainThread(TrackMesh& mesh);
