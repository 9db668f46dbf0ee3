// The leaf collectors take a subtree whose box lies wholly inside the frustum without testing its
// nodes: the lists they give are exactly those of testing every node's eight corners against the
// planes, on camera and sun views over the track and on planes that cut through the boxes'
// corners.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "content/track_quadtree.h"
#include "foundation/vector_math.h"
#include "render/pass_views.h"

namespace {

// The box test as the tree defines it: for each tested plane some corner strictly in front.
bool CornersPass(const QuadTree& node, float below, float above, const FrustumPlaneSet& planes, bool shadow)
{
    const int all[6] = {0, 1, 2, 3, 4, 5}, sides[4] = {0, 1, 4, 5};
    const int* tested = shadow ? sides : all;
    for (int t = 0; t < (shadow ? 4 : 6); ++t) {
        const float* plane = planes[tested[t]];
        bool anyInFront = false;
        for (int corner = 0; corner < 8; ++corner) {
            const float x = corner & 1 ? node.Centre[0] + node.HalfSize : node.Centre[0] - node.HalfSize;
            const float y = corner & 2 ? node.Centre[1] + above : node.Centre[1] - below;
            const float z = corner & 4 ? node.Centre[2] + node.HalfSize : node.Centre[2] - node.HalfSize;
            anyInFront = anyInFront || plane[0] * x + plane[1] * y + plane[2] * z + plane[3] > 0;
        }
        if (!anyInFront)
            return false;
    }
    return true;
}

void CollectByTestingEveryNode(const QuadTree& node, const FrustumPlaneSet& planes, bool shadow, std::vector<int>& out)
{
    if (!CornersPass(node, shadow ? 50.0f : 100.0f, 250.0f, planes, shadow))
        return;
    if (node.IsLeaf) {
        out.push_back(node.LeafIndex);
        return;
    }
    for (const auto& child : node.Children)
        CollectByTestingEveryNode(*child, planes, shadow, out);
}

std::vector<int> Collected(const QuadTree& root, const FrustumPlaneSet& planes, bool shadow)
{
    QuadTreeLeafList list;
    list.Count = 0;
    if (shadow)
        root.CollectShadowLeaves(planes, &list);
    else
        root.CollectVisibleLeaves(planes, &list);
    return std::vector<int>(list.Leaves, list.Leaves + list.Count);
}

struct View {
    const char* Name;
    Vector3 Eye, Centre;
    float FieldOfView, Near, Far;
};

// Camera views at the track's height and above it, the sun's wide view from far off, and views
// from outside the track looking away from it.
const View kViews[] = {
    {"chase camera at the centre", {0, 3, -8}, {0, 1, 10}, 42, 1, 1e6f},
    {"chase camera near a corner", {1400, 5, 1400}, {1300, 2, 1350}, 42, 1, 1e6f},
    {"camera on a leaf edge", {93.75f, 2, 0}, {93.75f, 2, 50}, 42, 1, 1e6f},
    {"looking straight down", {10, 400, 10}, {10.01f, 0, 10}, 60, 1, 1e6f},
    {"photo camera high up", {-800, 900, 300}, {0, 0, 0}, 42, 1, 1e6f},
    {"outside the track looking away", {2000, 10, 0}, {3000, 10, 0}, 42, 1, 1e6f},
    {"narrow lens", {0, 10, -1500}, {0, 0, 1500}, 5, 1, 1e6f},
    {"short far plane", {200, 10, 200}, {-200, 0, 200}, 42, 1, 300},
    {"sun over the centre", {2500, 3500, 1500}, {0, 0, 0}, 1.6f * 57.29578f, 3500, 5500},
    {"sun over a corner", {3900, 3500, 2900}, {1400, 0, 1400}, 1.6f * 57.29578f, 3500, 5500},
    {"sun low", {4400, 600, 0}, {0, 0, 0}, 1.6f * 57.29578f, 3500, 5500},
};

class QuadTreeCulling : public ::testing::Test {
protected:
    void SetUp() override
    {
        LeafCounter = -1;
        Root.Build(kQuadTreeDepth);
    }

    void ExpectSameLeaves(const FrustumPlaneSet& planes, const std::string& name)
    {
        for (bool shadow : {false, true}) {
            std::vector<int> reference;
            CollectByTestingEveryNode(Root, planes, shadow, reference);
            EXPECT_EQ(Collected(Root, planes, shadow), reference) << name << (shadow ? ", shadow leaves" : ", visible leaves");
        }
    }

    QuadTree Root{0, 0, 0, kTrackHalfSize};
};

TEST_F(QuadTreeCulling, ViewsOverTheTrackGiveTheLeavesOfTestingEveryNode)
{
    size_t visibleSum = 0;
    for (const View& view : kViews) {
        Matrix4 projection, look;
        BuildPerspectiveMatrix(projection, view.FieldOfView, 16.0f / 9.0f, view.Near, view.Far);
        BuildLookAtMatrix(look, view.Eye, view.Centre, Vector3(0, 1, 0));
        FrustumPlaneSet planes;
        ComputeFrustumPlanes(projection, look, planes);
        ExpectSameLeaves(planes, view.Name);
        visibleSum += Collected(Root, planes, false).size();
    }
    EXPECT_GT(visibleSum, 0u);
}

// Planes through the corners of the leaf boxes (a corner on a plane is not in front of it), with
// zero coefficients, and planes turned at random through the track.
TEST_F(QuadTreeCulling, PlanesThroughTheBoxCornersGiveTheLeavesOfTestingEveryNode)
{
    const float open[6][4] = {{-1, 0, 0, 2000}, {1, 0, 0, 2000}, {0, -1, 0, 1000},
                              {0, 1, 0, 1000},  {0, 0, 1, 2000}, {0, 0, -1, 2000}};
    std::mt19937 random(35);
    std::uniform_int_distribution<int> leafEdge(-32, 32), plane(0, 5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int k = 0; k < 300; ++k) {
        FrustumPlaneSet planes;
        std::memcpy(planes, open, sizeof open);
        for (int cut = 0; cut < 2; ++cut) {
            float* p = planes[plane(random)];
            // A normal with whole or zero components, through a corner of the leaf grid at a
            // height where the boxes end.
            const float a = static_cast<float>(leafEdge(random) % 3), c = static_cast<float>(leafEdge(random) % 3);
            const float b = k % 3 == 0 ? 0.0f : unit(random);
            const float x = 93.75f * static_cast<float>(leafEdge(random) / 2), z = 93.75f * static_cast<float>(leafEdge(random) / 2);
            const float y = k % 2 == 0 ? 250.0f : -50.0f;
            p[0] = a, p[1] = b, p[2] = c, p[3] = -(a * x + b * y + c * z);
        }
        ExpectSameLeaves(planes, "corner planes " + std::to_string(k));
    }
    for (int k = 0; k < 300; ++k) {
        FrustumPlaneSet planes;
        for (auto& p : planes) {
            p[0] = unit(random), p[1] = unit(random), p[2] = unit(random);
            p[3] = 1500.0f * unit(random);
        }
        ExpectSameLeaves(planes, "random planes " + std::to_string(k));
    }
}

}  // namespace
