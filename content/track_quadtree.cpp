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

// A node's box: its square, from below to above its centre's height, against the planes of a mask.
struct BoxTest {
    float Below, Above;
    unsigned Planes;   // bit k: plane k is tested
};
constexpr BoxTest kViewBox = {100.0f, 250.0f, 0x3fu};
// Right, left, bottom and top only: casters behind the sun's near plane still count.
constexpr BoxTest kShadowBox = {50.0f, 250.0f, 0x33u};

// False when no corner of the box is strictly in front of one of the planes in mask; otherwise
// the planes with every corner in front leave mask. For each plane only two corners need
// evaluating, the one farthest in front and the one farthest behind: the rounded plane value
// grows or shrinks with each coordinate as its exact value does, so no corner lies farther
// either way. For the same reason a box inside this one (a child's: its square lies in this
// square, at the same heights) is in front of every plane this one is wholly in front of.
bool BoxMayPass(const float centre[3], float half, const BoxTest& test, const FrustumPlaneSet& planes, unsigned& mask)
{
    const float xs[2] = {centre[0] - half, centre[0] + half};
    const float ys[2] = {centre[1] - test.Below, centre[1] + test.Above};
    const float zs[2] = {centre[2] - half, centre[2] + half};
    for (int k = 0; k < 6; ++k) {
        if ((mask & (1u << k)) == 0)
            continue;
        const float* plane = planes[k];
        const int fx = plane[0] > 0 ? 1 : 0, fy = plane[1] > 0 ? 1 : 0, fz = plane[2] > 0 ? 1 : 0;
        if (!(plane[0] * xs[fx] + plane[1] * ys[fy] + plane[2] * zs[fz] + plane[3] > 0))
            return false;
        if (plane[0] * xs[1 - fx] + plane[1] * ys[1 - fy] + plane[2] * zs[1 - fz] + plane[3] > 0)
            mask &= ~(1u << k);
    }
    return true;
}

// Every leaf below node in tree order. Build numbers the leaves depth first, so those below a
// node run from its first (leftmost) leaf to its last.
void AppendAllLeaves(const QuadTree& node, QuadTreeLeafList* list)
{
    const QuadTree* first = &node;
    const QuadTree* last = &node;
    while (!first->IsLeaf && first->Children[0])
        first = first->Children[0].get();
    while (!last->IsLeaf && last->Children[3])
        last = last->Children[3].get();
    for (int32_t leaf = first->LeafIndex; leaf <= last->LeafIndex; ++leaf)
        list->Leaves[list->Count++] = leaf;
}

// A box in front of all its planes passes whole: nothing below it is tested.
void CollectLeaves(const QuadTree& node, const BoxTest& test, const FrustumPlaneSet& planes, unsigned mask,
                   QuadTreeLeafList* list)
{
    if (!BoxMayPass(node.Centre, node.HalfSize, test, planes, mask))
        return;
    if (mask == 0 || node.IsLeaf) {
        AppendAllLeaves(node, list);
        return;
    }
    for (const std::unique_ptr<QuadTree>& child : node.Children)
        if (child) CollectLeaves(*child, test, planes, mask, list);
}

}  // namespace

bool QuadTree::InFrustum(const FrustumPlaneSet& planes) const
{
    unsigned mask = kViewBox.Planes;
    return BoxMayPass(Centre, HalfSize, kViewBox, planes, mask);
}

bool QuadTree::InShadowFrustum(const FrustumPlaneSet& planes) const
{
    unsigned mask = kShadowBox.Planes;
    return BoxMayPass(Centre, HalfSize, kShadowBox, planes, mask);
}

void QuadTree::CollectVisibleLeaves(const FrustumPlaneSet& planes, QuadTreeLeafList* list) const
{
    CollectLeaves(*this, kViewBox, planes, kViewBox.Planes, list);
}

void QuadTree::CollectShadowLeaves(const FrustumPlaneSet& planes, QuadTreeLeafList* list) const
{
    CollectLeaves(*this, kShadowBox, planes, kShadowBox.Planes, list);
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
