#include "content/track_quadtree.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class BuiltQuadTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        LeafCounter = -1;
        Root.Build(kQuadTreeDepth);
    }

    const QuadTree* FindLeaf(const QuadTree& node, int index) const
    {
        if (node.IsLeaf) return node.LeafIndex == index ? &node : nullptr;
        for (const auto& child : node.Children)
            if (const QuadTree* found = FindLeaf(*child, index)) return found;
        return nullptr;
    }

    // Planes that keep the whole track, with one of them replaced.
    static void OpenFrustum(FrustumPlaneSet& planes)
    {
        const float open[6][4] = {{-1, 0, 0, 2000}, {1, 0, 0, 2000}, {0, -1, 0, 1000},
                                  {0, 1, 0, 1000},  {0, 0, 1, 2000}, {0, 0, -1, 2000}};
        std::memcpy(planes, open, sizeof open);
    }

    int CountVisible(const FrustumPlaneSet& planes) const
    {
        QuadTreeLeafList list;
        list.Count = 0;
        Root.CollectVisibleLeaves(planes, &list);
        return list.Count;
    }

    int CountShadow(const FrustumPlaneSet& planes) const
    {
        QuadTreeLeafList list;
        list.Count = 0;
        Root.CollectShadowLeaves(planes, &list);
        return list.Count;
    }

    QuadTree Root{0, 0, 0, kTrackHalfSize};
};

}  // namespace

TEST_F(BuiltQuadTree, LeafCentresAndNumbering)
{
    EXPECT_EQ(LeafCounter, 1023);
    const float s = 93.75f, e = 1500 - 46.875f;
    struct Case {
        int leaf;
        float x, z;
    };
    const Case cases[] = {{0, -e, -e},          {1, -e, -e + s},    {2, -e + s, -e + s},
                          {3, -e + s, -e},      {256, -e, 46.875f}, {1023, e, -e}};
    for (const Case& c : cases) {
        const QuadTree* leaf = FindLeaf(Root, c.leaf);
        ASSERT_NE(leaf, nullptr) << c.leaf;
        EXPECT_EQ(leaf->Centre[0], c.x) << c.leaf;
        EXPECT_EQ(leaf->Centre[1], 0.0f) << c.leaf;
        EXPECT_EQ(leaf->Centre[2], c.z) << c.leaf;
        EXPECT_EQ(leaf->HalfSize, 46.875f) << c.leaf;
    }
    // Child choices c1..c5 from the root give index c1*256 + c2*64 + c3*16 + c4*4 + c5.
    const QuadTree* node = &Root;
    for (int choice : {2, 1, 3, 0, 2}) node = node->Children[choice].get();
    EXPECT_EQ(node->LeafIndex, 2 * 256 + 1 * 64 + 3 * 16 + 0 * 4 + 2);
}

TEST_F(BuiltQuadTree, WholeTrackInViewGivesEveryLeafInOrder)
{
    FrustumPlaneSet planes;
    OpenFrustum(planes);
    QuadTreeLeafList list;
    list.Count = 0;
    Root.CollectVisibleLeaves(planes, &list);
    ASSERT_EQ(list.Count, 1024);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(list.Leaves[i], i);
}

// A corner exactly on a plane is not in front of it, so the next column of leaves is culled.
TEST_F(BuiltQuadTree, CornerOnAPlaneIsNotInFront)
{
    FrustumPlaneSet planes;
    OpenFrustum(planes);
    planes[0][0] = -1;
    planes[0][3] = -1406.25f;   // in front where x < -1406.25: the first column of 32 leaves
    EXPECT_EQ(CountVisible(planes), 32);
    planes[0][3] = -1500.0f;    // the track's edge itself lies on the plane
    EXPECT_EQ(CountVisible(planes), 0);
}

TEST_F(BuiltQuadTree, HeightBoxes)
{
    FrustumPlaneSet planes;
    OpenFrustum(planes);
    planes[3][0] = 0, planes[3][1] = 1, planes[3][2] = 0;
    planes[3][3] = -250;   // only above y = 250: outside every box
    EXPECT_EQ(CountVisible(planes), 0);
    planes[3][3] = -249;
    EXPECT_EQ(CountVisible(planes), 1024);

    // The shadow box reaches 50 below the centre, the view box 100.
    OpenFrustum(planes);
    planes[4][0] = 0, planes[4][1] = -1, planes[4][2] = 0, planes[4][3] = -50;   // only below y = -50
    EXPECT_EQ(CountVisible(planes), 1024);
    EXPECT_EQ(CountShadow(planes), 0);
}

// The shadow test ignores the far and near planes, so casters behind the sun's view pass.
TEST_F(BuiltQuadTree, ShadowTestSkipsFarAndNearPlanes)
{
    FrustumPlaneSet planes;
    OpenFrustum(planes);
    planes[2][0] = 0, planes[2][1] = 0, planes[2][2] = 0, planes[2][3] = -1;   // nothing is in front
    EXPECT_EQ(CountVisible(planes), 0);
    EXPECT_EQ(CountShadow(planes), 1024);
}
