// The cars of the default content the build writes into base/cars.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "career/car_catalogue.h"
#include "content/car_loading.h"
#include "content/model.h"
#include "content/texture.h"
#include "platform/files.h"
#include "platform/physics.h"

namespace {

// Returns the bytes as a string so that whole files can be compared by content and kept in a
// std::set. The read is capped at 64 << 20, that is 67,108,864 bytes.
std::string FileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    PlatformReadFile(path, &bytes, size_t(64) << 20);
    return std::string(bytes.begin(), bytes.end());
}

// The header of a picture file: its size and bytes per pixel.
TgaHeader PictureHeader(const std::string& path)
{
    const std::string bytes = FileBytes(path);
    TgaHeader header;
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and so
    // fit only void functions. The size is tested again below so that the parser never reads a
    // header out of a shorter buffer.
    EXPECT_GE(bytes.size(), kTgaHeaderSize) << path;
    if (bytes.size() >= kTgaHeaderSize) {
        EXPECT_EQ(ParseTgaHeader(reinterpret_cast<const uint8_t*>(bytes.data()), &header), TgaResult::Ok) << path;
    }
    return header;
}

// Judges a picture by its header alone, without decoding pixels. Both sides share one upper limit:
// with 256, a picture of 256 x 64 passes and one of 512 x 64 does not.
void ExpectPicture(const std::string& path, int bytesPerPixel, int largestSide)
{
    const TgaHeader header = PictureHeader(path);
    EXPECT_EQ(header.BytesPerPixel, bytesPerPixel) << path;
    EXPECT_GT(header.Width, 0) << path;
    EXPECT_LE(header.Width, largestSide) << path;
    EXPECT_LE(header.Height, largestSide) << path;
}

// Loads the model afresh on each call and hands back only its mesh count. A failed load or a model
// without triangles is recorded here, so callers need to check nothing but the count.
int MeshCountOf(const std::string& path)
{
    MilkshapeModel model;
    EXPECT_TRUE(model.Load(path)) << path;
    EXPECT_GT(model.TriangleCount(), 0) << path;
    return model.MeshCount();
}

TEST(DefaultCarsTest, EveryModelHasItsBodyAtFourLevelsAndItsPaintSources)
{
    InitCarCatalogue();
    for (int id = 0; id < kCarModelCount; ++id) {
        const std::string folder = "base/cars/" + std::to_string(id) + "/";
        for (int level = 0; level < kCarDetailLevels; ++level) {
            const std::string stem = folder + std::to_string(level) + "_";
            // Level and piece number make up the file name: car 3 at level 2 has its shell in
            // base/cars/3/2_0.sbm. Pieces 0 and 1 need an exact mesh count, pieces 2 and 3 at
            // least one mesh.
            EXPECT_EQ(MeshCountOf(stem + "0.sbm"), 2) << "shell and exhaust, " << stem;
            EXPECT_EQ(MeshCountOf(stem + "1.sbm"), 5) << "glass and four lamp groups, " << stem;
            EXPECT_GE(MeshCountOf(stem + "2.sbm"), 1) << stem;
            EXPECT_GE(MeshCountOf(stem + "3.sbm"), 1) << stem;
        }
        for (const char* name : {"diff_a.tga", "diff_b.tga", "refl_a.tga", "refl_b.tga", "trans.tga"})
            ExpectPicture(folder + name, 4, 256);
    }
}

