// The loaded track: the quadtree over its 3000 × 3000 square, one leaf record per leaf with
// that leaf's share of the geometry ready for drawing, and the whole track model as loaded
// from its layer files. Leaf meshes reach the GPU through the main thread, one mesh per
// hand-over (app/gl_work_service.h).
//
// The tree has depth 5: 1024 leaves of 93.75 units a side around the origin. In every leaf
// layer mesh m belongs to material m of the same layer of TrackModel; the GL work service and
// the drawing passes walk a leaf's meshes by the model's material count.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/gl_hand_off.h"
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

constexpr int kQuadTreeDepth = 5;
constexpr int kQuadTreeLeafCount = 1024;
constexpr float kTrackHalfSize = 1500.0f;

constexpr int kTrackInstanceListCount = 16;
constexpr int kGrassInstanceList = 0;       // lists 0..7 hold grass kinds; only kind 0 is filled
constexpr int kFirstTreeInstanceList = 8;   // lists 8..15 hold the trees of tree groups 0..7
constexpr int kTreeGroupCount = 8;

// Which corner attributes each layer keeps, in the order of its vertex record.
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

struct TrackTriangle {
    float Normals[3][3] = {};
    float Uv0[3][2] = {};
    float Uv1[3][2] = {};
    float Uv2[3][2] = {};
    float Positions[3][3] = {};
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
    std::string DiffusePath;
    Texture Second;        // road materials only: the alpha map
    std::string SecondPath;
};

// The GPU state of a leaf mesh (GpuStateValue). Leaf records are built, resized and moved on
// the worker before any of their meshes is handed over, so the state can move with its mesh.
struct TrackMeshGpuState : std::atomic<int32_t> {
    using std::atomic<int32_t>::operator=;
    TrackMeshGpuState() : std::atomic<int32_t>(GpuEmpty) {}
    TrackMeshGpuState(TrackMeshGpuState&& other) noexcept : std::atomic<int32_t>(other.load()) {}
    TrackMeshGpuState& operator=(TrackMeshGpuState&& other) noexcept
    {
        store(other.load());
        return *this;
    }
};

// One material's mesh of a layer. In the track model it holds only its triangles; in a leaf
// the vertex arrays of its layer and the indices. A leaf read from track.qtl keeps triangles
// only in its reflection layer.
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
    TrackMeshGpuState GpuState;
};

// A leaf's grass quads: positions and one texture-coordinate set, four vertices per grass point.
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
    TrackMeshGpuState GpuState;
};

// One leaf's geometry. Mesh m of leaf layer k belongs to material m of layer k of the track
// model.
class QuadTreeList {
public:
    // Worker thread, while GlNodeWorkActive is set: hands every mesh with vertices to the main
    // thread and returns when all are served. A mesh already on the GPU (cut and uploaded by
    // the partitioner) is not uploaded a second time. Without GlNodeWorkActive no main thread
    // serves leaf meshes (the content builder), and nothing is handed over.
    void UploadBuffers();
    void ReleaseBuffers();
    // The same, marked in batch without waiting, so that a whole track goes over in one wait.
    void UploadBuffers(GlWorkBatch& batch);
    void ReleaseBuffers(GlWorkBatch& batch);

    std::vector<TrackMesh> LayerMeshes[kLeafMeshLayerCount];
    std::vector<TrackMesh> ReflectionMeshes;   // of each only the triangles are used
    std::vector<TrackInstance> Instances[kTrackInstanceListCount];
    LeafGrassMesh Grass;
    float CentreX = 0.0f, CentreY = 0.0f, CentreZ = 0.0f;
    float HalfSize = 0.0f;
    int32_t CameraDistance = 0;     // squared horizontal distance, written by the world step
};

struct TrackModelLayer {
    std::vector<TrackMesh> Meshes;          // one per material; only the triangles are used
    std::vector<TrackMaterial> Materials;
};

// The collision mesh of the physic layer, in the shape of the physics kit's triangle-mesh
// description.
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
    int32_t TriangleCount() const { return static_cast<int32_t>(MaterialIndices.size()); }
};

// The whole track as loaded from its layer files.
class QuadTreeModel {
public:
    QuadTreeModel() = default;
    // Worker thread: gives every uploaded material texture back through the main thread (one
    // hand-over for all of them), then frees everything; a second run finds nothing left.
    ~QuadTreeModel();
    QuadTreeModel(const QuadTreeModel&) = delete;
    QuadTreeModel& operator=(const QuadTreeModel&) = delete;

    int32_t MaterialCount(int layer) const { return static_cast<int32_t>(Layers[layer].Materials.size()); }
    // Worker thread: marks the release of every uploaded material texture in batch.
    void ReleaseTextures(GlWorkBatch& batch);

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

    // Cuts the whole-track model into the leaf records below this node (the track
    // partitioner), then hands their meshes to the main thread while GlNodeWorkActive is set.
    void PartitionTrack(QuadTreeList* leaves, const QuadTreeModel& model) const;

    std::unique_ptr<QuadTree> Children[4];
    float Centre[3];
    float HalfSize;
    int32_t LeafIndex = 0;
    bool IsLeaf = false;

private:
    void PartitionNode(QuadTreeList* leaves, const QuadTreeModel& model, std::vector<int32_t>* filled) const;
    void PartitionLeaf(QuadTreeList& leaf, const QuadTreeModel& model) const;
};

extern QuadTree* TrackQuadTree;        // null while no track is loaded
extern QuadTreeList* TrackLeaves;      // QuadTreeLeafCount records, by leaf index
extern QuadTreeModel* TrackModel;
extern int32_t QuadTreeDepth;          // 5
extern int32_t QuadTreeLeafCount;      // 4 to the power QuadTreeDepth
extern int32_t LeafCounter;            // the last leaf index handed out by Build; 1023 after a build
