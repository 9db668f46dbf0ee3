// The default content the build writes into base/: fifteen drivable tracks and the showroom.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "content/model.h"
#include "content/track_loading.h"
#include "content/track_points.h"
#include "content/track_quadtree_file.h"
#include "foundation/game_random.h"
#include "race/clipping_point_file.h"

namespace {

constexpr int kTrackCount = 15;
constexpr int kTestTrack = 2;

// Double precision for the geometry checks: the points are stored as floats, but the products of
// coordinates up to 1500 taken here would lose digits in float.
struct Vec {
    double x, y, z;
};

Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One track read from its folder, with the geometry queries the tests ask of its collision mesh.
// The constructor asserts nothing; it keeps the outcome in Problems, QuadTreeRead and
// QuadTreeError for the tests to judge.
class LoadedTrack {
public:
    explicit LoadedTrack(int track) : Folder(TrackFolder(track))
    {
        // Seeded before loading, so that whatever the load draws from the game's random numbers is
        // the same on each run.
        SeedGameRandom(1);
        Problems = LoadTrackModelsFrom(&Model, Folder, false);
        Leaves.reset(new QuadTreeList[kQuadTreeLeafCount]);
        // Comes after the models, because the reader is given the loaded Model along with the
        // leaves to fill.
        QuadTreeRead = ReadTrackQuadTreeFile(Folder + "track.qtl", Leaves.get(), Model, &QuadTreeError);
        ReadTrackPointsFile(Folder + "points.pnt", Points);
        // Index -1 marks a slot as unused. It is set before the file is read, so a record the
        // reader does not fill is skipped by the tests instead of being taken for a flag.
        for (FlagFileRecord& flag : Flags) flag = {-1, 0, 0, 0};
        ReadFlagFile(Folder + "flags.flg", Flags);
    }

    // Points are packed as three floats each: index 7 starts at element 21.
    Vec Point(uint32_t index) const
    {
        const float* p = &Model.Collision.Points[3 * index];
        return {p[0], p[1], p[2]};
    }

    Vec Corner(int triangle, int corner) const { return Point(Model.Collision.Triangles[3 * triangle + corner]); }

    // Not scaled to unit length: its length is twice the triangle's area, and its y is twice the
    // area seen from above. The sign of y follows the winding, positive when the triangle faces
    // up.
    Vec Normal(int triangle) const
    {
        return Cross(Sub(Corner(triangle, 1), Corner(triangle, 0)), Sub(Corner(triangle, 2), Corner(triangle, 0)));
    }

    // The collision triangle straight below (x, z) that faces up, highest first; -1 when none.
    int TriangleBelow(double x, double z, double* height) const
    {
        int found = -1;
        for (int t = 0; t < Model.Collision.TriangleCount(); ++t) {
            const Vec n = Normal(t);
            // Besides dropping faces that look down, this drops upright ones, whose n.y of 0 would
            // be the divisor for the height below.
            if (n.y <= 0) continue;
            const Vec a = Corner(t, 0), b = Corner(t, 1), c = Corner(t, 2);
            // Each value tells on which side of one edge the point lies, seen from above. With
            // corners (0, 0), (0, 10) and (10, 0) in x and z, the point (2, 2) gives 20, 60 and 20
            // and is inside; (8, 8) gives 80, -60 and 80 and is outside. A zero counts as inside,
            // so a point on a shared edge is not lost between two triangles.
            const double e0 = (b.z - a.z) * (x - a.x) - (b.x - a.x) * (z - a.z);
            const double e1 = (c.z - b.z) * (x - b.x) - (c.x - b.x) * (z - b.z);
            const double e2 = (a.z - c.z) * (x - c.x) - (a.x - c.x) * (z - c.z);
            if (!((e0 <= 0 && e1 <= 0 && e2 <= 0) || (e0 >= 0 && e1 >= 0 && e2 >= 0))) continue;
            // The plane through corner a, solved for y at (x, z).
            const double y = a.y - (n.x * (x - a.x) + n.z * (z - a.z)) / n.y;
            // The test of found comes first, so *height is not read before a hit has set it.
            // Without any hit the caller's value stays as it was.
            if (found < 0 || y > *height) found = t, *height = y;
        }
        return found;
    }

