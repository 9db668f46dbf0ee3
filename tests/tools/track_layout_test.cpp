/*
 * Follows a track from its centreline to the files of its folder. Hand-made curves are turned into
 * layouts to provoke the checker's refusals one at a time, then the generated layouts must pass
 * that same check, carry valid track points and build into a scene. Refusals are mostly compared
 * by their exact text, so rewording a message in the checker breaks these tests.
 */
#include "tools/track_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tools/track_scene.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Points every few units along a curve given by angle -> (x, z), angle from 0 to sweep.
template <typename Curve>
TrackLayout LayoutAlong(Curve curve, float sweep = 2 * kPi, int count = 1200)
{
    std::vector<std::array<float, 2>> points;
    // The point at the full sweep is left out, since on a whole turn it would repeat the first
    // one. The 900-unit circle gets a point about every 4.7 units (2 * pi * 900 / 1200).
    for (int i = 0; i < count; ++i) points.push_back(curve(sweep * i / count));
    return LayoutFromCentreline(points);
}

// An accepted layout gives an empty string, so one comparison checks both the verdict and its
// reason.
std::string Why(const TrackLayout& layout)
{
    std::string why;
    return CheckTrackLayout(layout, &why) ? "" : why;
}

}  // namespace

TEST(TrackLayoutCheck, AcceptsARoundLapAndRefusesBrokenOnes)
{
    const auto circle = [](float a) { return std::array<float, 2>{900 * std::cos(a), 900 * std::sin(a)}; };
    EXPECT_EQ(Why(LayoutAlong(circle)), "");

    // Both coordinates are zero at a = 0 and again at a = pi, so the curve passes through the
    // origin twice.
    const auto eight = [](float a) { return std::array<float, 2>{900 * std::sin(a), 500 * std::sin(2 * a)}; };
    EXPECT_EQ(Why(LayoutAlong(eight)), "the centreline crosses itself");

    // Three quarters of the circle, ending near (0, -900) while the start is at (900, 0): a gap of
    // about 1270 units. 900 points keep the spacing of the full circle.
    EXPECT_EQ(Why(LayoutAlong(circle, 1.5f * kPi, 900)), "the centreline does not close");

    const auto tooBig = [](float a) { return std::array<float, 2>{1300 * std::cos(a), 900 * std::sin(a)}; };
    EXPECT_EQ(Why(LayoutAlong(tooBig)), "the centreline leaves the track square");

    // With 16 points the spacing is about 5.9 units, close to that of the large circle; the
    // default 1200 would put them under 0.1 apart.
    const auto tight = [](float a) { return std::array<float, 2>{15 * std::cos(a), 15 * std::sin(a)}; };
    EXPECT_EQ(Why(LayoutAlong(tight, 2 * kPi, 16)), "a turn is too tight");

    // Two long parallel straights 20 units apart: the roads would overlap.
    const auto squeezed = [](float a) {
        // At x = 0 the two sides lie at z = 10 and z = -10. The second term is zero there and
        // widens the loop towards its ends: at a = pi / 6 it adds about 19.5.
        const float x = 800 * std::cos(a), z = 10 * (std::sin(a) > 0 ? 1 : -1) + 60 * std::sin(a) * std::fabs(std::cos(a) * std::cos(a) * std::cos(a));
        return std::array<float, 2>{x, z};
    };
    // Only the refusal matters here; which rule catches the curve is left open.
    EXPECT_NE(Why(LayoutAlong(squeezed)), "");
}

TEST(TrackLayoutCheck, EveryDefaultLayoutPassesAndDiffers)
{
    std::set<int> lengths;
    for (int track = 0; track < kDefaultTrackCount; ++track) {
        TrackLayout layout, again;
        ASSERT_TRUE(GenerateTrackLayout(track, &layout)) << track;
        EXPECT_EQ(Why(layout), "") << track;
        ASSERT_TRUE(GenerateTrackLayout(track, &again));
        ASSERT_EQ(again.Samples.size(), layout.Samples.size());
        // Compared without a tolerance: generation has to repeat exactly.
        EXPECT_EQ(again.Samples[17].X, layout.Samples[17].X) << "the same track number gives the same layout";
        // Lengths are cut to whole units, so two tracks of 3400.2 and 3400.9 would count as one
        // and fail the size check after the loop.
        lengths.insert(static_cast<int>(layout.Length));
        EXPECT_GT(layout.Length, 3000.0f);
    }
    EXPECT_EQ(lengths.size(), static_cast<size_t>(kDefaultTrackCount));
}

TEST(TrackLayoutCheck, TrackPointsMustBeOnTheRoadAndApart)
{
    TrackLayout layout;
    ASSERT_TRUE(GenerateTrackLayout(0, &layout));
    TrackPoint points[kTrackPointCount];
    for (int k = 0; k < kTrackPointCount; ++k) {
        const LayoutSample at = SampleAtDistance(layout, layout.Length * k / kTrackPointCount);
        points[k].Position = {at.X, 1, at.Z};
        points[k].Heading = {at.TangentX, 0, at.TangentZ};
    }
    std::string why;
    EXPECT_TRUE(CheckTrackPoints(layout, points, &why)) << why;

    TrackPoint offRoad[kTrackPointCount];
    std::copy(points, points + kTrackPointCount, offRoad);
    // (Heading.z, -Heading.x) is the heading turned by a right angle on the ground, so with a
    // heading of length one the point ends one unit beyond the road's edge.
    offRoad[4].Position.x += offRoad[4].Heading.z * (kRoadHalfWidth + 1);
    offRoad[4].Position.z -= offRoad[4].Heading.x * (kRoadHalfWidth + 1);
    EXPECT_FALSE(CheckTrackPoints(layout, offRoad, &why));
    EXPECT_EQ(why, "track point 4 is off the road");

    TrackPoint crowded[kTrackPointCount];
    std::copy(points, points + kTrackPointCount, crowded);
    // Point 0 lies at distance 0, so this puts point 1 only 20 units along the lap from it, still
    // on the centreline and thus not off the road.
    const LayoutSample near = SampleAtDistance(layout, 20);
    crowded[1].Position = {near.X, 1, near.Z};
    EXPECT_FALSE(CheckTrackPoints(layout, crowded, &why));
    EXPECT_EQ(why, "track points 0 and 1 are too close");
}

TEST(TrackScene, HoldsEveryFileOfATrackFolder)
{
    TrackLayout layout;
    ASSERT_TRUE(GenerateTrackLayout(kWalledTrack, &layout));
    TrackScene scene;
    std::string error;
    ASSERT_TRUE(BuildTrackScene(kWalledTrack, layout, &scene, &error)) << error;
    std::set<std::string> names;
    for (const auto& [name, bytes] : scene.Files) {
        EXPECT_FALSE(bytes.empty()) << name;
        names.insert(name);
    }
    // These names must be present; further files in the scene do not fail the test.
    for (const char* name : {"road_0.sbm", "road_1.sbm", "road_2.sbm", "land_0.sbm", "land_1.sbm", "map_0.sbm", "map_3.sbm",
                             "trans_0.sbm", "trans_3.sbm", "shadows.sbm", "reflections.sbm", "grass.sbm", "trees.sbm",
                             "physic.sbm", "road.tga", "road_detail.tga", "world02.tga", "landscape04.tga"})
        EXPECT_TRUE(names.count(name)) << name;
    int flags = 0;
    // Records with a negative Index are not counted as flags.
    for (const FlagFileRecord& flag : scene.Flags) flags += flag.Index >= 0;
    EXPECT_GE(flags, 4);
}
