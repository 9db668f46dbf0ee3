#include "tools/content_pictures.h"

#include <algorithm>
#include <cmath>

#include "content/texture.h"
#include "tools/content_random.h"

namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

float Lattice(int x, int y, int period, uint32_t seed)
{
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xFFFF) / 65535.0f;
}

float Smooth(float t)
{
    return t * t * (3 - 2 * t);
}

// Value noise that repeats every period lattice cells, so pictures tile without seams.
float ValueNoise(float x, float y, int period, uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - x0), fy = Smooth(y - y0);
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Four octaves over u, v in [0, 1), tiling; about 0..1.
float Fractal(float u, float v, int period, uint32_t seed)
{
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * ValueNoise(u * period, v * period, period, seed + octave * 101u);
        total += amplitude;
        amplitude *= 0.5f;
        period *= 2;
    }
    return sum / total;
}

uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Colour Mix(Colour a, Colour b, float t)
{
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

Picture Blank(int size, int components)
{
    Picture picture;
    picture.Width = picture.Height = size;
    picture.Components = components;
    picture.Pixels.assign(static_cast<size_t>(size) * size * components, 0);
    return picture;
}

void SetPixel(Picture& picture, int x, int y, Colour colour, float alpha = 1.0f)
{
    uint8_t* p = &picture.Pixels[(static_cast<size_t>(y) * picture.Width + x) * picture.Components];
    p[0] = Byte(colour.R);
    p[1] = Byte(colour.G);
    p[2] = Byte(colour.B);
    if (picture.Components == 4) p[3] = Byte(alpha);
}

float U(const Picture& picture, int x)
{
    return (x + 0.5f) / picture.Width;
}

float V(const Picture& picture, int y)
{
    return (y + 0.5f) / picture.Height;
}

}  // namespace

Picture MakeNoisePicture(int size, uint32_t seed, Colour dark, Colour light, float features)
{
    Picture picture = Blank(size, 3);
    const int period = std::max(1, static_cast<int>(features));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) SetPixel(picture, x, y, Mix(dark, light, Fractal(U(picture, x), V(picture, y), period, seed)));
    return picture;
}

Picture MakeRoadMarkings(int size)
{
    Picture picture = Blank(size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float s = U(picture, x), t = V(picture, y);
            const bool edgeLine = (s > 0.03f && s < 0.06f) || (s > 0.94f && s < 0.97f);
            const bool centreDash = s > 0.49f && s < 0.51f && std::fmod(t * 4, 1.0f) < 0.5f;
            const float grey = edgeLine || centreDash ? 0.95f : 0.15f + 0.05f * Fractal(s, t, 8, 77);
            SetPixel(picture, x, y, {grey, grey, grey});
        }
    return picture;
}

Picture MakeStripes(int size, Colour a, Colour b)
{
    Picture picture = Blank(size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) SetPixel(picture, x, y, V(picture, y) < 0.5f ? a : b);
    return picture;
}

Picture MakeConcrete(int size, uint32_t seed)
{
    Picture picture = Blank(size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float t = V(picture, y);
            float grey = 0.55f + 0.2f * Fractal(U(picture, x), t, 8, seed);
            if (t < 0.12f) grey *= 0.6f;   // road grime along the foot
            SetPixel(picture, x, y, {grey, grey, grey * 0.97f});
        }
    return picture;
}

Picture MakeContainer(int size, uint32_t seed, Colour paint)
{
    Picture picture = Blank(size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float s = U(picture, x);
            const float ribs = 0.85f + 0.15f * std::cos(s * 2 * 3.14159265f * 16);
            const float rust = 0.8f + 0.2f * Fractal(s, V(picture, y), 4, seed);
            SetPixel(picture, x, y, {paint.R * ribs * rust, paint.G * ribs * rust, paint.B * ribs * rust});
        }
    return picture;
}

Picture MakeTree(int size, uint32_t seed, Colour leaves)
{
    Picture picture = Blank(size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float s = U(picture, x) - 0.5f, t = V(picture, y);
            const float noise = Fractal(U(picture, x), t, 6, seed);
            const float crown = (s * s) / 0.16f + (t - 0.58f) * (t - 0.58f) / 0.17f;   // an upright ellipse
            if (crown < 0.75f + 0.5f * noise) {
                SetPixel(picture, x, y, Mix({leaves.R * 0.5f, leaves.G * 0.5f, leaves.B * 0.5f}, leaves, noise), 1.0f);
            } else if (std::fabs(s) < 0.035f && t < 0.4f) {
                SetPixel(picture, x, y, {0.3f, 0.22f, 0.14f}, 1.0f);
            } else {
                SetPixel(picture, x, y, leaves, 0.0f);
            }
        }
    return picture;
}

