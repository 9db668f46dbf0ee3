/*
 * Tests the loaders that turn model files into a track's instance lists, collision mesh and
 * drawable layers. ModelBuilder describes a small model as materials and groups of triangles,
 * which a test either fills into memory for ScatterGrass, PlaceTrees and BuildCollisionMesh or
 * writes to disk for LoadTrackModelsFrom. The folder tests each work in a directory of their own,
 * where the file names decide which layer a model feeds. The integer that the loaders return
 * counts the complaints, so each test checks it beside the data that was still loaded.
 */
#include "content/track_loading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/model.h"
#include "foundation/game_random.h"

namespace {

struct Tri {
    float P[3][3];
};

// A model whose groups hold the given triangles; group g uses material materials[g] (-1 none).
class ModelBuilder {
public:
    // The order of the calls gives the material numbers: the first call makes material 0, the
    // second material 1. Group refers to them by that number, and nothing here checks that the
    // number exists.
    ModelBuilder& Material(const std::string& colourMap, const std::string& alphaMap = "")
    {
        Names.push_back({colourMap, alphaMap});
        return *this;
    }

    // uvSeed tells the groups of different files apart. Fill derives every texture coordinate from
    // it, so a test can see from a value which file it was read from.
    ModelBuilder& Group(int material, const std::vector<Tri>& triangles, float uvSeed = 0)
    {
        Groups.push_back({material, triangles, uvSeed});
        return *this;
    }

    // Replaces the materials but appends vertices, triangles and meshes, so the model passed in
    // should be a fresh one. No vertex is shared: each triangle adds three of its own, even where
    // corners coincide.
    void Fill(Model* model) const
    {
        model->Materials = std::vector<ModelMaterial>(Names.size());
        for (size_t m = 0; m < Names.size(); ++m) {
            model->Materials[m].ColourMapName = Names[m].first;
            model->Materials[m].AlphaMapName = Names[m].second;
        }
        for (const GroupSpec& spec : Groups) {
            ModelMesh mesh;
            mesh.MaterialIndex = spec.Material;
            for (const Tri& tri : spec.Triangles) {
                ModelTriangle triangle;
                for (int c = 0; c < 3; ++c) {
                    ModelVertex vertex;
                    for (int i = 0; i < 3; ++i) vertex.Position[i] = tri.P[c][i];
                    model->Vertices.push_back(vertex);
                    // Taken after the push, so the count less one is the vertex just added.
                    triangle.VertexIndices[c] = model->VertexCount() - 1;
                    triangle.Normals[c][1] = 1;
                    // Corner c gets (seed + c, 2 * seed + c): with seed 5, corner 2 has u = 7 and
                    // v = 12. The road test below relies on these numbers.
                    triangle.Uv1[c][0] = spec.UvSeed + c;
                    triangle.Uv1[c][1] = spec.UvSeed * 2 + c;
                }
                // Taken before the triangle is pushed, so the count is the index it is about to
                // get.
                mesh.TriangleList.push_back(model->TriangleCount());
                model->Triangles.push_back(triangle);
            }
            model->Meshes.push_back(std::move(mesh));
        }
    }

    // ASSERT_TRUE leaves only the function it stands in, and needs that function to return void. A
    // failed write is therefore recorded as a failure, but the calling test runs on.
    void Write(const std::string& path) const
    {
        MilkshapeModel model;
        Fill(&model);
        ASSERT_TRUE(WriteMilkshapeFile(path, model)) << path;
    }

private:
    struct GroupSpec {
        int Material;
        std::vector<Tri> Triangles;
        float UvSeed;
    };
    std::vector<std::pair<std::string, std::string>> Names;
    std::vector<GroupSpec> Groups;
};

// A right triangle at height 0 with its right angle at (x, z) and both legs of the given size.
// Tests place them 20 apart, so with legs of 10 they never touch and the x of a corner tells which
// triangle it came from.
Tri FlatTriangle(float x, float z, float size = 10)
{
    return {{{x, 0, z}, {x + size, 0, z}, {x, 0, z + size}}};
}

class TrackFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's own name is part of the path, so tests of this fixture that run at the same
        // time do not share files. The closing slash matters, as file names are appended directly.
        Folder = ::testing::TempDir() + "track_loading_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        // Files left by a run that was broken off would otherwise be loaded as further layers and
        // change the complaint count.
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    int Load() { return LoadTrackModelsFrom(&Model, Folder, false); }

    std::string Folder;
    QuadTreeModel Model;
};

}  // namespace

