/*
 * Tests the file that stores a partitioned track, so that the leaves can be read back without
 * partitioning again. The fixture builds a small model, partitions it into Written and leaves Read
 * as the target for the reader. The tests compare the two by encoding both, work out the byte
 * layout by hand, and then damage single fields at known offsets. The reader also takes the model,
 * since a file whose mesh counts differ from the model's materials has to be refused.
 */
#include "content/track_quadtree_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Every coordinate is derived from the seed, the corner and the component, so values swapped or
// shifted in the file are likely to show up as a difference.
TrackTriangle MakeTriangle(float x, float z, float size, float seed)
{
    TrackTriangle triangle{};
    const float corners[3][2] = {{x, z}, {x + size, z}, {x, z + size}};
    for (int k = 0; k < 3; ++k) {
        triangle.Positions[k][0] = corners[k][0];
        triangle.Positions[k][1] = seed + k;
        triangle.Positions[k][2] = corners[k][1];
        triangle.Normals[k][1] = 1;
        triangle.Normals[k][0] = seed * 0.01f;
        for (int i = 0; i < 2; ++i) {
            triangle.Uv0[k][i] = seed + k * 0.5f + i;
            triangle.Uv1[k][i] = -seed - k - i;
            triangle.Uv2[k][i] = seed * 3 + k + i * 0.25f;
        }
    }
    return triangle;
}

// A small track with something in every layer, instance list and the grass.
class QuadTreeFile : public ::testing::Test {
protected:
    // The triangles start at x = -1490 in steps of 60, so they spread over several leaves, and
    // each layer is moved 30 further along z. The instances have x from -1450 upwards by list
    // number and all fall into leaf 0.
    void SetUp() override
    {
        const int counts[kTrackLayerCount] = {2, 1, 3, 1, 1, 2};
        for (int layer = 0; layer < kTrackLayerCount; ++layer) {
            Model.Layers[layer].Meshes.resize(counts[layer]);
            Model.Layers[layer].Materials = std::vector<TrackMaterial>(counts[layer]);
            for (int m = 0; m < counts[layer]; ++m)
                for (int t = 0; t < 4; ++t)
                    Model.Layers[layer].Meshes[m].Triangles.push_back(
                        MakeTriangle(-1490.0f + 60 * t + 7 * m, -1490.0f + 30 * layer, 40, float(layer * 10 + m + t)));
        }
        for (int list = 0; list < kTrackInstanceListCount; ++list)
            Model.Instances[list].push_back({{-1450.0f + list, 2, -1440}, 0.85f, {1, 2, 3, 4}, 0.7f + list * 0.05f});
        Model.Instances[kGrassInstanceList].push_back({{-1300, 1, -1460}, 0.9f, {0, 0, 0, 0}, 0.8f});
        // The counter is global, so it is reset before Build to number the leaves from 0.
        // Afterwards it holds the index of the last leaf, which the tests pass on to the writer.
        LeafCounter = -1;
        Root.Build(kQuadTreeDepth);
        Written = std::make_unique<QuadTreeList[]>(kQuadTreeLeafCount);
        Read = std::make_unique<QuadTreeList[]>(kQuadTreeLeafCount);
        Root.PartitionTrack(Written.get(), Model);
        Path = ::testing::TempDir() + "track_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".qtl";
    }

    // The second argument is the index of the last leaf, not the number of leaves. It is also the
    // first value in the file.
    std::vector<uint8_t> Encoded() const { return EncodeTrackQuadTrees(Written.get(), kQuadTreeLeafCount - 1); }

    bool WriteBytes(const std::vector<uint8_t>& bytes) const
    {
        std::FILE* file = std::fopen(Path.c_str(), "wb");
        if (!file) return false;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // Buffered bytes may only reach the disk here, so a failed write can first show up in the
        // result of fclose.
        return std::fclose(file) == 0;
    }

    QuadTree Root{0, 0, 0, kTrackHalfSize};
    QuadTreeModel Model;
    std::unique_ptr<QuadTreeList[]> Written, Read;
    std::string Path;
};

// Copied with memcpy because an offset into the bytes need not be aligned for an int32_t.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void SetInt32At(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

}  // namespace

