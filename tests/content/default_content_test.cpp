/*
 * Checks that the built scene textures and object models under base/ load and keep to the sizes
 * and shapes expected of them. The textures go through a GL fixture, each with the preset that
 * ScenePreset picks for its number, because uploading needs a context. The remaining tests use no
 * fixture and look at meshes, vertices and decoded pixels in memory. Each test loads the files it
 * needs itself.
 */
#include <GL/glew.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "content/model.h"
#include "content/texture.h"
#include "content/vertex_cache.h"
#include "platform/files.h"
#include "tests/support/gl_test.h"

namespace {

// The presets the start-up loads the scene textures with.
int ScenePreset(int number)
{
    // A number without a case takes preset 0: 41 gives 8, while 42 gives 0.
    switch (number) {
    case 9: case 44: return 1;
    case 51: case 52: case 56: return 3;
    case 12: case 54: return 5;
    case 14: case 21: return 6;
    case 41: case 57: case 59: case 61: case 62: return 8;
    case 38: case 39: case 45: case 46: case 47: case 48: case 49: case 50: case 53: return 11;
    case 23: return 12;
    default: return 0;
    }
}

class DefaultContentGl : public GlTest {};

TEST_F(DefaultContentGl, EverySceneTextureLoadsWithItsPreset)
{
    for (int number = 9; number <= 70; ++number) {
        char path[64];
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", number);
        if (number == 51 && !std::filesystem::exists(path))
            continue;   // plain white, written with the fonts
        Texture texture;
        texture.Load(path, ScenePreset(number), true);
        EXPECT_EQ(texture.GpuState, 2) << path;
        // The limit is on the area, 524,288 texels, and leaves the shape free: 512 x 1024 passes,
        // 1024 x 1024 does not.
        EXPECT_LE(texture.Width * texture.Height, 256 * 2048) << path;
    }
    // GL holds an error until it is asked for, so this one query can still report a fault raised
    // by an earlier load in the loop.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(DefaultContent, TheObjectModelsLoadAndTheirCachesFit)
{
    struct Expected {
        const char* path;
        int meshes;
        bool cached;
    };
    for (const Expected& e : {Expected{"base/objects/object0.sbm", 2, true}, Expected{"base/objects/cockpit.sbm", 3, true},
                              Expected{"base/objects/sky.sbm", 1, false}, Expected{"base/objects/sky2.sbm", 1, false}}) {
        MilkshapeModel model;
        ASSERT_TRUE(model.Load(e.path)) << e.path;
        EXPECT_EQ(model.MeshCount(), e.meshes) << e.path;
        for (const ModelMesh& mesh : model.Meshes)
            EXPECT_GT(mesh.TriangleCount(), 0) << e.path;
        std::vector<unsigned char> cache;
        // Comparing the result of the read with the flag checks both ways: the first two models
        // must have a cache file and the two skies must have none.
        ASSERT_EQ(PlatformReadFile(VertexCachePath(e.path), &cache, 16u << 20), e.cached) << e.path;
        if (e.cached) {
            EXPECT_TRUE(ReadVertexCache(cache.data(), cache.size(), &model)) << e.path;
        }
    }
}

// The flag pivots at the ground and is no taller than the stretch a fallen flag is tested on.
TEST(DefaultContent, TheFlagStandsOnItsPointAndFallsWithinReach)
{
    MilkshapeModel flag;
    ASSERT_TRUE(flag.Load("base/objects/object0.sbm"));
    float lowest = 1e9f, highest = -1e9f;
    // Walks mesh 1 through its triangles to its vertices, so that the vertices of mesh 0 in the
    // same file do not count.
    for (int t : flag.Meshes[1].TriangleList)
        for (int v : flag.Triangles[t].VertexIndices) {
            lowest = std::min(lowest, flag.Vertices[v].Position[1]);
            highest = std::max(highest, flag.Vertices[v].Position[1]);
        }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 4.25f);
}

} // namespace

// The cockpit map holds two card icons in strips of 64 × 256 texels that the cards show on
// 120 × 60 units: the wheel of the second one must show round there, not squashed.
TEST(DefaultContent, TheCardIconsOfTheCockpitMapShowUndistorted)
{
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(PlatformReadFile("base/textures/tex11.tga", &bytes, 1 << 24));
    TgaImage image;
    ASSERT_EQ(DecodeTga(bytes.data(), bytes.size(), &image), TgaResult::Ok);
    ASSERT_EQ(image.Width, 512);
    ASSERT_EQ(image.Height, 256);
    // The box starts inside out. If no texel is dark enough, right stays at -1 and the check after
    // the loop stops the test.
    int left = image.Width, right = -1, bottom = image.Height, top = -1;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 448; x < 512; ++x)
            if (image.Pixels[(static_cast<size_t>(y) * image.Width + x) * image.Components] < 22) {   // the tyre
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
    ASSERT_GE(right, left);
    // Both ends are part of the box, hence the + 1. A texel shows 1.875 units wide and 0.234 high,
    // so a wheel 30 texels wide must be 240 high to be round, 56.25 units each way.
    const float wide = (right - left + 1) * 120.0f / 64.0f, high = (top - bottom + 1) * 60.0f / 256.0f;
    EXPECT_NEAR(wide / high, 1.0f, 0.15f) << wide << " x " << high << " units";
}
