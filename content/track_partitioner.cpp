// The track partitioner: cuts the whole-track model into the 1024 leaves. A triangle belongs to
// every leaf whose square its x-z shadow touches, and is copied whole into each; the kept
// corner attributes of a leaf mesh are then welded into indexed vertices. Only the track
// preparation runs it ("testtrackgenerated", the content builder); races read its result from
// track.qtl.
#include <algorithm>

#include "content/track_quadtree.h"
#include "content/triangle_intersection.h"

namespace {

// The two halves of a leaf square, split along (cx - h, cz + h)-(cx + h, cz - h), in y = 0.
struct LeafHalves {
    float A[3][3];
    float B[3][3];
    float MinX, MaxX, MinZ, MaxZ;
};

LeafHalves MakeLeafHalves(float cx, float cz, float h)
{
    return {{{cx - h, 0, cz + h}, {cx + h, 0, cz - h}, {cx + h, 0, cz + h}},
            {{cx - h, 0, cz + h}, {cx - h, 0, cz - h}, {cx + h, 0, cz - h}},
            cx - h, cx + h, cz - h, cz + h};
}

// A triangle whose x-z bounds stay this far from the square cannot touch it, whatever the
// rounding of the exact test; skipping it changes no result, only the time taken.
constexpr float kBoundsMargin = 1.0f;

bool BoundsMayTouch(const TrackTriangle& triangle, const LeafHalves& halves)
{
    const float* p[3] = {triangle.Positions[0], triangle.Positions[1], triangle.Positions[2]};
    const float minX = std::min({p[0][0], p[1][0], p[2][0]}), maxX = std::max({p[0][0], p[1][0], p[2][0]});
    const float minZ = std::min({p[0][2], p[1][2], p[2][2]}), maxZ = std::max({p[0][2], p[1][2], p[2][2]});
    // NaN corners fall through to the exact test.
    return !(maxX < halves.MinX - kBoundsMargin || minX > halves.MaxX + kBoundsMargin ||
             maxZ < halves.MinZ - kBoundsMargin || minZ > halves.MaxZ + kBoundsMargin);
}

bool TriangleTouchesLeaf(const TrackTriangle& triangle, const LeafHalves& halves)
{
    if (!BoundsMayTouch(triangle, halves)) return false;
    float flat[3][3];
    for (int corner = 0; corner < 3; ++corner) {
        flat[corner][0] = triangle.Positions[corner][0];
        flat[corner][1] = 0.0f;
        flat[corner][2] = triangle.Positions[corner][2];
    }
    return TestTriangleIntersection(flat[0], flat[1], flat[2], halves.A[0], halves.A[1], halves.A[2]) == 1 ||
           TestTriangleIntersection(flat[0], flat[1], flat[2], halves.B[0], halves.B[1], halves.B[2]) == 1;
}

// Copies only what the layer keeps; the rest of the leaf triangle stays zero.
TrackTriangle CopyKeptAttributes(const TrackTriangle& source, const TrackLayerAttributes& kept)
{
    TrackTriangle copy{};
    for (int corner = 0; corner < 3; ++corner) {
        std::copy_n(source.Positions[corner], 3, copy.Positions[corner]);
        std::copy_n(source.Uv0[corner], 2, copy.Uv0[corner]);
        if (kept.Normals) std::copy_n(source.Normals[corner], 3, copy.Normals[corner]);
        if (kept.Uv1) std::copy_n(source.Uv1[corner], 2, copy.Uv1[corner]);
        if (kept.Uv2) std::copy_n(source.Uv2[corner], 2, copy.Uv2[corner]);
    }
    return copy;
}

// The kept attributes of one corner, in a fixed order, for the weld's comparison.
struct CornerKey {
    float Values[12];
    int Count = 0;

