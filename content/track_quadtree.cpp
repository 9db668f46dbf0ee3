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

enum class BoxSide { Outside, Crossing, Inside };

// Outside when no corner of the box is strictly in front of some tested plane; Inside when every
// corner is in front of every tested plane. For each plane only two corners need evaluating, the
// one farthest in front and the one farthest behind: the rounded plane value grows or shrinks
// with each coordinate as its exact value does, so no other corner is farther either way.
BoxSide ClassifyBox(const float centre[3], float half, float below, float above, const FrustumPlaneSet& planes,
                    const int* tested, int testedCount)
{
    const float xs[2] = {centre[0] - half, centre[0] + half};
    const float ys[2] = {centre[1] - below, centre[1] + above};
    const float zs[2] = {centre[2] - half, centre[2] + half};
    bool inside = true;
    for (int t = 0; t < testedCount; ++t) {
        const float* plane = planes[tested[t]];
        const int fx = plane[0] > 0 ? 1 : 0, fy = plane[1] > 0 ? 1 : 0, fz = plane[2] > 0 ? 1 : 0;
        if (!(plane[0] * xs[fx] + plane[1] * ys[fy] + plane[2] * zs[fz] + plane[3] > 0))
            return BoxSide::Outside;
        inside = inside && plane[0] * xs[1 - fx] + plane[1] * ys[1 - fy] + plane[2] * zs[1 - fz] + plane[3] > 0;
    }
    return inside ? BoxSide::Inside : BoxSide::Crossing;
}

constexpr int kAllPlanes[6] = {0, 1, 2, 3, 4, 5};
constexpr int kShadowPlanes[4] = {0, 1, 4, 5};   // right, left, bottom, top: casters behind the sun's near plane still count

BoxSide ClassifyInFrustum(const QuadTree& node, const FrustumPlaneSet& planes)
{
    return ClassifyBox(node.Centre, node.HalfSize, 100.0f, 250.0f, planes, kAllPlanes, 6);
}

BoxSide ClassifyInShadowFrustum(const QuadTree& node, const FrustumPlaneSet& planes)
{
    return ClassifyBox(node.Centre, node.HalfSize, 50.0f, 250.0f, planes, kShadowPlanes, 4);
}

// Every leaf below node in tree order: a box wholly inside holds its children's boxes (their
// squares lie in its square, at the same heights), so they would all pass.
void AppendAllLeaves(const QuadTree& node, QuadTreeLeafList* list)
{
    if (node.IsLeaf) {
        list->Leaves[list->Count++] = node.LeafIndex;
        return;
    }
    for (const std::unique_ptr<QuadTree>& child : node.Children)
        if (child) AppendAllLeaves(*child, list);
}

template <BoxSide (*Classify)(const QuadTree&, const FrustumPlaneSet&)>
void CollectLeaves(const QuadTree& node, const FrustumPlaneSet& planes, QuadTreeLeafList* list)
{
    const BoxSide side = Classify(node, planes);
    if (side == BoxSide::Outside) return;
    if (side == BoxSide::Inside || node.IsLeaf) {
        AppendAllLeaves(node, list);
        return;
    }
    for (const std::unique_ptr<QuadTree>& child : node.Children)
        if (child) CollectLeaves<Classify>(*child, planes, list);
}

}  // namespace

bool QuadTree::InFrustum(const FrustumPlaneSet& planes) const
{
    return ClassifyInFrustum(*this, planes) != BoxSide::Outside;
}

bool QuadTree::InShadowFrustum(const FrustumPlaneSet& planes) const
{
    return ClassifyInShadowFrustum(*this, planes) != BoxSide::Outside;
}

void QuadTree::CollectVisibleLeaves(const FrustumPlaneSet& planes, QuadTreeLeafList* list) const
{
    CollectLeaves<ClassifyInFrustum>(*this, planes, list);
}

void QuadTree::CollectShadowLeaves(const FrustumPlaneSet& planes, QuadTreeLeafList* list) const
{
    CollectLeaves<ClassifyInShadowFrustum>(*this, planes, list);
}

namespace {

// Leaf meshes are served only while GlNodeWorkActive is set; without it nobody would answer.
template <typename Mesh>
void HandMeshOver(Mesh& mesh, int32_t request)
{
    if (mesh.VertexCount <= 0 || !GlNodeWorkActive.load(std::memory_order_acquire)) return;
    RequestGlWork(mesh.GpuState, request);
}

}  // namespace

void QuadTreeList::UploadBuffers()
{
    for (std::vector<TrackMesh>& layer : LayerMeshes)
        for (TrackMesh& mesh : layer)
            if (mesh.GpuState.load() != GpuUploaded) HandMeshOver(mesh, GpuUploadPending);
    if (Grass.GpuState.load() != GpuUploaded) HandMeshOver(Grass, GpuUploadPending);
}

void QuadTreeList::ReleaseBuffers()
{
    for (std::vector<TrackMesh>& layer : LayerMeshes)
        for (TrackMesh& mesh : layer)
            if (mesh.GpuState.load() == GpuUploaded) HandMeshOver(mesh, GpuReleasePending);
    if (Grass.GpuState.load() == GpuUploaded) HandMeshOver(Grass, GpuReleasePending);
}

QuadTreeModel::~QuadTreeModel()
{
    // The main thread serves these textures through TrackModel, so they go back before the
    // arrays that hold them are freed.
    for (int layer = 0; layer < kTrackLayerCount; ++layer)
        for (TrackMaterial& material : Layers[layer].Materials) {
            material.Diffuse.Release(false);
            material.Second.Release(false);
        }
    for (TrackModelLayer& layer : Layers) {
        layer.Meshes.clear();
        layer.Materials.clear();
    }
    for (std::vector<TrackInstance>& list : Instances) list.clear();
    Collision = TrackCollisionMesh();
}