    // Does the segment from p to q pass through an upright collision triangle?
    bool SegmentHitsWall(Vec p, Vec q) const
    {
        const Vec d = Sub(q, p);
        for (int t = 0; t < Model.Collision.TriangleCount(); ++t) {
            const Vec n = Normal(t);
            // Upright here means that the normal's y is at most a tenth of its length, a lean of
            // up to about 5.7 degrees.
            if (std::fabs(n.y) > 0.1 * std::sqrt(Dot(n, n))) continue;
            const Vec a = Corner(t, 0), e1 = Sub(Corner(t, 1), a), e2 = Sub(Corner(t, 2), a);
            const Vec h = Cross(d, e2);
            const double det = Dot(e1, h);
            // A determinant near zero means that the segment runs parallel to the triangle, or
            // that the triangle has no area; dividing by it would give meaningless positions.
            if (std::fabs(det) < 1e-9) continue;
            const Vec s = Sub(p, a);
            const double u = Dot(s, h) / det;
            const Vec k = Cross(s, e1);
            // The direction d is left at full length, so along is a fraction of the segment, 0 at
            // p and 1 at q, and hits beyond either end are refused. The sign of det is not tested,
            // so a wall counts from both sides.
            const double v = Dot(d, k) / det, along = Dot(e2, k) / det;
            if (u >= 0 && v >= 0 && u + v <= 1 && along >= 0 && along <= 1) return true;
        }
        return false;
    }