Picture MakeTreeline(int size, uint32_t seed)
{
    Picture picture = Blank(size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float s = U(picture, x), t = V(picture, y);
            const float top = 0.55f + 0.3f * Fractal(s, 0.5f, 8, seed);
            const float shade = 0.6f + 0.4f * Fractal(s, t, 16, seed + 5);
            SetPixel(picture, x, y, {0.12f * shade, 0.3f * shade, 0.1f * shade}, t < top ? 1.0f : 0.0f);
        }
    return picture;
}

Picture MakeHorizon(int size, uint32_t seed)
{
    Picture picture = Blank(size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float t = V(picture, y);
            const float top = 0.45f + 0.15f * Fractal(U(picture, x), 0.5f, 8, seed);
            SetPixel(picture, x, y, t < top ? Colour{0.15f, 0.3f, 0.12f} : Mix({0.75f, 0.85f, 0.95f}, {0.45f, 0.6f, 0.9f}, t));
        }
    return picture;
}

Picture MakeGrassBlades(int size, uint32_t seed)
{
    Picture picture = Blank(size, 4);
    ContentRandom random(seed);
    std::vector<float> height(size), shade(size);
    for (int x = 0; x < size; ++x) {
        height[x] = random.Uniform(0.35f, 0.95f);
        shade[x] = random.Uniform(0.7f, 1.0f);
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float t = V(picture, y);
            const bool blade = (x % 3 != 2) && t < height[x];
            const float g = shade[x] * (0.5f + 0.5f * t);
            SetPixel(picture, x, y, {0.25f * g, 0.55f * g, 0.15f * g}, blade ? 1.0f : 0.0f);
        }
    return picture;
}

Picture MakeFlag(int size)
{
    Picture picture = Blank(size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool red = ((x * 8 / size) + (y * 8 / size)) % 2 == 0;
            SetPixel(picture, x, y, red ? Colour{0.85f, 0.1f, 0.1f} : Colour{0.95f, 0.95f, 0.95f});
        }
    return picture;
}

std::vector<uint8_t> EncodePicture(const Picture& picture)
{
    return EncodeTga(picture.Width, picture.Height, picture.Components, picture.Pixels.data());
}

void AddWorldPictures(uint32_t seed, std::vector<std::pair<std::string, std::vector<uint8_t>>>* files)
{
    const Colour landscapes[5][2] = {{{0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}},
                                     {{0.2f, 0.35f, 0.15f}, {0.45f, 0.6f, 0.3f}},
                                     {{0.35f, 0.3f, 0.2f}, {0.6f, 0.5f, 0.35f}},
                                     {{0.25f, 0.3f, 0.2f}, {0.5f, 0.55f, 0.4f}},
                                     {{0.4f, 0.4f, 0.45f}, {0.8f, 0.8f, 0.85f}}};
    for (int k = 0; k < 5; ++k)
        files->push_back({"landscape0" + std::to_string(k) + ".tga",
                          EncodePicture(MakeNoisePicture(128, seed + k, landscapes[k][0], landscapes[k][1], 8))});
    files->push_back({"world00.tga", EncodePicture(MakeFlag(64))});
    files->push_back({"world01.tga", EncodePicture(MakeNoisePicture(64, seed + 11, {0.5f, 0.5f, 0.55f}, {0.9f, 0.9f, 0.95f}, 4))});
    files->push_back({"world02.tga", EncodePicture(MakeGrassBlades(128, seed + 12))});
    files->push_back({"world03.tga", EncodePicture(MakeTree(64, seed + 13, {0.2f, 0.45f, 0.15f}))});
    for (int k = 4; k < 10; ++k)
        files->push_back({"world0" + std::to_string(k) + ".tga",
                          EncodePicture(MakeNoisePicture(64, seed + 10 + k, {0.35f, 0.4f, 0.45f}, {0.7f, 0.75f, 0.8f}, 4))});
}
