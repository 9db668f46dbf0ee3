#include "content/track_quadtree.h"


QuadTree* TrackQuadTree = nullptr;
QuadTreeList* TrackLeaves = nullptr;
QuadTreeModel* TrackModel = nullptr;
int32_t QuadTreeDepth = kQuadTreeDepth;
int32_t QuadTreeLeafCount = kQuadTreeLeafCount;
int32_t LeafCounter = -1;

QuadTree::QuadTree(float x, float y, float z, float halfSize) : Centre{x, y, z}, HalfSize(halfSize) {}

QuadTree::~QuadTree()
{
    LeafIndex = 0;
    IsLeaf = false;
    for (std::unique_ptr<QuadTree>& child : Children) child.reset();
}

void QuadTree::Build(int depth)
{
    if (depth == 0) {
        IsLeaf = true;
        LeafIndex = ++LeafCounter;
        return;
    }
    IsLeaf = false;
    const float q = 0.5f * HalfSize;
    const float offsets[4][2] = {{-q, -q}, {-q, q}, {q, q}, {q, -q}};
    for (int c = 0; c < 4; ++c) {
        Children[c] = std::make_unique<QuadTree>(Centre[0] + offsets[c][0], Centre[1], Centre[2] + offsets[c][1], q);
        Children[c]->Build(depth - 1);
    }
}

namespace {

// True when some corner of the box is strictly in front of every tested plane.
bool BoxPassesPlanes(const float centre[3], float half, float below, float above, const FrustumPlaneSet& planes,
                     const int* tested, int testedCount)
{
    const float xs[2] = {centre[0] - half, centre[0] + half};
    const float ys[2] = {centre[1] - below, centre[1] + above};
    const float zs[2] = {centre[2] - half, centre[2] + half};
    for (int t = 0; t < testedCount; ++t) {
        const float* plane = planes[tested[t]];
        bool anyInFront = false;
        for (int corner = 0; corner < 8 && !anyInFront; ++corner) {
            const float x = xs[corner & 1], y = ys[(corner >> 1) & 1], z = zs[corner >> 2];
            anyInFront = plane[0] * x + plane[1] * y + plane[2] * z + plane[3] > 0;
        }
        if (!anyInFront) return false;
    }
    return true;
}

constexpr int kAllPlanes[6] = {0, 1, 2, 3, 4, 5};
constexpr int kShadowPlanes[4] = {0, 1, 4, 5};   // right, left, bottom, top: casters behind the sun's near plane still count

}  // namespace

bool QuadTree::InFrustum(const FrustumPlaneSet& planes) const
{
    return BoxPassesPlanes(Centre, HalfSize, 100.0f, 250.0f, planes, kAllPlanes, 6);
}

bool QuadTree::InShadowFrustum(const FrustumPlaneSet& planes) const
{
    return BoxPassesPlanes(Centre, HalfSize, 50.0f, 250.0f, planes, kShadowPlanes, 4);
}

void QuadTree::CollectVisibleLeaves(const FrustumPlaneSet& planes, QuadTreeLeafList* list) const
{
    if (!InFrustum(planes)) return;
    if (IsLeaf) {
        list->Leaves[list->Count++] = LeafIndex;
        return;
    }
    for (const std::unique_ptr<QuadTree>& child : Children)
        if (child) child->CollectVisibleLeaves(planes, list);
}

void QuadTree::CollectShadowLeaves(const FrustumPlaneSet& planes, QuadTreeLeafList* list) const
{
    if (!InShadowFrustum(planes)) return;
    if (IsLeaf) {
        list->Leaves[list->Count++] = LeafIndex;
        return;
    }
    for (const std::unique_ptr<QuadTree>& child : Children)
        if (child) child->CollectShadowLeaves(planes, list);
}

namespace {

// Leaf meshes are served only while GlNodeWorkActive is set; without it nobody would answer.
template <typename Mesh>
void MarkMesh(Mesh& mesh, int32_t request, GlWorkBatch& batch)
{
    if (mesh.VertexCount <= 0 || !GlNodeWorkActive.load(std::memory_order_acquire)) return;
    batch.Mark(mesh.GpuState, request);
}

}  // namespace

void QuadTreeList::UploadBuffers()
{
    GlWorkBatch batch;
    UploadBuffers(batch);
    batch.Wait();
}

void QuadTreeList::ReleaseBuffers()
{
    GlWorkBatch batch;
    ReleaseBuffers(batch);
    batch.Wait();
}

void QuadTreeList::UploadBuffers(GlWorkBatch& batch)
{
    for (std::vector<TrackMesh>& layer : LayerMeshes)
        for (TrackMesh& mesh : layer)
            if (mesh.GpuState.load() != GpuUploaded) MarkMesh(mesh, GpuUploadPending, batch);
    if (Grass.GpuState.load() != GpuUploaded) MarkMesh(Grass, GpuUploadPending, batch);
}

void QuadTreeList::ReleaseBuffers(GlWorkBatch& batch)
{
    for (std::vector<TrackMesh>& layer : LayerMeshes)
        for (TrackMesh& mesh : layer)
            if (mesh.GpuState.load() == GpuUploaded) MarkMesh(mesh, GpuReleasePending, batch);
    if (Grass.GpuState.load() == GpuUploaded) MarkMesh(Grass, GpuReleasePending, batch);
}

void QuadTreeModel::ReleaseTextures(GlWorkBatch& batch)
{
    for (TrackModelLayer& layer : Layers)
        for (TrackMaterial& material : layer.Materials) {
            material.Diffuse.Release(batch);
            material.Second.Release(batch);
        }
}

QuadTreeModel::~QuadTreeModel()
{
    // The main thread serves these textures through TrackModel, so they go back, all in one
    // hand-over, before the arrays that hold them are freed.
    {
        GlWorkBatch batch;
        ReleaseTextures(batch);
    }
    for (TrackModelLayer& layer : Layers) {
        layer.Meshes.clear();
        layer.Materials.clear();
    }
    for (std::vector<TrackInstance>& list : Instances) list.clear();
    Collision = TrackCollisionMesh();
}
