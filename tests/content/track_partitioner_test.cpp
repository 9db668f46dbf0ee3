/*
 * Tests how a track's triangles and instances are handed out to the leaves of the quadtree and
 * turned into indexed meshes. The fixture builds the tree, a test fills the layers or instance
 * lists of the model, and Partition then writes the result into the array of leaves. Nearly all
 * shapes lie around the corner shared by leaves 0 to 3, so the expected leaves can be worked out
 * by hand. The tests fix the rules for borders, for welding equal corners and for what each kind
 * of layer stores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "content/track_quadtree.h"

namespace {

// Leaf squares near the track's corner (-1500, -1500): leaf 0 covers x, z in [-1500, -1406.25],
// leaf 3 is its +x neighbour, leaf 1 its +z neighbour and leaf 2 the diagonal one.
constexpr float kBorder = -1406.25f;

// The first texture coordinates are a tenth of x and z, so corners at equal positions also agree
// in uv0 and can weld. The other two sets stay zero.
TrackTriangle MakeTriangle(const float a[3], const float b[3], const float c[3])
{
    TrackTriangle triangle{};
    const float* corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) triangle.Positions[k][i] = corners[k][i];
        triangle.Normals[k][1] = 1;
        triangle.Uv0[k][0] = corners[k][0] * 0.1f;
        triangle.Uv0[k][1] = corners[k][2] * 0.1f;
    }
    return triangle;
}

class Partitioned : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is global and outlives the fixture. It has to be back at -1 before each
        // Build, or the leaves would not be numbered from 0 and the indices into Leaves would be
        // wrong.
        LeafCounter = -1;
        Root.Build(kQuadTreeDepth);
        Leaves = std::make_unique<QuadTreeList[]>(kQuadTreeLeafCount);
    }

    // Keeps meshes and materials of a layer equal in number, one material for each mesh.
    void SetMeshCount(int layer, int count)
    {
        Model.Layers[layer].Meshes.resize(count);
        Model.Layers[layer].Materials = std::vector<TrackMaterial>(count);
    }

    void Partition() { Root.PartitionTrack(Leaves.get(), Model); }

    // Leaves whose road mesh 0 received the triangle.
    std::set<int> LeavesTouchedBy(const float a[3], const float b[3], const float c[3])
    {
        SetMeshCount(TrackLayerRoad, 1);
        Model.Layers[TrackLayerRoad].Meshes[0].Triangles = {MakeTriangle(a, b, c)};
        // One test calls this for many triangles on the same leaves, so it relies on each
        // partition clearing what the one before had put there.
        Partition();
        std::set<int> touched;
        for (int i = 0; i < kQuadTreeLeafCount; ++i)
            if (!Leaves[i].LayerMeshes[TrackLayerRoad][0].Triangles.empty()) touched.insert(i);
        return touched;
    }

    QuadTree Root{0, 0, 0, kTrackHalfSize};
    QuadTreeModel Model;
    std::unique_ptr<QuadTreeList[]> Leaves;
};

using LeafSet = std::set<int>;

}  // namespace

// A triangle with area, seen from above, counts for every leaf it touches, even at a single
// corner. One that is vertical or shrinks to a point has no area from above, and goes to a leaf
// only if it reaches the inside of one of the two halves the leaf's square is split into. Lying
// wholly on a border or on the diagonal gives no leaf at all.
TEST_F(Partitioned, TrianglesTouchingBordersAndCorners)
{
    struct Case {
        const char* what;
        float a[3], b[3], c[3];
        LeafSet expected;
    };
    // Leaf 0's diagonal joins (-1500, -1406.25) and (-1406.25, -1500), so x + z = -2906.25 along
    // it. The diagonal cases below use this: -1480 - 1426.25 and -1460 - 1446.25 both give that
    // sum.
    const float b = kBorder;
    const Case cases[] = {
        {"across the border of two leaves", {-1420, 5, -1460}, {-1390, 5, -1460}, {-1405, 5, -1440}, {0, 3}},
        {"one corner on the corner shared by four leaves", {b, 0, b}, {-1390, 0, -1400}, {-1400, 0, -1390}, {0, 1, 2, 3}},
        {"vertical, crossing two leaves", {-1450, 0, -1460}, {-1350, 0, -1460}, {-1400, 10, -1460}, {0, 3}},
        {"vertical, standing on a border without reaching its ends", {b, 0, -1480}, {b, 0, -1430}, {b, 10, -1450}, {}},
        {"vertical, on leaf 0's diagonal inside the square", {-1480, 0, -1426.25f}, {-1430, 0, -1476.25f},
         {-1455, 10, -1451.25f}, {}},
        {"a point strictly inside a half", {-1450, 0, -1470}, {-1450, 2, -1470}, {-1450, 4, -1470}, {0}},
        {"a point on a border", {b, 0, -1470}, {b, 2, -1470}, {b, 4, -1470}, {}},
        {"a point on the diagonal", {-1460, 0, -1446.25f}, {-1460, 1, -1446.25f}, {-1460, 2, -1446.25f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LeavesTouchedBy(c.a, c.b, c.c), c.expected);
    }
}

// No corner of the triangle lies in a leaf, so a test of corners alone would miss it. The long
// edge runs along x + z = -2800. The corner shared by leaves 0 and 2 has the sum -2812.5, so leaf
// 0 is covered whole and leaf 2 is just reached.
TEST_F(Partitioned, TriangleCoveringALeafWithNoCornerInside)
{
    const float a[3] = {-1700, 0, -1700}, b[3] = {-1100, 0, -1700}, c[3] = {-1700, 0, -1100};
    const LeafSet touched = LeavesTouchedBy(a, b, c);
    EXPECT_TRUE(touched.count(0));
    EXPECT_TRUE(touched.count(2));
    EXPECT_FALSE(touched.count(1023));
}

// Corners weld when all attributes the layer keeps are equal, and the index is that of the first
// such vertex. On the road the second triangle reuses 2 and 1 and adds 3, while the tilted normals
// force new vertices 4, 5 and 6. The shadow layer ignores normals, so there the third triangle
// becomes 0, 1, 3.
TEST_F(Partitioned, WeldJoinsEqualCornersFirstMatchWins)
{
    const float p0[3] = {-1490, 0, -1490}, p1[3] = {-1480, 0, -1490}, p2[3] = {-1490, 0, -1480},
                p3[3] = {-1480, 0, -1480};
    TrackTriangle first = MakeTriangle(p0, p1, p2);
    TrackTriangle second = MakeTriangle(p2, p1, p3);   // shares the edge p1-p2 with equal attributes
    TrackTriangle tilted = MakeTriangle(p0, p1, p3);   // same positions as vertices 0 and 1, other normal
    tilted.Normals[0][0] = 0.5f;
    tilted.Normals[1][0] = 0.5f;
    tilted.Normals[2][0] = 0.5f;

    for (int layer : {int(TrackLayerRoad), int(TrackLayerShadows)}) SetMeshCount(layer, 1);
    Model.Layers[TrackLayerRoad].Meshes[0].Triangles = {first, second, tilted};
    Model.Layers[TrackLayerShadows].Meshes[0].Triangles = {first, second, tilted};
    Partition();

    const TrackMesh& road = Leaves[0].LayerMeshes[TrackLayerRoad][0];
    EXPECT_EQ(road.VertexCount, 7);   // 4 shared, then 3 more for the tilted normals
    EXPECT_EQ(road.Indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6}));
    // Seven vertices with 3 floats each for position and normal, and 2 for each texture coordinate
    // set.
    EXPECT_EQ(road.Positions.size(), 21u);
    EXPECT_EQ(road.Normals.size(), 21u);
    EXPECT_EQ(road.Uv2.size(), 14u);

    // The shadow layer keeps no normals: equal position and uv0 are one vertex.
    const TrackMesh& shadows = Leaves[0].LayerMeshes[TrackLayerShadows][0];
    EXPECT_EQ(shadows.VertexCount, 4);
    EXPECT_EQ(shadows.Indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 0, 1, 3}));
    EXPECT_TRUE(shadows.Normals.empty());
    EXPECT_EQ(shadows.IndexCount, 9);
}

// Equality is by float value, where NaN differs even from itself. The same triangle is added twice
// to show it: its NaN corner becomes vertex 6 and then 7, though the bits are identical. Comparing
// bytes would weld the two and leave 7 vertices.
TEST_F(Partitioned, DistinctCornersAndNanNeverWeld)
{
    const float a[3] = {-1490, 0, -1490}, b[3] = {-1480, 0, -1490}, c[3] = {-1490, 0, -1480};
    TrackTriangle plain = MakeTriangle(a, b, c);
    TrackTriangle shifted = plain;
    for (auto& corner : shifted.Uv0) corner[0] += 1;
    TrackTriangle withNan = plain;
    withNan.Uv0[0][0] = std::nanf("");
    SetMeshCount(TrackLayerMap, 1);
    Model.Layers[TrackLayerMap].Meshes[0].Triangles = {plain, shifted, withNan, withNan};
    Partition();
    const TrackMesh& mesh = Leaves[0].LayerMeshes[TrackLayerMap][0];
    // The NaN corners stay apart; the other two corners of each NaN triangle weld to plain's.
    EXPECT_EQ(mesh.VertexCount, 8);
    EXPECT_EQ(mesh.Indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 1, 2, 7, 1, 2}));
}

// A leaf has a mesh slot for each mesh of the model's layer, even when no triangle reaches it, so
// mesh m means the same in every leaf. Here land mesh 0 lies at the far end of the track and stays
// empty in leaf 0, while mesh 1 keeps its place after it.
TEST_F(Partitioned, LayerCountsFollowTheModelAndMissedMeshesStayEmpty)
{
    const float a[3] = {-1490, 0, -1490}, b[3] = {-1480, 0, -1490}, c[3] = {-1490, 0, -1480};
    const float far[3][3] = {{1400, 0, 1400}, {1410, 0, 1400}, {1400, 0, 1410}};
    SetMeshCount(TrackLayerLand, 2);
    SetMeshCount(TrackLayerReflections, 1);
    Model.Layers[TrackLayerLand].Meshes[0].Triangles = {MakeTriangle(far[0], far[1], far[2])};
    Model.Layers[TrackLayerLand].Meshes[1].Triangles = {MakeTriangle(a, b, c)};
    Model.Layers[TrackLayerReflections].Meshes[0].Triangles = {MakeTriangle(a, b, c)};
    Partition();

    const QuadTreeList& leaf = Leaves[0];
    // The square from -1500 to -1406.25 has its centre at -1453.125 and half its side is 46.875.
    EXPECT_EQ(leaf.CentreX, -1453.125f);
    EXPECT_EQ(leaf.HalfSize, 46.875f);
    ASSERT_EQ(leaf.LayerMeshes[TrackLayerLand].size(), 2u);
    EXPECT_EQ(leaf.LayerMeshes[TrackLayerLand][0].VertexCount, 0);
    EXPECT_TRUE(leaf.LayerMeshes[TrackLayerLand][0].Positions.empty());
    EXPECT_EQ(leaf.LayerMeshes[TrackLayerLand][1].VertexCount, 3);
    EXPECT_TRUE(leaf.LayerMeshes[TrackLayerRoad].empty());
    // Reflections keep triangles only.
    ASSERT_EQ(leaf.ReflectionMeshes.size(), 1u);
    EXPECT_EQ(leaf.ReflectionMeshes[0].Triangles.size(), 1u);
    EXPECT_EQ(leaf.ReflectionMeshes[0].VertexCount, 0);
    EXPECT_TRUE(leaf.ReflectionMeshes[0].Indices.empty());
}

// Unlike flat triangles, an instance on a border belongs to all leaves that meet there: two on an
// edge, four on a corner. The instance with a NaN coordinate must not show up in any of the leaves
// checked.
TEST_F(Partitioned, InstancesOnBordersAndGrassQuads)
{
    auto instance = [](float x, float z) { return TrackInstance{{x, 7, z}, 0.9f, {1, 2, 3, 4}, 0.75f}; };
    Model.Instances[kGrassInstanceList] = {instance(kBorder, -1450), instance(-1450, -1450)};
    Model.Instances[9] = {instance(kBorder, kBorder), instance(std::nanf(""), -1450)};
    Partition();

    EXPECT_EQ(Leaves[0].Instances[kGrassInstanceList].size(), 2u);
    EXPECT_EQ(Leaves[3].Instances[kGrassInstanceList].size(), 1u);
    for (int leaf : {0, 1, 2, 3}) EXPECT_EQ(Leaves[leaf].Instances[9].size(), 1u) << leaf;
    EXPECT_EQ(Leaves[4].Instances[9].size(), 0u);

    const LeafGrassMesh& grass = Leaves[0].Grass;
    // Each grass instance becomes four vertices with four indices in plain order, a quad and not
    // two triangles. The texture coordinates tell the four corners apart.
    EXPECT_EQ(grass.VertexCount, 8);
    EXPECT_EQ(grass.IndexCount, 8);
    EXPECT_EQ(grass.Indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(grass.TexCoords, (std::vector<float>{1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1}));
    // Entry 12 is the x of vertex 4, the first corner of the second instance. It holds the
    // instance's own position, without any offset for the size of the quad.
    EXPECT_EQ(grass.Positions[12], -1450.0f);
    EXPECT_EQ(grass.Positions[13], 7.0f);

    EXPECT_EQ(Leaves[5].Grass.VertexCount, 0);
    EXPECT_TRUE(Leaves[5].Grass.Positions.empty());
}
