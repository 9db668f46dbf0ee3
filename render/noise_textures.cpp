/*
 * Fills byte buffers with random RGB texels and uploads them as repeating textures. Each creator
 * has a builder make the texels, binds the new name, sets its filters and passes the buffer to GL,
 * which copies it before the vector goes. The builders draw from GameRand in texel order, so one
 * draw more or less shifts every texel after it.
 */
#include "render/noise_textures.h"

#include <cmath>

#include "foundation/game_random.h"

GLuint NoiseTexture3D = 0;

namespace {
size_t TexelCount3D(int n)
{
    return n > 0 ? static_cast<size_t>(n) * n * n : 0;
}

uint8_t LimitedStep(int value, int previous)
{
    // Holds a value within 64 of the one before: after 10, a draw of 200 becomes 74; after 200, a
    // draw of 5 becomes 136.
    if (value > previous + 64)
        value = previous + 64;
    else if (value < previous - 64)
        value = previous - 64;
    return static_cast<uint8_t>(value);
}

void SetRepeatingFilter(GLenum target, GLint filter)
{
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_REPEAT);
}

void Upload3D(GLuint* name, int n, const std::vector<uint8_t>& texels, GLint filter)
{
    glGenTextures(1, name);
    glBindTexture(GL_TEXTURE_3D, *name);
    SetRepeatingFilter(GL_TEXTURE_3D, filter);
    // Rows are 3n bytes with no padding; at the default alignment of 4, n = 5 would make GL read
    // 16 bytes for each 15-byte row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGB8, n, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
}
} // namespace

std::vector<uint8_t> MakeNoiseTexels3D(int n)
{
    std::vector<uint8_t> texels(TexelCount3D(n) * 3);
    for (size_t i = 0; i < texels.size(); i += 3) {
        const int red = GameRand() % 128;
        // Red runs from 1 to 127, never 0.
        texels[i] = static_cast<uint8_t>(red == 0 ? 1 : red);
        texels[i + 1] = static_cast<uint8_t>(GameRand() % 255);
        texels[i + 2] = static_cast<uint8_t>(GameRand() % 255);
    }
    return texels;
}

std::vector<uint8_t> MakeSmoothNoiseTexels3D(int n)
{
    std::vector<uint8_t> texels(TexelCount3D(n) * 3);
    for (size_t i = 0; i < texels.size(); ++i) {
        const int value = GameRand() % 255;
        // The first texel has no predecessor; i - 3 is the same channel of the texel before,
        // across row ends too.
        texels[i] = i < 3 ? static_cast<uint8_t>(value) : LimitedStep(value, texels[i - 3]);
    }
    return texels;
}

void DirectionNoiseTexel(int a, int b, uint8_t* rgb)
{
    float x = static_cast<float>(a);
    float y = static_cast<float>(b);
    const float length = std::sqrt(x * x + y * y);
    if (length > 0.0f) {
        x /= length;
        y /= length;
    }
    // Draws of 300 and 400 have length 500, giving 0.6 and 0.8, stored as 204 and 229. Two zero
    // draws have no direction and give 127 and 127.
    rgb[0] = static_cast<uint8_t>((x * 0.5f + 0.5f) * 255.0f);
    rgb[1] = static_cast<uint8_t>((y * 0.5f + 0.5f) * 255.0f);
    rgb[2] = 0;
}

std::vector<uint8_t> MakeDirectionNoiseTexels(int n)
{
    const size_t count = n > 0 ? static_cast<size_t>(n) * n : 0;
    std::vector<uint8_t> texels(count * 3);
    for (size_t i = 0; i < texels.size(); i += 3) {
        const int a = GameRand() % 1000;
        const int b = GameRand() % 1000;
        DirectionNoiseTexel(a, b, &texels[i]);
    }
    return texels;
}

bool CreateNoiseTexture3D(GLuint* name, int n)
{
    Upload3D(name, n, MakeNoiseTexels3D(n), GL_NEAREST);
    return true;
}

bool CreateSmoothNoiseTexture3D(GLuint* name, int n)
{
    Upload3D(name, n, MakeSmoothNoiseTexels3D(n), GL_LINEAR);
    return true;
}

void MakeNoiseTexture(GLuint* name, int n)
{
    glGenTextures(1, name);
    const std::vector<uint8_t> texels = MakeDirectionNoiseTexels(n);
    glBindTexture(GL_TEXTURE_2D, *name);
    SetRepeatingFilter(GL_TEXTURE_2D, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
}
