/*
 * Computes square textures pixel by pixel from coordinates, noise and seeds. Each painter hands a
 * shading function to Painted, which calls it with s running across and t running up the picture,
 * since row 0 is the bottom. Cut-out shapes are expressed through alpha alone. AddWorldPictures
 * runs several painters, encodes their results with three or four channels and appends them to the
 * caller's list.
 */
#include "tools/content_pictures.h"

#include <cmath>

#include "tools/content_random.h"

namespace {

constexpr int kOctaves = 4;

// The value at the centre of pixel (x, y) of a picture of the given size, for each painter.
template <typename Shade>
Picture Painted(int size, Shade shade)
{
    Picture picture(size, size);
    // Sampling at pixel centres keeps both coordinates strictly between 0 and 1: at size 64 they
    // run from 0.5/64 to 63.5/64.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) picture.Set(x, y, shade((x + 0.5f) / size, (y + 0.5f) / size));
    return picture;
}

// Noise over s, t in [0, 1) that tiles, about 0..1.
float Fractal(float s, float t, int period, uint32_t seed)
{
    // The coordinates are scaled by the same period that is passed on for wrapping. If the two
    // differed, opposite edges would no longer meet.
    return TileFractal(s * period, t * period, period, kOctaves, seed);
}

Colour Scaled(Colour c, float k)
{
    return {c.R * k, c.G * k, c.B * k, c.A};
}

}  // namespace

Picture MakeNoisePicture(int size, uint32_t seed, Colour dark, Colour light, int features)
{
    return Painted(size, [&](float s, float t) { return Mix(dark, light, Fractal(s, t, features, seed)); });
}

Picture MakeRoadMarkings(int size)
{
    return Painted(size, [](float s, float t) {
        const bool edgeLine = (s > 0.03f && s < 0.06f) || (s > 0.94f && s < 0.97f);
        // Four dashes along t, each an eighth of the picture long with an equal gap. The pattern
        // ends on a gap and restarts on a dash, so it repeats when tiled.
        const bool centreDash = s > 0.49f && s < 0.51f && std::fmod(t * 4, 1.0f) < 0.5f;
        // The paint alone is opaque: between the lines the road's own asphalt shows through.
        if (edgeLine || centreDash)
            return Colour{0.95f, 0.95f, 0.95f};
        const float grey = 0.15f + 0.05f * Fractal(s, t, 8, 77);
        return Colour{grey, grey, grey, 0.0f};
    });
}

Picture MakeStripes(int size, Colour a, Colour b)
{
    return Painted(size, [&](float, float t) { return t < 0.5f ? a : b; });
}

Picture MakeConcrete(int size, uint32_t seed)
{
    return Painted(size, [&](float s, float t) {
        float grey = 0.55f + 0.2f * Fractal(s, t, 8, seed);
        // Grey of about 0.55 to 0.75 drops to about 0.33 to 0.45 here.
        if (t < 0.12f) grey *= 0.6f;   // road grime along the foot
        return Colour{grey, grey, grey * 0.97f};
    });
}

Picture MakeContainer(int size, uint32_t seed, Colour paint)
{
    return Painted(size, [&](float s, float t) {
        // Sixteen whole cosine cycles, so the ribs join up at the side edges. The factor swings
        // between 0.7 and 1.0.
        const float ribs = 0.85f + 0.15f * std::cos(s * 2 * 3.14159265f * 16);
        return Scaled(paint, ribs * (0.8f + 0.2f * Fractal(s, t, 4, seed)));
    });
}

Picture MakeTree(int size, uint32_t seed, Colour leaves)
{
    return Painted(size, [&](float s, float t) {
        const float noise = Fractal(s, t, 6, seed), x = s - 0.5f;
        const float crown = (x * x) / 0.16f + (t - 0.58f) * (t - 0.58f) / 0.17f;   // an upright ellipse
        // The noise moves the outline between 0.75 and 1.25 of the ellipse's value, which makes
        // the crown ragged. Testing it before the trunk lets leaves cover the wood.
        if (crown < 0.75f + 0.5f * noise) return Mix(Scaled(leaves, 0.5f), leaves, noise);
        if (std::fabs(x) < 0.035f && t < 0.4f) return Colour{0.3f, 0.22f, 0.14f};
        // Clear texels keep the leaf colour, so texture filtering at the edge does not blend in a
        // foreign one.
        return WithAlpha(leaves, 0);
    });
}