// Checks the number of points and that they stay on their triangle. The area-10 triangle must give
// 4 points and the area-3.4 one 2, in the order of the triangles, so points 0 to 3 belong to the
// first. All position and scale checks are ranges and do not depend on which random numbers were
// drawn.
TEST(TrackGrass, PointsPerTriangleFollowTheArea)
{
    // Right triangles of area 10 (legs 2 and 10) and 3.4 (legs 2 and 3.4).
    MilkshapeModel grass;
    ModelBuilder()
        .Material("")
        .Group(0, {{{{0, 0, 0}, {2, 0, 0}, {0, 0, 10}}}, {{{100, 0, 0}, {102, 0, 0}, {100, 0, 3.4f}}}})
        .Fill(&grass);
    QuadTreeModel model;
    SeedGameRandom(7);
    EXPECT_EQ(ScatterGrass(grass, &model, "grass.sbm"), 0);
    const std::vector<TrackInstance>& points = model.Instances[kGrassInstanceList];
    ASSERT_EQ(points.size(), 4u + 2u);
    for (size_t k = 0; k < points.size(); ++k) {
        const TrackInstance& point = points[k];
        const float x0 = k < 4 ? 0.0f : 100.0f;
        EXPECT_GE(point.Position[0], x0);
        EXPECT_GE(point.Position[2], 0.0f);
        // With legs of 2 along x and 10 or 3.4 along z, a point is inside when its shares of the
        // two legs add up to at most 1. The extra 0.0001 allows for float rounding on the long
        // edge.
        EXPECT_LE((point.Position[0] - x0) / 2 + point.Position[2] / (k < 4 ? 10.0f : 3.4f), 1.0001f);   // inside
        EXPECT_GE(point.Scale, 0.8f);
        EXPECT_LE(point.Scale, 1.1f);
        EXPECT_GE(point.SecondScale, 0.7f);
        EXPECT_LE(point.SecondScale, 1.1f);
    }
    for (int list = 1; list < kFirstTreeInstanceList; ++list) EXPECT_TRUE(model.Instances[list].empty());
}

// A triangle that would need more grass points than the scratch room holds is left out.
TEST(TrackGrass, TrianglesPastTheScratchRoomAreSkipped)
{
    // The first triangle has an area of 20000 * 20000 / 2 = 200 million. It costs one complaint
    // and adds no points, while the small one after it still gets its 2, so one oversized triangle
    // does not end the scatter.
    MilkshapeModel grass;
    ModelBuilder()
        .Material("")
        .Group(0, {{{{0, 0, 0}, {20000, 0, 0}, {0, 0, 20000}}}, {{{0, 0, 0}, {2, 0, 0}, {0, 0, 3.4f}}}})
        .Fill(&grass);
    QuadTreeModel model;
    EXPECT_EQ(ScatterGrass(grass, &model, "grass.sbm"), 1);
    EXPECT_EQ(model.Instances[kGrassInstanceList].size(), 2u);
}

// The length of a triangle's first edge decides what it means. Up to and including 1.5 it marks a
// tree, placed at the mean of its corners; a longer one places nothing and sets the light data for
// the trees that follow. Group g fills instance list 8 + g.
TEST(TrackTrees, MarkersLightTrianglesAndGroups)
{
    // The first edge is 2 long, so this is a light. Its third corner and that length become the
    // light data {7, 8, 9, 2}.
    const Tri light = {{{0, 0, 0}, {2, 0, 0}, {7, 8, 9}}};
    const Tri exactMarker = {{{10, 0, 10}, {11.5f, 0, 10}, {10, 0, 13}}};   // first edge exactly 1.5
    const Tri earlyMarker = {{{30, 3, 30}, {31, 3, 30}, {32, 3, 30}}};
    MilkshapeModel trees;
    ModelBuilder()
        .Material("")
        .Group(0, {earlyMarker, light, exactMarker})
        .Group(0, {exactMarker})
        .Group(0, {{{{0, 0, 0}, {1.6f, 0, 0}, {1, 2, 3}}}, exactMarker})
        .Fill(&trees);
    QuadTreeModel model;
    EXPECT_EQ(PlaceTrees(trees, &model, "trees.sbm"), 0);
    // Three triangles but two trees, since the light between them adds no instance.
    ASSERT_EQ(model.Instances[8].size(), 2u);
    EXPECT_EQ(model.Instances[8][0].ToLightData[3], 0.0f);   // before any light triangle
    EXPECT_EQ(model.Instances[8][0].Position[0], 31.0f);
    const TrackInstance& tree = model.Instances[8][1];
    // The mean of the corners: (10 + 11.5 + 10) / 3 = 10.5 in x and (10 + 10 + 13) / 3 = 11 in z.
    EXPECT_FLOAT_EQ(tree.Position[0], 10.5f);
    EXPECT_FLOAT_EQ(tree.Position[2], 11.0f);
    const float lit[4] = {7, 8, 9, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tree.ToLightData[i], lit[i]);
    EXPECT_GE(tree.Scale, 0.65f);
    EXPECT_LE(tree.Scale, 1.0f);
    // The light carries across groups until the next light triangle.
    ASSERT_EQ(model.Instances[9].size(), 1u);
    EXPECT_EQ(model.Instances[9][0].ToLightData[0], 7.0f);
    ASSERT_EQ(model.Instances[10].size(), 1u);
    // The third group starts with a light of its own, whose first edge is 1.6. It replaces the one
    // carried over, so the tree gets the corner (1, 2, 3) and the length 1.6.
    EXPECT_EQ(model.Instances[10][0].ToLightData[2], 3.0f);
    EXPECT_FLOAT_EQ(model.Instances[10][0].ToLightData[3], 1.6f);
    for (int list = 11; list < kTrackInstanceListCount; ++list) EXPECT_TRUE(model.Instances[list].empty());
}