// The marker triangle within the ranges the car set-up's formulas assume, and a hull the kit
// cooks within its vertex limit, sitting above the body origin.
TEST(DefaultCarsTest, MarkersAndCollisionHullsSuitTheCarSetUp)
{
    PhysSdk* sdk = PhysCreateSdk();
    ASSERT_NE(sdk, nullptr);
    for (int id = 0; id < kCarModelCount; ++id) {
        const std::string folder = "base/cars/" + std::to_string(id) + "/";
        MilkshapeModel points;
        ASSERT_TRUE(points.Load(folder + "points.sbm"));
        EXPECT_EQ(points.MeshCount(), 7);
        PxVec3 markers[3];
        Matrix4 placements[10];
        ReadCarPoints(points, markers, placements);
        const PxVec3 &a = markers[0], &b = markers[1], &c = markers[2];
        EXPECT_NEAR(b.y - a.y, 0.8f, 1e-6f) << id;
        EXPECT_NEAR(std::fabs(b.z - a.z), 0.5f, 1e-6f) << id;
        EXPECT_GT(c.y - a.y, 0.3f) << id;
        // Solved for the third marker, the limits below ask for c.x between 0.1 + 0.85 * 2.19 =
        // 1.96 and 0.1 + 1.2 * 2.19 = 2.73, and for c.z between 1.34 and 1.48.
        const float lengthTerm = (c.x - 0.1f) / 2.19f, widthTerm = (c.z - 0.1f) / 1.31f;
        EXPECT_GT(lengthTerm, 0.85f) << id;
        EXPECT_LT(lengthTerm, 1.2f) << id;
        EXPECT_NEAR(widthTerm, 1.0f, 0.05f) << id;
        EXPECT_LT(placements[5].At(0, 3), -c.x) << "the exhaust sits at the tail, " << id;

        MilkshapeModel collision;
        ASSERT_TRUE(collision.Load(folder + "0_3.sbm"));
        std::vector<PxVec3> cloud;
        float lowest = 1e9f;
        for (const ModelVertex& v : collision.Vertices) {
            cloud.emplace_back(v.Position[0], v.Position[1], v.Position[2]);
            lowest = std::min(lowest, v.Position[1]);
        }
        // The description only points into cloud. It is filled in after the loop because a growing
        // vector may move its storage, and cloud must stay untouched until the hull is cooked.
        PhysConvexMeshDesc desc;
        desc.points = cloud.data();
        desc.count = static_cast<uint32_t>(cloud.size());
        const PhysConvexMesh* hull = sdk->cookConvexMesh(desc);
        ASSERT_NE(hull, nullptr) << id;
        EXPECT_GE(hull->getVertexCount(), 8u) << id;
        EXPECT_LE(hull->getVertexCount(), 250u) << id;
        EXPECT_GT(lowest, 0.3f) << "the wheels, not the body, carry the car, " << id;
    }
    sdk->release();
}

TEST(DefaultCarsTest, TheTwentyBodiesAreAllDifferent)
{
    // A set keeps equal contents once, so a single pair of identical files leaves it one short of
    // the car count.
    std::set<std::string> bodies, hulls;
    for (int id = 0; id < kCarModelCount; ++id) {
        bodies.insert(FileBytes("base/cars/" + std::to_string(id) + "/0_0.sbm"));
        hulls.insert(FileBytes("base/cars/" + std::to_string(id) + "/0_3.sbm"));
    }
    EXPECT_EQ(bodies.size(), size_t(kCarModelCount));
    EXPECT_EQ(hulls.size(), size_t(kCarModelCount));
}

TEST(DefaultCarsTest, EveryWheelSetAndThePlainVinylPictureExist)
{
    // The parts table decides how many wheel sets are needed: a row added there calls for three
    // pictures and, at each level, a left and a right model.
    for (int w = 0; w < PartTableRowCount(FrontWheels); ++w) {
        const std::string wheel = "base/cars/wheels/wheel_" + std::to_string(w);
        for (const char* suffix : {"_diff.tga", "_refl_a.tga", "_refl_b.tga"})
            ExpectPicture(wheel + suffix, 4, 256);
        // Model names put the level before the wheel: wheel 4 at level 1 is 1_4_l.sbm and
        // 1_4_r.sbm, while its pictures start with wheel_4.
        for (int level = 0; level < kCarDetailLevels; ++level)
            for (const char* side : {"_l.sbm", "_r.sbm"})
                EXPECT_EQ(MeshCountOf("base/cars/wheels/" + std::to_string(level) + "_" + std::to_string(w) + side), 2)
                    << "turning and fixed parts";
    }
    ExpectPicture("base/cars/vinyls/0_0.tga", 3, 128);
}

}  // namespace