Picture MakeTreeline(int size, uint32_t seed)
{
    return Painted(size, [&](float s, float t) {
        // Holding the second noise coordinate at 0.5 gives each column a single height, about 0.55
        // to 0.85, so nothing floats above the tops.
        const float top = 0.55f + 0.3f * Fractal(s, 0.5f, 8, seed);
        const float shade = 0.6f + 0.4f * Fractal(s, t, 16, seed + 5);
        return Colour{0.12f * shade, 0.3f * shade, 0.1f * shade, t < top ? 1.0f : 0.0f};
    });
}

Picture MakeHorizon(int size, uint32_t seed)
{
    return Painted(size, [&](float s, float t) {
        const float top = 0.45f + 0.15f * Fractal(s, 0.5f, 8, seed);
        // The sky blends by t itself, not by height above the skyline: just above a top of 0.5 it
        // is already halfway to the second colour.
        return t < top ? Colour{0.15f, 0.3f, 0.12f} : Mix({0.75f, 0.85f, 0.95f}, {0.45f, 0.6f, 0.9f}, t);
    });
}

Picture MakeGrassBlades(int size, uint32_t seed)
{
    ContentRandom random(seed);
    std::vector<float> height(size), shade(size);
    // Height and shade are drawn alternately from one generator, so reordering the draws changes
    // the picture for a given seed.
    for (int x = 0; x < size; ++x) {
        height[x] = random.Uniform(0.35f, 0.95f);
        shade[x] = random.Uniform(0.7f, 1.0f);
    }
    return Painted(size, [&](float s, float t) {
        const int column = std::min(size - 1, static_cast<int>(s * size));
        // Every third column stays clear, leaving pairs of blade columns, each column with its own
        // height.
        const bool blade = column % 3 != 2 && t < height[column];
        const float g = shade[column] * (0.5f + 0.5f * t);
        return Colour{0.25f * g, 0.55f * g, 0.15f * g, blade ? 1.0f : 0.0f};
    });
}

Picture MakeFlag(int size)
{
    return Painted(size, [](float s, float t) {
        // An 8 by 8 chequerboard: cells whose column and row sum is even are red, starting with
        // the bottom left one.
        const bool red = (static_cast<int>(s * 8) + static_cast<int>(t * 8)) % 2 == 0;
        return red ? Colour{0.85f, 0.1f, 0.1f} : Colour{0.95f, 0.95f, 0.95f};
    });
}

void AddWorldPictures(uint32_t seed, std::vector<ContentFile>* files)
{
    const Colour landscapes[5][2] = {{{0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}},
                                     {{0.2f, 0.35f, 0.15f}, {0.45f, 0.6f, 0.3f}},
                                     {{0.35f, 0.3f, 0.2f}, {0.6f, 0.5f, 0.35f}},
                                     {{0.25f, 0.3f, 0.2f}, {0.5f, 0.55f, 0.4f}},
                                     {{0.4f, 0.4f, 0.45f}, {0.8f, 0.8f, 0.85f}}};
    // Seed offsets 0 to 4 serve the landscapes and 11 to 19 the seeded world pictures, so no two
    // share a seed within one call.
    for (int k = 0; k < 5; ++k)
        files->push_back({"landscape0" + std::to_string(k) + ".tga",
                          MakeNoisePicture(128, seed + k, landscapes[k][0], landscapes[k][1], 8).Encode(3)});
    files->push_back({"world00.tga", MakeFlag(64).Encode(3)});
    files->push_back({"world01.tga", MakeNoisePicture(64, seed + 11, {0.5f, 0.5f, 0.55f}, {0.9f, 0.9f, 0.95f}, 4).Encode(3)});
    // Four channels keep the alpha that cuts out the blades and the tree; the opaque pictures are
    // encoded with three.
    files->push_back({"world02.tga", MakeGrassBlades(128, seed + 12).Encode(4)});
    files->push_back({"world03.tga", MakeTree(64, seed + 13, {0.2f, 0.45f, 0.15f}).Encode(4)});
    for (int k = 4; k < 10; ++k)
        files->push_back({"world0" + std::to_string(k) + ".tga",
                          MakeNoisePicture(64, seed + 10 + k, {0.35f, 0.4f, 0.45f}, {0.7f, 0.75f, 0.8f}, 4).Encode(3)});
}
