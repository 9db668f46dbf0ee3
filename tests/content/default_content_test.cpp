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
        EXPECT_LE(texture.Width * texture.Height, 256 * 2048) << path;
    }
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
    for (int t : flag.Meshes[1].TriangleList)
        for (int v : flag.Triangles[t].VertexIndices) {
            lowest = std::min(lowest, flag.Vertices[v].Position[1]);
            highest = std::max(highest, flag.Vertices[v].Position[1]);
        }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 4.25f);
}

} // namespace
