/*
 * Checks the model reader on bytes built in memory: a model of two quads is encoded, parsed back
 * and compared, then parsed again with single fields patched or the end cut off. The patches land
 * on offsets computed from the block sizes, so those constants hold only for the file TwoQuadFile
 * makes. A refused file must name its reason and leave the model empty. The last tests work on
 * real files in a temporary home, where the .ms3d file stands in for a missing .sbm file, and on
 * the teardown of a model.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "content/model.h"
#include "tests/content/model_fixtures.h"
#include "tests/support/test_home.h"

namespace {

// Two quads with a material each: the file exercises every block the reader reads.
std::vector<uint8_t> TwoQuadFile()
{
    MilkshapeModel model;
    // The first quad spans x 0 to 1 at z 0, the second x 2 to 3 at z 0.5, so a value read back
    // tells which quad it came from.
    AddQuadMesh(&model, 0, 0, 1, 1, 0, AddMaterial(&model, "colour.tga", "alpha.tga"));
    AddQuadMesh(&model, 2, 0, 3, 1, 0.5f, AddMaterial(&model, "other.tga", ""));
    model.Triangles[0].Uv1[1][1] = 0.75f;   // stored as t = 0.25
    // The largest value of a byte; it must come back as 255 and not as -1.
    model.Vertices[3].BoneId = 255;
    return EncodeMilkshape(model);
}

// Offsets into TwoQuadFile: 8 vertices, 4 triangles, 2 groups of 2 triangles, 2 materials.
constexpr size_t kVerticesAt = 14 + 2;
// 16 + 8 * 15 + 2 = 138: the vertices, then the two-byte triangle count.
constexpr size_t kTrianglesAt = kVerticesAt + 8 * 15 + 2;
constexpr size_t kGroupsAt = kTrianglesAt + 4 * 70 + 2;
// 40 bytes: 35 up to the index list, with the triangle count in the last two, then two indices of
// two bytes and one byte for the material.
constexpr size_t kGroupSize = 35 + 2 * 2 + 1;
constexpr size_t kMaterialsAt = kGroupsAt + 2 * kGroupSize + 2;
// 502 + 2 * 361 = 1224, the shortest length that still loads.
constexpr size_t kMaterialsEnd = kMaterialsAt + 2 * 361;

MilkshapeResult Parse(const std::vector<uint8_t>& bytes, MilkshapeModel* model)
{
    return ParseMilkshape(bytes.data(), bytes.size(), model);
}

TEST(MilkshapeFile, WriterGivesWhatTheReaderReads)
{
    const std::vector<uint8_t> bytes = TwoQuadFile();
    // 1224 + 14 = 1238 bytes. The offsets used by the other tests depend on this size.
    ASSERT_EQ(bytes.size(), kMaterialsEnd + 14);   // the tail: fps, time, frames, joints
    MilkshapeModel model;
    ASSERT_EQ(Parse(bytes, &model), MilkshapeResult::Ok);
    ASSERT_EQ(model.VertexCount(), 8);
    ASSERT_EQ(model.TriangleCount(), 4);
    ASSERT_EQ(model.MeshCount(), 2);
    ASSERT_EQ(model.MaterialCount(), 2);
    EXPECT_EQ(model.Meshes[1].TriangleList, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(model.Meshes[1].MaterialIndex, 1);
    EXPECT_EQ(model.Materials[0].ColourMapName, "colour.tga");
    EXPECT_EQ(model.Materials[0].AlphaMapName, "alpha.tga");
    EXPECT_EQ(model.Materials[1].AlphaMapName, "");
    EXPECT_FLOAT_EQ(model.Materials[0].Diffuse[0], 0.5f);
    EXPECT_FLOAT_EQ(model.Materials[0].Shininess, 8.0f);
    EXPECT_FLOAT_EQ(model.Vertices[5].Position[0], 3.0f);
    EXPECT_FLOAT_EQ(model.Vertices[5].Position[2], 0.5f);
    EXPECT_EQ(model.Vertices[3].BoneId, 255);
    EXPECT_FLOAT_EQ(model.Triangles[2].Normals[0][2], 1.0f);
    EXPECT_FLOAT_EQ(model.Triangles[0].Uv1[1][1], 0.75f);
    // The file keeps t upside down, 1 - 0.75 = 0.25. The float starts at byte 198, which is not a
    // multiple of 4, so it is copied out instead of read through a float pointer.
    float storedT;
    std::memcpy(&storedT, &bytes[kTrianglesAt + 56 + 4], 4);   // t of corner 1
    EXPECT_FLOAT_EQ(storedT, 0.25f);
}

TEST(MilkshapeFile, ReadsVersionsThreeAndFourOnly)
{
    for (int32_t version : {2, 3, 4, 5}) {
        std::vector<uint8_t> bytes = TwoQuadFile();
        // The version is the four bytes after the ten-character id.
        std::memcpy(&bytes[10], &version, 4);
        MilkshapeModel model;
        const bool expected = version == 3 || version == 4;
        EXPECT_EQ(Parse(bytes, &model) == MilkshapeResult::Ok, expected) << version;
        EXPECT_EQ(model.TriangleCount(), expected ? 4 : 0) << version;
    }
    std::vector<uint8_t> bytes = TwoQuadFile();
    // The version stays valid here, so the refusal comes from the id alone.
    bytes[9] = '1';   // "MS3D000001"
    MilkshapeModel model;
    EXPECT_EQ(Parse(bytes, &model), MilkshapeResult::BadHeader);
}

TEST(MilkshapeFile, RefusesIndicesNamesAndCountsThatDoNotFit)
{
    // Each case writes patch over the bytes at offset in a fresh file; two-byte values have their
    // low byte first.
    struct Case {
        const char* name;
        size_t offset;
        std::vector<uint8_t> patch;
        MilkshapeResult expected;
    };
    // The material byte is signed: 0xFF is -1 and means none, 0xFE is -2 and is refused. The
    // counts ask for more than the 1238 bytes hold: three materials would end at 502 + 3 * 361 =
    // 1585.
    const Case cases[] = {
        {"vertex index 8 of 8", kTrianglesAt + 2, {8, 0}, MilkshapeResult::BadVertexIndex},
        {"group triangle 4 of 4", kGroupsAt + 35, {4, 0}, MilkshapeResult::BadTriangleIndex},
        {"material 2 of 2", kGroupsAt + kGroupSize - 1, {2}, MilkshapeResult::BadMaterialIndex},
        {"material -2", kGroupsAt + kGroupSize - 1, {0xFE}, MilkshapeResult::BadMaterialIndex},
        {"material 255 is none", kGroupsAt + kGroupSize - 1, {0xFF}, MilkshapeResult::Ok},
        {"vertex count past the end", kVerticesAt - 2, {0xFF, 0xFF}, MilkshapeResult::Short},
        {"group triangle count past the end", kGroupsAt + 33, {0xFF, 0x7F}, MilkshapeResult::Short},
        {"material count past the end", kMaterialsAt - 2, {3, 0}, MilkshapeResult::Short},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = TwoQuadFile();
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + c.offset);
        MilkshapeModel model;
        EXPECT_EQ(Parse(bytes, &model), c.expected) << c.name;
        EXPECT_EQ(model.MeshCount(), c.expected == MilkshapeResult::Ok ? 2 : 0) << c.name;
    }
    std::vector<uint8_t> bytes = TwoQuadFile();
    // Fills all 128 bytes of the colour map name, so no terminating zero is left inside the field.
    std::memset(&bytes[kMaterialsAt + 105], 'x', 128);   // texture name without its zero
    MilkshapeModel model;
    EXPECT_EQ(Parse(bytes, &model), MilkshapeResult::BadName);

    // Reuses the model that has just refused a file; a failed parse must not spoil the next one.
    bytes = TwoQuadFile();
    bytes[kGroupsAt + kGroupSize - 1] = 0xFF;
    ASSERT_EQ(Parse(bytes, &model), MilkshapeResult::Ok);
    EXPECT_EQ(model.Meshes[0].MaterialIndex, -1);
}

TEST(MilkshapeFile, ATruncatedFileNeverLoadsAndWhatFollowsTheMaterialsIsIgnored)
{
    const std::vector<uint8_t> whole = TwoQuadFile();
    // Tries every length from 0 to 1223, so a cut inside any block, count or name is covered.
    for (size_t length = 0; length < kMaterialsEnd; ++length) {
        MilkshapeModel model;
        ASSERT_NE(ParseMilkshape(whole.data(), length, &model), MilkshapeResult::Ok) << length;
        ASSERT_EQ(model.VertexCount(), 0);
    }
    MilkshapeModel model;
    EXPECT_EQ(ParseMilkshape(whole.data(), kMaterialsEnd, &model), MilkshapeResult::Ok);
    std::vector<uint8_t> withJoints = whole;
    withJoints.insert(withJoints.end(), 500, 0xAB);
    MilkshapeModel other;
    ASSERT_EQ(Parse(withJoints, &other), MilkshapeResult::Ok);
    EXPECT_EQ(other.TriangleCount(), model.TriangleCount());
}

class MilkshapeFileNames : public TempHomeTest {};

// The cube has 12 triangles and the quad 2, so the triangle count tells which file was read.
TEST_F(MilkshapeFileNames, ReadsTheSbmFileBeforeTheMs3dFile)
{
    const std::string sbm = Home + "/object.sbm";
    const std::string ms3d = Home + "/object.ms3d";
    MilkshapeModel cube, quad;
    MakeCube(&cube);
    AddQuadMesh(&quad, 0, 0, 1, 1, 0, -1);
    // Only the .ms3d file exists at first, so loading the .sbm name has to fall back to it.
    ASSERT_TRUE(WriteMilkshapeFile(ms3d, cube));

    MilkshapeModel fromFallback;
    EXPECT_TRUE(fromFallback.Load(sbm));
    EXPECT_EQ(fromFallback.TriangleCount(), 12);

    // Now both files exist and the .sbm file must win.
    ASSERT_TRUE(WriteMilkshapeFile(sbm, quad));
    MilkshapeModel fromSbm;
    EXPECT_TRUE(fromSbm.Load(sbm));
    EXPECT_EQ(fromSbm.TriangleCount(), 2);

    MilkshapeModel missing;
    EXPECT_FALSE(missing.Load(Home + "/missing.sbm"));
    EXPECT_EQ(missing.MeshCount(), 0);
    // Whatever follows .sbm in the name goes as well, so a renamed file still finds its fallback.
    EXPECT_EQ(MilkshapeFallbackFile("base/cars/3/0_1.sbm.old"), "base/cars/3/0_1.ms3d");
}

TEST(ModelTeardown, RunsOnceAndLeavesTheModelEmpty)
{
    auto* model = new MilkshapeModel();
    MakeCube(model);
    AddMaterial(model, "", "");
    model->GpuState = 2;   // buffers on a GPU no thread here can reach: the names are forgotten
    model->PositionBuffer = 7;
    model->Teardown();
    EXPECT_EQ(model->GpuState, 0);
    EXPECT_EQ(model->PositionBuffer, 0u);
    EXPECT_EQ(model->MeshCount() + model->MaterialCount() + model->TriangleCount() + model->VertexCount(), 0);
    // A second call finds state 0 and empty lists and must change nothing.
    model->Teardown();
    delete model;
}

} // namespace