    void Add(const float* values, int count)
    {
        for (int i = 0; i < count; ++i) Values[Count++] = values[i];
    }
    // Exact float equality: NaN equals nothing, +0 equals -0.
    bool operator==(const CornerKey& other) const
    {
        for (int i = 0; i < Count; ++i)
            if (!(Values[i] == other.Values[i])) return false;
        return true;
    }
};

CornerKey MakeCornerKey(const TrackTriangle& triangle, int corner, const TrackLayerAttributes& kept)
{
    CornerKey key;
    key.Add(triangle.Positions[corner], 3);
    if (kept.Normals) key.Add(triangle.Normals[corner], 3);
    key.Add(triangle.Uv0[corner], 2);
    if (kept.Uv1) key.Add(triangle.Uv1[corner], 2);
    if (kept.Uv2) key.Add(triangle.Uv2[corner], 2);
    return key;
}

void AppendVertex(TrackMesh& mesh, const TrackTriangle& triangle, int corner, const TrackLayerAttributes& kept)
{
    mesh.Positions.insert(mesh.Positions.end(), triangle.Positions[corner], triangle.Positions[corner] + 3);
    if (kept.Normals) mesh.Normals.insert(mesh.Normals.end(), triangle.Normals[corner], triangle.Normals[corner] + 3);
    mesh.Uv0.insert(mesh.Uv0.end(), triangle.Uv0[corner], triangle.Uv0[corner] + 2);
    if (kept.Uv1) mesh.Uv1.insert(mesh.Uv1.end(), triangle.Uv1[corner], triangle.Uv1[corner] + 2);
    if (kept.Uv2) mesh.Uv2.insert(mesh.Uv2.end(), triangle.Uv2[corner], triangle.Uv2[corner] + 2);
}

// Corners equal in every kept attribute become one vertex; the first vertex found wins, so
// vertices are numbered in order of first appearance.
void WeldMesh(TrackMesh& mesh, const TrackLayerAttributes& kept)
{
    const size_t corners = mesh.Triangles.size() * 3;
    std::vector<CornerKey> vertices;
    vertices.reserve(corners);
    mesh.Indices.clear();
    mesh.Indices.reserve(corners);
    for (const TrackTriangle& triangle : mesh.Triangles) {
        for (int corner = 0; corner < 3; ++corner) {
            const CornerKey key = MakeCornerKey(triangle, corner, kept);
            size_t found = 0;
            while (found < vertices.size() && !(vertices[found] == key)) ++found;
            if (found == vertices.size()) {
                vertices.push_back(key);
                AppendVertex(mesh, triangle, corner, kept);
            }
            mesh.Indices.push_back(static_cast<uint32_t>(found));
        }
    }
    mesh.VertexCount = static_cast<int32_t>(vertices.size());
    mesh.IndexCount = static_cast<int32_t>(mesh.Indices.size());
    for (std::vector<float>* array : {&mesh.Positions, &mesh.Normals, &mesh.Uv0, &mesh.Uv1, &mesh.Uv2})
        array->shrink_to_fit();
}

void PartitionLayer(std::vector<TrackMesh>& leafLayer, const TrackModelLayer& modelLayer, int layer,
                    const LeafHalves& halves)
{
    const TrackLayerAttributes& kept = kTrackLayerAttributes[layer];
    leafLayer.clear();
    leafLayer.resize(modelLayer.Meshes.size());
    for (size_t k = 0; k < modelLayer.Meshes.size(); ++k) {
        TrackMesh& leafMesh = leafLayer[k];
        for (const TrackTriangle& triangle : modelLayer.Meshes[k].Triangles)
            if (TriangleTouchesLeaf(triangle, halves)) leafMesh.Triangles.push_back(CopyKeptAttributes(triangle, kept));
        leafMesh.Triangles.shrink_to_fit();
        if (layer == TrackLayerReflections || leafMesh.Triangles.empty()) continue;
        WeldMesh(leafMesh, kept);
    }
}

// Both bounds inclusive; y plays no part; a NaN coordinate never passes.
void PartitionInstances(QuadTreeList& leaf, const QuadTreeModel& model)
{
    const float cx = leaf.CentreX, cz = leaf.CentreZ, h = leaf.HalfSize;
    for (int list = 0; list < kTrackInstanceListCount; ++list) {
        leaf.Instances[list].clear();
        for (const TrackInstance& instance : model.Instances[list]) {
            const float x = instance.Position[0], z = instance.Position[2];
            if (cx - h <= x && x <= cx + h && cz - h <= z && z <= cz + h) leaf.Instances[list].push_back(instance);
        }
        leaf.Instances[list].shrink_to_fit();
    }
}

// Four vertices per grass point, all at its position, told apart by their texture coordinates.
void BuildGrassQuads(QuadTreeList& leaf)
{
    LeafGrassMesh& grass = leaf.Grass;
    grass = LeafGrassMesh();
    const std::vector<TrackInstance>& points = leaf.Instances[kGrassInstanceList];
    if (points.empty()) return;
    static const float kQuadUvs[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    const size_t vertices = points.size() * 4;
    grass.Positions.reserve(vertices * 3);
    grass.TexCoords.reserve(vertices * 2);
    grass.Indices.reserve(vertices);
    for (const TrackInstance& point : points) {
        for (int corner = 0; corner < 4; ++corner) {
            grass.Indices.push_back(static_cast<uint32_t>(grass.Positions.size() / 3));
            grass.Positions.insert(grass.Positions.end(), point.Position, point.Position + 3);
            grass.TexCoords.insert(grass.TexCoords.end(), kQuadUvs[corner], kQuadUvs[corner] + 2);
        }
    }
    grass.VertexCount = static_cast<int32_t>(vertices);
    grass.IndexCount = static_cast<int32_t>(vertices);
}

}  // namespace

// The main thread's GL work walk reads every leaf record, also after it has served the mesh it
// was asked for, so leaves are not reshaped while it may look: all are cut first, and only then
// are the meshes handed over, all in one wait (while GlNodeWorkActive is set).
void QuadTree::PartitionTrack(QuadTreeList* leaves, const QuadTreeModel& model) const
{
    std::vector<int32_t> filled;
    PartitionNode(leaves, model, &filled);
    GlWorkBatch uploads;
    for (int32_t leaf : filled) leaves[leaf].UploadBuffers(uploads);
    uploads.Wait();
}

void QuadTree::PartitionNode(QuadTreeList* leaves, const QuadTreeModel& model, std::vector<int32_t>* filled) const
{
    if (IsLeaf) {
        PartitionLeaf(leaves[LeafIndex], model);
        filled->push_back(LeafIndex);
        return;
    }
    for (const std::unique_ptr<QuadTree>& child : Children)
        if (child) child->PartitionNode(leaves, model, filled);
}

void QuadTree::PartitionLeaf(QuadTreeList& leaf, const QuadTreeModel& model) const
{
    leaf.CentreX = Centre[0];
    leaf.CentreY = Centre[1];
    leaf.CentreZ = Centre[2];
    leaf.HalfSize = HalfSize;
    const LeafHalves halves = MakeLeafHalves(Centre[0], Centre[2], HalfSize);
    for (int layer = 0; layer < kLeafMeshLayerCount; ++layer)
        PartitionLayer(leaf.LayerMeshes[layer], model.Layers[layer], layer, halves);
    PartitionLayer(leaf.ReflectionMeshes, model.Layers[TrackLayerReflections], TrackLayerReflections, halves);
    PartitionInstances(leaf, model);
    BuildGrassQuads(leaf);
}