TEST_F(QuadTreeFile, RoundTripIsBitExact)
{
    ASSERT_TRUE(WriteTrackQuadTreeFile(Path, Written.get(), LeafCounter));
    std::string error;
    // Set to a wrong value first, so the 1023 checked below can only have come from the reader.
    LeafCounter = 0;
    ASSERT_TRUE(ReadTrackQuadTreeFile(Path, Read.get(), Model, &error)) << error;
    EXPECT_EQ(LeafCounter, 1023);
    // Encoding what was read and comparing it with the first encoding covers every stored field of
    // all 1024 leaves at once.
    EXPECT_EQ(EncodeTrackQuadTrees(Read.get(), 1023), Encoded());

    // Spot checks that the reader filled the records, not only the bytes.
    const QuadTreeList& leaf = Read[0];
    const QuadTreeList& original = Written[0];
    ASSERT_EQ(leaf.LayerMeshes[TrackLayerRoad].size(), 2u);
    EXPECT_GT(leaf.LayerMeshes[TrackLayerRoad][0].VertexCount, 0);
    EXPECT_EQ(leaf.LayerMeshes[TrackLayerRoad][0].Uv2, original.LayerMeshes[TrackLayerRoad][0].Uv2);
    EXPECT_EQ(leaf.LayerMeshes[TrackLayerRoad][0].Indices, original.LayerMeshes[TrackLayerRoad][0].Indices);
    // For the drawn layers the file holds the welded vertices and indices, not the triangles they
    // were made from. The reflection meshes below are the reverse: their triangles are stored.
    EXPECT_TRUE(leaf.LayerMeshes[TrackLayerRoad][0].Triangles.empty());
    EXPECT_EQ(leaf.LayerMeshes[TrackLayerShadows][0].Normals.size(), 0u);
    // Leaf 0 has no reflection triangles to compare: the last layer starts at z = -1490 + 5 * 30 =
    // -1340, beyond the leaf's edge at -1406.25. The search stops at the last leaf at the latest,
    // and the assertion on writtenReflections then fails if none was found.
    int reflecting = 0;
    while (reflecting < kQuadTreeLeafCount - 1 && Written[reflecting].ReflectionMeshes[1].Triangles.empty())
        ++reflecting;
    const auto& readReflections = Read[reflecting].ReflectionMeshes[1].Triangles;
    const auto& writtenReflections = Written[reflecting].ReflectionMeshes[1].Triangles;
    ASSERT_FALSE(writtenReflections.empty());
    ASSERT_EQ(readReflections.size(), writtenReflections.size());
    EXPECT_EQ(std::memcmp(readReflections.data(), writtenReflections.data(),
                          sizeof(TrackTriangle) * writtenReflections.size()),
              0);
    EXPECT_EQ(leaf.Instances[15][0].SecondScale, original.Instances[15][0].SecondScale);
    EXPECT_EQ(Read[3].Grass.Positions, Written[3].Grass.Positions);
    EXPECT_EQ(Read[3].Grass.GpuState, GpuEmpty);
}

TEST_F(QuadTreeFile, EmptyLeafSizeAndInstanceFieldOrder)
{
    const std::vector<uint8_t> bytes = Encoded();
    EXPECT_EQ(Int32At(bytes, 0), 1023);

    // Leaf 1023 lies far from everything of the test track.
    const int32_t meshCounts[kLeafMeshLayerCount] = {2, 1, 3, 1, 1};
    const int64_t emptySize = EmptyLeafRecordSize(meshCounts, 2);
    // 16 bytes for the square, then for each of the five layers a 4-byte mesh count and two 4-byte
    // counts per mesh. The reflections have their mesh count and one count per mesh, the 16
    // instance lists take 4 bytes each, and the grass 8. That makes 184 bytes.
    EXPECT_EQ(emptySize, 16 + (4 + 16) + (4 + 8) + (4 + 24) + (4 + 8) + (4 + 8) + (4 + 8) + 64 + 8);
    const std::vector<uint8_t> withoutLast = EncodeTrackQuadTrees(Written.get(), 1022);
    // Encoding up to leaf 1022 leaves out just the last record, so the difference in size is the
    // record of leaf 1023.
    EXPECT_EQ(int64_t(bytes.size() - withoutLast.size()), emptySize);

    // Instance list 0 of a leaf with only the grass point: position, light data, scale, second scale.
    QuadTreeList single;
    // In memory the scale comes before the light data, while the file has it after them. All nine
    // values differ, so fields written in the wrong order cannot pass.
    single.Instances[0].push_back({{1, 2, 3}, 0.9f, {4, 5, 6, 7}, 0.75f});
    const std::vector<uint8_t> one = EncodeTrackQuadTrees(&single, 0);
    const size_t instanceAt = 4 + 16 + 5 * 4 + 4 + 4;   // header, square, five empty layers, reflections, count
    ASSERT_EQ(Int32At(one, instanceAt - 4), 1);
    float values[9];
    std::memcpy(values, one.data() + instanceAt, sizeof values);
    const float expected[9] = {1, 2, 3, 4, 5, 6, 7, 0.9f, 0.75f};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(values[i], expected[i]) << i;
}

