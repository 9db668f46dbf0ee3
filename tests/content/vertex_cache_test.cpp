/*
 * Checks how a model's triangle corners are merged into one shared vertex buffer and how that
 * result is kept in a cache file beside the model. The first tests call the builder directly on
 * small models and count vertices. The file tests go through LoadVertexCache in a temporary home:
 * a first load writes the cache, then the tests alter or delete the file and load a fresh model to
 * see whether the stored bytes or a rebuild were used.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

#include "content/model.h"
#include "content/vertex_cache.h"
#include "tests/content/model_fixtures.h"
#include "tests/support/test_home.h"

namespace {

// Index lists belong to the meshes while the vertices belong to the model, so the index total has
// to be summed.
size_t TotalIndices(const Model& model)
{
    size_t total = 0;
    for (const ModelMesh& mesh : model.Meshes)
        total += static_cast<size_t>(mesh.VertexIndexCount);
    return total;
}

TEST(VertexCache, ACubeGivesTwentyFourVerticesAndThirtySixIndices)
{
    MilkshapeModel cube;
    MakeCube(&cube);
    BuildVertexBuffers(&cube);
    // Six faces of four corners: the two triangles of a face share two corners, but faces never
    // share, so 36 corners become 24 vertices.
    EXPECT_EQ(cube.BufferVertexCount, 24);
    EXPECT_EQ(TotalIndices(cube), 36u);
    EXPECT_EQ(cube.BufferPositions.size(), 72u);
    EXPECT_EQ(cube.BufferTexCoords.size(), 48u);
    EXPECT_EQ(cube.Meshes[0].VertexIndices[0], 0);
    EXPECT_EQ(cube.Meshes[0].VertexIndices[3], 0);   // the second triangle starts at the same corner
}

TEST(VertexCache, EqualCornersAreSharedAcrossMeshesAndCompareAsFloats)
{
    MilkshapeModel model;
    AddQuadMesh(&model, 0, 0, 1, 1, 0, -1);
    AddQuadMesh(&model, 1, 0, 2, 1, 0, -1);   // its corner (1, 0) has u 0 here, 1 in the first
    model.Triangles[2].Uv1[0][0] = 1.0f;      // now equal to the first quad's corner (1, 0)
    model.Triangles[3].Uv1[0][0] = 1.0f;
    BuildVertexBuffers(&model);
    // Two quads give 4 + 4 vertices, less the one corner that now matches in position, normal and
    // texture coordinates.
    EXPECT_EQ(model.BufferVertexCount, 7);
    EXPECT_EQ(model.Meshes[1].VertexIndices[0], 1);

    model.Triangles[0].Normals[0][2] = std::nextafter(1.0f, 2.0f);   // one bit apart
    model.Triangles[1].Normals[1][0] = -0.0f;                          // still equal to 0
    BuildVertexBuffers(&model);
    // Each build starts afresh. The changed normal splits a corner that triangles 0 and 1 shared,
    // 7 + 1, while the negative zero splits nothing.
    EXPECT_EQ(model.BufferVertexCount, 8);

    model.Triangles[2].Uv1[0][0] = std::numeric_limits<float>::quiet_NaN();
    model.Triangles[3].Uv1[0][0] = std::numeric_limits<float>::quiet_NaN();
    BuildVertexBuffers(&model);   // a NaN never matches, not even itself
    EXPECT_EQ(model.BufferVertexCount, 10);
}

// Only dots after the last slash count, so the one in build.1 is left alone; a name without a dot
// gives an empty path.
TEST(VertexCache, CachePathCutsTheFileNameAtItsFirstDot)
{
    EXPECT_EQ(VertexCachePath("base/objects/object0.sbm"), "base/objects/object0.sbv");
    EXPECT_EQ(VertexCachePath("/tmp/build.1/cars/0_1.lod.sbm"), "/tmp/build.1/cars/0_1.sbv");
    EXPECT_EQ(VertexCachePath("base/objects/object0"), "");
}

class VertexCacheFile : public TempHomeTest {
protected:
    std::string ModelPath() const { return Home + "/cube.sbm"; }
    std::string CachePath() const { return Home + "/cube.sbv"; }

    static void LoadCube(MilkshapeModel* cube, const std::string& path)
    {
        MakeCube(cube);
        LoadVertexCache(cube, path);
    }
};

TEST_F(VertexCacheFile, TheFirstLoadWritesTheCacheAndTheNextReadsIt)
{
    MilkshapeModel first;
    LoadCube(&first, ModelPath());
    const std::string cache = ReadFileText(CachePath());
    // Three 4-byte indices for each of 12 triangles, the vertex count, then 32 bytes for each of
    // 24 vertices: 916 bytes.
    ASSERT_EQ(cache.size(), 12u * 12 + 4 + 32u * 24);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CachePath()).parent_path()))
        EXPECT_EQ(entry.path().string().find(CachePath() + "."), std::string::npos) << entry.path();   // no temporary

    // A cache that fits is taken as it stands: change one stored coordinate and read it back.
    std::string edited = cache;
    const float marked = 42.0f;
    // Byte 24 of vertex 5 follows three position and three normal floats, so it is that vertex's
    // u, read back as BufferTexCoords[5 * 2].
    std::memcpy(&edited[12 * 12 + 4 + 32 * 5 + 24], &marked, 4);
    WriteFileBytes(CachePath(), edited);
    MilkshapeModel second;
    LoadCube(&second, ModelPath());
    EXPECT_EQ(second.BufferVertexCount, 24);
    EXPECT_EQ(second.Meshes[0].VertexIndices, first.Meshes[0].VertexIndices);
    EXPECT_EQ(second.BufferPositions, first.BufferPositions);
    EXPECT_FLOAT_EQ(second.BufferTexCoords[10], 42.0f);
}

TEST_F(VertexCacheFile, ACacheThatDoesNotFitItsModelIsRebuilt)
{
    MilkshapeModel reference;
    LoadCube(&reference, ModelPath());
    const std::string good = ReadFileText(CachePath());
    auto withInt = [&](size_t offset, int32_t value) {
        std::string bytes = good;
        std::memcpy(&bytes[offset], &value, 4);
        return bytes;
    };
    const size_t countAt = 12 * 12;
    // The first three cases have a wrong length. The others keep the right length, so only their
    // values give them away: index 24 is one past the last vertex, 23.
    const std::pair<const char*, std::string> cases[] = {
        {"short", good.substr(0, good.size() - 1)},
        {"long", good + std::string(1, '\0')},
        {"empty", std::string()},
        {"index past the vertices", withInt(8, 24)},
        {"negative index", withInt(0, -1)},
        {"negative count", withInt(countAt, -1)},
        {"huge count", withInt(countAt, 0x7FFFFFFF)},
        {"count of another model", withInt(countAt, 23)},
    };
    for (const auto& [name, bytes] : cases) {
        WriteFileBytes(CachePath(), bytes);
        MilkshapeModel cube;
        LoadCube(&cube, ModelPath());
        EXPECT_EQ(cube.BufferVertexCount, 24) << name;
        EXPECT_EQ(cube.Meshes[0].VertexIndices, reference.Meshes[0].VertexIndices) << name;
        EXPECT_EQ(ReadFileText(CachePath()), good) << name;   // written again as it should be
    }
    // A missing cache must give the same bytes as a rebuilt one.
    std::filesystem::remove(CachePath());
    MilkshapeModel cube;
    LoadCube(&cube, ModelPath());
    EXPECT_EQ(ReadFileText(CachePath()), good);
}

TEST_F(VertexCacheFile, AModelWithoutTrianglesWritesOnlyTheCount)
{
    MilkshapeModel empty;
    empty.Meshes.resize(2);
    LoadVertexCache(&empty, ModelPath());
    // No triangles means no indices and no vertices, which leaves just the four zero bytes of the
    // count, even with two meshes.
    EXPECT_EQ(ReadFileText(CachePath()), std::string(4, '\0'));
    EXPECT_EQ(empty.BufferVertexCount, 0);
    EXPECT_TRUE(empty.BufferPositions.empty());
    MilkshapeModel again;
    again.Meshes.resize(2);
    LoadVertexCache(&again, ModelPath());
    EXPECT_EQ(again.BufferVertexCount, 0);
}

} // namespace