// Ten groups are two more than there are tree lists, yet the result is 1: the complaint is not
// repeated for each skipped group. Every first edge is 1 long, so each triangle is a tree marker
// and each list must hold exactly one.
TEST(TrackTrees, GroupsPastTheEighthAreSkipped)
{
    ModelBuilder builder;
    builder.Material("");
    for (int g = 0; g < 10; ++g) builder.Group(0, {{{{float(g), 0, 0}, {float(g) + 1, 0, 0}, {float(g), 0, 1}}}});
    MilkshapeModel trees;
    builder.Fill(&trees);
    QuadTreeModel model;
    EXPECT_EQ(PlaceTrees(trees, &model, "trees.sbm"), 1);
    for (int list = kFirstTreeInstanceList; list < kTrackInstanceListCount; ++list)
        EXPECT_EQ(model.Instances[list].size(), 1u) << list;
}

// Material indices are stored per triangle: the two triangles of group 0 give 0, 0, the next
// groups 1 and 2, and the fourth group falls back to 1 at the cost of one complaint. Its triangle
// is kept, not dropped.
TEST(TrackCollision, GroupsBecomeMaterialsAndExtraGroupsAreOffRoad)
{
    MilkshapeModel physic;
    ModelBuilder()
        .Material("")
        .Group(0, {FlatTriangle(0, 0), FlatTriangle(20, 0)})
        .Group(0, {FlatTriangle(40, 0)})
        .Group(0, {FlatTriangle(60, 0)})
        .Group(0, {FlatTriangle(80, 0)})
        .Fill(&physic);
    QuadTreeModel model;
    EXPECT_EQ(BuildCollisionMesh(physic, &model, "physic.sbm"), 1);
    const TrackCollisionMesh& mesh = model.Collision;
    EXPECT_EQ(mesh.PointCount(), 15);
    EXPECT_EQ(mesh.TriangleCount(), 5);
    EXPECT_EQ(mesh.MaterialIndices, (std::vector<uint16_t>{0, 0, 1, 2, 1}));
    // Both arrays are flat with three entries per item. Corner 2 of triangle 4 is entry 3 * 4 + 2
    // and names point 14, as 5 triangles bring 15 unshared points. The z of that point is the 10
    // of FlatTriangle(80, 0).
    EXPECT_EQ(mesh.Triangles[3 * 4 + 2], 14u);
    EXPECT_EQ(mesh.Points[3 * 14 + 2], 10.0f);
    EXPECT_EQ(mesh.ConvexEdgeThreshold, 0.001f);
}

