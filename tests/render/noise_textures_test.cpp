/*
 * Checks the noise texel makers on plain byte arrays, then the texture creator through a live GL
 * context. The random makers are seeded first and judged by range or step size, while direction
 * texels are compared with exact bytes.
 */
#include <GL/glew.h>
#include <cstdlib>

#include "foundation/game_random.h"
#include "render/noise_textures.h"
#include "tests/support/gl_test.h"

TEST(NoiseTextures, NoiseTexelsStayInTheirRanges)
{
    SeedGameRandom(7);
    const std::vector<uint8_t> texels = MakeNoiseTexels3D(kNoiseTextureEdge);
    ASSERT_EQ(texels.size(), static_cast<size_t>(64 * 64 * 64 * 3));
    int highestRed = 0;
    for (size_t i = 0; i < texels.size(); i += 3) {
        ASSERT_GE(texels[i], 1);
        ASSERT_LE(texels[i], 127);
        ASSERT_LE(texels[i + 1], 254);
        ASSERT_LE(texels[i + 2], 254);
        highestRed = std::max<int>(highestRed, texels[i]);
    }
    // The loop only bounds red; this also needs at least one of the 262144 texels to reach 127.
    EXPECT_EQ(highestRed, 127);
}

TEST(NoiseTextures, SmoothTexelsStepAtMostSixtyFour)
{
    SeedGameRandom(11);
    const int n = 8;
    const std::vector<uint8_t> texels = MakeSmoothNoiseTexels3D(n);
    ASSERT_EQ(texels.size(), static_cast<size_t>(n * n * n * 3));
    // Three bytes back is the same channel of the previous texel, so with n = 8 texel 8, which
    // starts a row, is compared with texel 7.
    for (size_t i = 3; i < texels.size(); ++i)
        ASSERT_LE(std::abs(texels[i] - texels[i - 3]), 64) << "byte " << i;   // across rows and slices too
}

TEST(NoiseTextures, DirectionTexelsMapUnitVectors)
{
    uint8_t rgb[3] = {};
    // A zero vector has no length to divide by; red and green must still land on the midpoint,
    // 127.5 cut to 127.
    DirectionNoiseTexel(0, 0, rgb);
    EXPECT_EQ(rgb[0], 127);
    EXPECT_EQ(rgb[1], 127);
    EXPECT_EQ(rgb[2], 0);
    DirectionNoiseTexel(999, 0, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 127);
    // Length 500 gives 0.6 and 0.8; green becomes 0.9 * 255 = 229.5, cut to 229.
    DirectionNoiseTexel(300, 400, rgb);
    EXPECT_EQ(rgb[0], static_cast<uint8_t>((0.6f * 0.5f + 0.5f) * 255.0f));
    EXPECT_EQ(rgb[1], static_cast<uint8_t>((0.8f * 0.5f + 0.5f) * 255.0f));
}

using NoiseTexturesGl = GlTest;

TEST_F(NoiseTexturesGl, NoiseTextureIsANearestRepeatingCube)
{
    GLuint texture = 0;
    ASSERT_TRUE(CreateNoiseTexture3D(&texture, kNoiseTextureEdge));
    ASSERT_NE(texture, 0u);
    glBindTexture(GL_TEXTURE_3D, texture);
    GLint depth = 0, format = 0, filter = 0, wrap = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &depth);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, &wrap);
    EXPECT_EQ(depth, 64);
    EXPECT_EQ(format, GL_RGB8);
    // GL's default minifying filter needs mipmaps, so this must have been set explicitly.
    EXPECT_EQ(filter, GL_NEAREST);
    EXPECT_EQ(wrap, GL_REPEAT);
    glBindTexture(GL_TEXTURE_3D, 0);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