TEST_F(QuadTreeFile, DamagedOrMismatchedFilesAreRefused)
{
    const std::vector<uint8_t> good = Encoded();
    // Leaf 0 starts at 4; its road block at 20: mesh count, then mesh 0's vertex and index counts.
    const size_t roadVertices = 24, roadIndices = 28;
    const int32_t vertices = Int32At(good, roadVertices);
    // The mesh's data starts at 32, after its two counts. A road vertex takes 12 floats: 3 for
    // position, 3 for normal and 2 for each of three texture coordinate sets. That is 48 bytes,
    // and the indices follow the last vertex.
    const size_t firstIndex = 32 + size_t(vertices) * 48;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"header 1022", [](auto& b) { SetInt32At(b, 0, 1022); }},
        {"header 1024", [](auto& b) { SetInt32At(b, 0, 1024); }},
        {"negative vertex count", [&](auto& b) { SetInt32At(b, roadVertices, -1); }},
        {"vertex count larger than the file", [&](auto& b) { SetInt32At(b, roadVertices, 0x7fffffff); }},
        {"index count larger than the file", [&](auto& b) { SetInt32At(b, roadIndices, 0x40000000); }},
        {"index past the vertices", [&](auto& b) { SetInt32At(b, firstIndex, vertices); }},
        {"cut short", [](auto& b) { b.resize(b.size() - 1); }},
        {"empty", [](auto& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the sound bytes, so only its own damage can be the cause of
        // the refusal.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(WriteBytes(bytes));
        std::string error;
        EXPECT_FALSE(ReadTrackQuadTreeFile(Path, Read.get(), Model, &error));
        EXPECT_FALSE(error.empty());
        // A refusal must leave no half-read track. In the file cut short by one byte the damage is
        // at the very end, after leaf 0's record, and yet leaf 0 has to be empty too.
        EXPECT_TRUE(Read[0].LayerMeshes[TrackLayerRoad].empty());
        EXPECT_TRUE(Read[1023].LayerMeshes[TrackLayerRoad].empty());
    }

    // A track whose layer files gained a material no longer matches its old, otherwise sound file.
    ASSERT_TRUE(WriteBytes(good));
    std::string error;
    for (const auto& [layer, name] : {std::pair{int(TrackLayerRoad), "road"},
                                      std::pair{int(TrackLayerReflections), "reflections"}}) {
        const size_t materials = Model.Layers[layer].Materials.size();
        // One material more than the file has meshes in that layer. The error has to name the
        // layer, and the count is put back afterwards so that the next round tests its own layer
        // alone.
        Model.Layers[layer].Materials = std::vector<TrackMaterial>(materials + 1);
        EXPECT_FALSE(ReadTrackQuadTreeFile(Path, Read.get(), Model, &error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_TRUE(Read[0].LayerMeshes[TrackLayerRoad].empty());
        Model.Layers[layer].Materials = std::vector<TrackMaterial>(materials);
    }
    // With the counts restored the same bytes load again, into the same leaves that the refusals
    // had emptied.
    EXPECT_TRUE(ReadTrackQuadTreeFile(Path, Read.get(), Model, &error)) << error;
    EXPECT_FALSE(ReadTrackQuadTreeFile(::testing::TempDir() + "missing.qtl", Read.get(), Model, &error));
}