// road_0 gives the geometry, materials and first texture coordinates; road_1 and road_2 only add
// the second and third set, matched by group and triangle. The seeds 0, 5 and 9 show which file a
// coordinate came from.
TEST_F(TrackFolderTest, RoadLayerSkipsGroupsWithoutMaterialAndMismatchedUvFiles)
{
    const std::vector<Tri> two = {FlatTriangle(0, 0), FlatTriangle(20, 0)};
    ModelBuilder road;
    road.Material("asphalt.tga", "mask.tga").Material("kerb.tga").Group(0, two, 0).Group(-1, two, 0).Group(1, two, 0);
    road.Write(Folder + "road_0.sbm");
    ModelBuilder uv1;
    uv1.Material("").Group(0, two, 5).Group(0, two, 5).Group(0, {FlatTriangle(0, 0)}, 5);   // group 2 is short
    uv1.Write(Folder + "road_1.sbm");
    ModelBuilder uv2;
    uv2.Material("").Group(0, two, 9).Group(0, two, 9).Group(0, two, 9);
    uv2.Write(Folder + "road_2.sbm");

    EXPECT_EQ(Load(), 2);   // the group without material, the short group of road_1
    const TrackModelLayer& layer = Model.Layers[TrackLayerRoad];
    ASSERT_EQ(layer.Materials.size(), 2u);
    ASSERT_EQ(layer.Meshes.size(), 2u);
    EXPECT_EQ(layer.Materials[0].DiffusePath, Folder + "asphalt.tga");
    EXPECT_EQ(layer.Materials[0].SecondPath, Folder + "mask.tga");
    EXPECT_EQ(layer.Materials[1].DiffusePath, Folder + "kerb.tga");
    EXPECT_TRUE(layer.Materials[1].SecondPath.empty());   // no alpha-map name, no second texture
    const TrackTriangle& first = layer.Meshes[0].Triangles[1];
    EXPECT_EQ(first.Positions[1][0], 30.0f);
    EXPECT_EQ(first.Normals[2][1], 1.0f);
    EXPECT_EQ(first.Uv0[2][0], 2.0f);
    EXPECT_EQ(first.Uv1[2][0], 7.0f);
    EXPECT_EQ(first.Uv2[1][1], 19.0f);
    // Mesh 1 is group 2 of the files, because the group without material leaves no gap in the
    // meshes. The extra coordinates must still be looked up by the file's group number: 9 + 2 = 11
    // comes from group 2 of road_2.
    const TrackTriangle& kerb = layer.Meshes[1].Triangles[0];
    EXPECT_EQ(kerb.Uv1[2][0], 0.0f);   // road_1 did not match this group
    EXPECT_EQ(kerb.Uv2[2][0], 11.0f);
}

// Group g of each further file is appended to mesh g of map_0, and the materials come from map_0
// alone. Empty groups are fine, but a file with too few groups is left out whole: the triangle at
// x = 80 must not reach mesh 0. Mesh 1 ends up with the triangles at 20, 40 and 60, in file order.
TEST_F(TrackFolderTest, MapLayerJoinsItsFourFilesAndSkipsShortOnes)
{
    ModelBuilder first;
    first.Material("wall.tga").Material("box.tga").Group(0, {FlatTriangle(0, 0)}).Group(1, {FlatTriangle(20, 0)});
    first.Write(Folder + "map_0.sbm");
    ModelBuilder more;
    more.Material("").Group(0, {}).Group(0, {FlatTriangle(40, 0), FlatTriangle(60, 0)});
    more.Write(Folder + "map_1.sbm");
    ModelBuilder empty;
    empty.Material("").Group(0, {}).Group(0, {});
    empty.Write(Folder + "map_2.sbm");
    ModelBuilder shortFile;
    shortFile.Material("").Group(0, {FlatTriangle(80, 0)});
    shortFile.Write(Folder + "map_3.sbm");

    EXPECT_EQ(Load(), 1);   // map_3 has fewer groups than map_0
    const TrackModelLayer& layer = Model.Layers[TrackLayerMap];
    ASSERT_EQ(layer.Meshes.size(), 2u);
    EXPECT_EQ(layer.Meshes[0].Triangles.size(), 1u);
    ASSERT_EQ(layer.Meshes[1].Triangles.size(), 3u);
    EXPECT_EQ(layer.Meshes[1].Triangles[2].Positions[0][0], 60.0f);
    EXPECT_EQ(layer.Materials[1].DiffusePath, Folder + "box.tga");
    EXPECT_TRUE(layer.Materials[1].SecondPath.empty());
}

// A missing file is normal and costs nothing, while one that exists but cannot be parsed counts as
// a complaint.
TEST_F(TrackFolderTest, MissingFilesLeaveEmptyLayersWithoutComplaint)
{
    EXPECT_EQ(Load(), 0);
    for (const TrackModelLayer& layer : Model.Layers) EXPECT_TRUE(layer.Materials.empty());
    EXPECT_EQ(Model.Collision.TriangleCount(), 0);
    {
        std::FILE* file = std::fopen((Folder + "shadows.sbm").c_str(), "wb");
        std::fputs("not a model", file);
        std::fclose(file);
    }
    QuadTreeModel again;
    EXPECT_EQ(LoadTrackModelsFrom(&again, Folder, false), 1);   // present but unreadable
}