    std::string Folder;
    QuadTreeModel Model;
    int Problems = 0;
    std::unique_ptr<QuadTreeList[]> Leaves;
    bool QuadTreeRead = false;
    std::string QuadTreeError;
    TrackPoint Points[kTrackPointCount];
    FlagFileRecord Flags[kClippingPointCount];
};

// Uses the overload that reports through an error code instead of throwing, and turns any error
// into 0. A missing file then fails the comparison of sizes like a file of the wrong length.
uintmax_t FileSize(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

}  // namespace

// The parameter is the track number; each test below loads that track for itself.
class DefaultTrack : public ::testing::TestWithParam<int> {};

TEST_P(DefaultTrack, LoadsWithoutAMessage)
{
    ::testing::internal::CaptureStderr();
    // Built between the start and the end of the capture, so messages holds just what loading
    // wrote to stderr.
    const LoadedTrack track(GetParam());
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(track.Problems, 0);
    EXPECT_EQ(messages, "");
    EXPECT_TRUE(track.QuadTreeRead) << track.QuadTreeError;
    EXPECT_EQ(LeafCounter, 1023);
    for (int layer = 0; layer < kTrackLayerCount; ++layer) EXPECT_GT(track.Model.MaterialCount(layer), 0) << layer;
    EXPECT_GE(track.Model.MaterialCount(TrackLayerTrans), 3);   // its last two are the trees
    EXPECT_GT(track.Model.Instances[kGrassInstanceList].size(), 1000u);
    EXPECT_LE(track.Model.Instances[kGrassInstanceList].size(), 15000u);
    EXPECT_GT(track.Model.Instances[kFirstTreeInstanceList].size(), 0u);

    // Every texture the materials name is there, and every road material has both.
    for (int layer = 0; layer < kTrackLayerCount; ++layer)
        for (const TrackMaterial& material : track.Model.Layers[layer].Materials) {
            EXPECT_TRUE(std::filesystem::exists(material.DiffusePath)) << material.DiffusePath;
            if (layer == TrackLayerRoad) {
                EXPECT_TRUE(std::filesystem::exists(material.SecondPath)) << material.SecondPath;
            }
        }
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(std::filesystem::exists(track.Folder + "landscape0" + std::to_string(k) + ".tga"));
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(std::filesystem::exists(track.Folder + "world0" + std::to_string(k) + ".tga"));
    EXPECT_EQ(FileSize(track.Folder + "points.pnt"), 240u);
    EXPECT_EQ(FileSize(track.Folder + "flags.flg"), 960u);
}

TEST_P(DefaultTrack, GeometryStaysInsideTheTrackBox)
{
    const LoadedTrack track(GetParam());
    // Height may touch its limits, x and z may not. A NaN coordinate fails too, since every
    // comparison with it is false.
    auto inside = [](const float* p) {
        return p[0] > -1500 && p[0] < 1500 && p[2] > -1500 && p[2] < 1500 && p[1] >= -100 && p[1] <= 250;
    };
    for (const TrackModelLayer& layer : track.Model.Layers)
        for (const TrackMesh& mesh : layer.Meshes)
            for (const TrackTriangle& triangle : mesh.Triangles)
                for (const auto& corner : triangle.Positions) ASSERT_TRUE(inside(corner));
    for (int p = 0; p < track.Model.Collision.PointCount(); ++p) ASSERT_TRUE(inside(&track.Model.Collision.Points[3 * p]));
}

// Road 0.33 and off-road 0.14 come from the group numbers: at most three, the ground faces up
// and covers the whole square inside the boundary walls.
TEST_P(DefaultTrack, CollisionMeshCoversTheGround)
{
    const LoadedTrack track(GetParam());
    const TrackCollisionMesh& mesh = track.Model.Collision;
    double groundArea = 0;
    int roadTriangles = 0;
    for (int t = 0; t < mesh.TriangleCount(); ++t) {
        ASSERT_LE(mesh.MaterialIndices[t], 2);
        const Vec n = track.Normal(t);
        const double length = std::sqrt(Dot(n, n));
        if (std::fabs(n.y) < 0.1 * length) continue;   // walls, barriers, containers, trunks
        ASSERT_GT(n.y, 0) << "triangle " << t << " faces down";
        if (mesh.MaterialIndices[t] == 0) ++roadTriangles;
        // Half of n.y is the triangle's area seen from above, so slopes do not distort the sum.
        // Group 1 alone has to fill the 2960 x 2960 square, 8,761,600 in all, give or take 8,762.
        // Road triangles are not in the sum, so a gap left under the road would show.
        if (mesh.MaterialIndices[t] == 1) groundArea += n.y / 2;
    }
    EXPECT_GT(roadTriangles, 500);
    EXPECT_NEAR(groundArea, 2960.0 * 2960.0, 2960.0 * 2960.0 * 0.001);
}

TEST_P(DefaultTrack, TrackPointsAndClippingPointsAreOnTheRoad)
{
    const LoadedTrack track(GetParam());
    for (int k = 0; k < kTrackPointCount; ++k) {
        const TrackPoint& point = track.Points[k];
        double height = 0;
        const int below = track.TriangleBelow(point.Position.x, point.Position.z, &height);
        // Must stop the test here, because a result of -1 would be used as an index on the next
        // line.
        ASSERT_GE(below, 0) << "point " << k;
        EXPECT_EQ(track.Model.Collision.MaterialIndices[below], 0) << "point " << k << " is off the road";
        // Track points hover 1 above the surface, so 0.75 to 1.25 passes. The clipping points
        // further down are compared with the surface itself.
        EXPECT_NEAR(point.Position.y, height + 1, 0.25) << k;
        EXPECT_GT(std::hypot(point.Heading.x, point.Heading.z), 0.5f) << k;
        // Compares with the earlier points only, which covers each pair once. The distance ignores
        // height.
        for (int j = 0; j < k; ++j)
            EXPECT_GE(std::hypot(point.Position.x - track.Points[j].Position.x, point.Position.z - track.Points[j].Position.z), 30.0f)
                << j << " and " << k;
    }
    int active = 0;
    for (const FlagFileRecord& flag : track.Flags) {
        if (flag.Index < 0) continue;
        ++active;
        double height = 0;
        const int below = track.TriangleBelow(flag.X, flag.Z, &height);
        ASSERT_GE(below, 0);
        EXPECT_EQ(track.Model.Collision.MaterialIndices[below], 0) << "a clipping point off the road";
        EXPECT_NEAR(flag.Y, height, 0.25);
    }
    EXPECT_GE(active, 4);
}

// Going sideways from any point of the test track meets a wall before open country; between
// the legs of a hairpin the wall may stand beyond the other leg.
TEST(DefaultTracks, TheTestTrackIsWalledIn)
{
    const LoadedTrack track(kTestTrack);
    for (const TrackPoint& point : track.Points) {
        const Vec at = {point.Position.x, 1.0, point.Position.z};
        // The heading turned a quarter within the ground plane: (1, 0, 0) becomes (0, 0, -1). The
        // side factor then gives the opposite direction. The segment is 300 times the heading's
        // length and runs level at height 1, so a wall has to cross that height to count.
        const Vec left = {point.Heading.z, 0, -point.Heading.x};
        for (double side : {1.0, -1.0}) {
            const Vec out = {at.x + left.x * side * 300, 1.0, at.z + left.z * side * 300};
            EXPECT_TRUE(track.SegmentHitsWall(at, out)) << "no wall beside (" << at.x << ", " << at.z << ")";
        }
    }
}

TEST(DefaultTracks, ShowroomSceneAndBudgets)
{
    for (const char* name : {"map.sbm", "trans.sbm", "shadows.sbm", "road_0.sbm", "road_1.sbm", "road_2.sbm", "trees.sbm"}) {
        MilkshapeModel model;
        EXPECT_TRUE(model.Load(std::string("base/menu/") + name)) << name;
    }
    MilkshapeModel road, uv2, uv3;
    ASSERT_TRUE(road.Load("base/menu/road_0.sbm"));
    ASSERT_TRUE(uv2.Load("base/menu/road_1.sbm"));
    ASSERT_TRUE(uv3.Load("base/menu/road_2.sbm"));
    // All three road models must agree in triangle count; a change to one of them means exporting
    // the others to match.
    EXPECT_EQ(uv2.TriangleCount(), road.TriangleCount());
    EXPECT_EQ(uv3.TriangleCount(), road.TriangleCount());
    for (const ModelMaterial& material : road.Materials) {
        EXPECT_TRUE(std::filesystem::exists("base/menu/" + material.ColourMapName)) << material.ColourMapName;
        EXPECT_TRUE(std::filesystem::exists("base/menu/" + material.AlphaMapName)) << material.AlphaMapName;
    }
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(std::filesystem::exists("base/menu/world0" + std::to_string(k) + ".tga"));

    // Track and showroom pictures of at most 256 x 256; the whole content set under 200 MB.
    // Other tests running beside this one write vertex caches into base/ through temporary files
    // that vanish again at once: a file gone between the listing and its reading is skipped.
    uintmax_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("base")) {
        std::error_code gone;
        if (!entry.is_regular_file(gone)) continue;
        const uintmax_t size = entry.file_size(gone);
        if (gone) continue;
        // Added before the filter on folder and extension, so the total covers every regular file
        // under base/ that could be read, not just the pictures.
        total += size;
        const std::string path = entry.path().generic_string();
        // rfind with position 0 can match only at the start of the path, which makes it a prefix
        // test.
        const bool ours = path.rfind("base/tracks/", 0) == 0 || path.rfind("base/menu/", 0) == 0;
        if (!ours || entry.path().extension() != ".tga") continue;
        std::FILE* file = std::fopen(entry.path().c_str(), "rb");
        ASSERT_NE(file, nullptr) << entry.path();
        // A TGA header is 18 bytes long, with the width in bytes 12 and 13 and the height in 14
        // and 15, low byte first. Bytes 0 and 1 give 0 | 1 << 8 = 256, the largest side allowed.
        unsigned char header[18] = {};
        ASSERT_EQ(std::fread(header, 1, 18, file), 18u);
        std::fclose(file);
        EXPECT_LE(header[12] | header[13] << 8, 256) << entry.path();
        EXPECT_LE(header[14] | header[15] << 8, 256) << entry.path();
    }
    EXPECT_LT(total, 200u * 1024 * 1024);
}

// Range leaves out its end, so the tracks run from 0 to 14.
INSTANTIATE_TEST_SUITE_P(AllTracks, DefaultTrack, ::testing::Range(0, kTrackCount));
