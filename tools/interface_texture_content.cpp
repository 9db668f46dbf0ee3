// The interface's own base textures: tex01 (premium-car mark), tex02 (soft glow, also tiled
// over panels), tex04 (the start-up screen's disclaimer plate), tex05 (side shade), tex06 (a
// spare pattern), tex07 (the game's emblem) and tex51 (plain white: boxes, bars and panels are drawn with it).
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/content_builder.h"
#include "tools/picture.h"

namespace {
constexpr Colour kGold = {1.0f, 0.78f, 0.25f, 1.0f};
constexpr Colour kAccent = {0.9f, 0.09f, 0.21f, 1.0f};   // the interface's accent red
constexpr Colour kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kPi = 3.14159265f;

// A five-pointed star, one point straight up.
std::vector<Point> Star(float cx, float cy, float outer, float inner)
{
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const float radius = i % 2 == 0 ? outer : inner;
        const float angle = kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return points;
}

Picture PremiumMark()
{
    Picture p(128, 128);
    p.FillCircle(64, 64, 58, kGold);
    p.Ring(64, 64, 52, 2, WithAlpha(kWhite, 0.6f));
    p.FillPolygon(Star(64, 62, 40, 17), {1.0f, 1.0f, 0.92f, 1.0f});
    return p;
}

Picture SoftGlow()
{
    Picture p(128, 128);
    p.PaintAll([](float x, float y) {
        const float r = std::hypot(x - 64.0f, y - 64.0f) / 64.0f;
        const float glow = r < 1.0f ? (1.0f - r) * (1.0f - r) : 0.0f;
        return Colour{1.0f, 1.0f, 1.0f, glow};
    });
    return p;
}

// The start-up screen's disclaimer plate (drawn 8:1): a row of plain partner marks, each a
// framed plate with a roundel, on a clear ground.
Picture DisclaimerPlate()
{
    Picture p(512, 64);
    const Colour plate = {0.22f, 0.22f, 0.24f, 0.85f};
    const Colour mark = WithAlpha(kWhite, 0.8f);
    for (int i = 0; i < 5; ++i) {
        const float x = 16.0f + i * 98.0f;
        p.FillRoundedRect(x, 10.0f, x + 86.0f, 54.0f, 8.0f, plate);
        p.FrameRect(x + 3.0f, 13.0f, x + 83.0f, 51.0f, 1.5f, mark);
        p.Ring(x + 22.0f, 32.0f, 11.0f, 3.0f, mark);
        p.FillRect(x + 40.0f, 26.0f, x + 76.0f, 30.0f, mark);
        p.FillRect(x + 40.0f, 35.0f, x + 66.0f, 38.0f, WithAlpha(kWhite, 0.5f));
    }
    return p;
}

// Black at the screen's edge (u = 0), clear towards the middle.
Picture SideShade()
{
    Picture p(256, 64);
    p.PaintAll([](float x, float) { return Colour{0.0f, 0.0f, 0.0f, std::pow(1.0f - x / 256.0f, 1.5f)}; });
    return p;
}

Picture FineLines()
{
    Picture p(64, 64, {0.5f, 0.5f, 0.5f, 1.0f});
    for (int line = 0; line < 16; ++line)
        p.FillRect(0.0f, line * 4.0f, 64.0f, line * 4.0f + 1.0f, {0.3f, 0.3f, 0.3f, 1.0f});
    return p;
}

// The red roundel with three slanted stripes: a car's tyre marks through a drift.
Picture Emblem()
{
    Picture p(128, 128);
    p.FillCircle(64, 64, 58, kAccent);
    for (int stripe = -1; stripe <= 1; ++stripe) {
        const float offset = stripe * 18.0f;
        p.Line(40 + offset, 30 - offset * 0.3f, 88 + offset, 98 - offset * 0.3f, 8, kWhite);
    }
    return p;
}

Picture PlainWhite()
{
    return Picture(16, 16, kWhite);
}

struct InterfaceTexture {
    const char* Name;
    std::function<Picture()> Make;
};
} // namespace

bool BuildInterfaceTextureContent(const std::string& baseDir)
{
    const InterfaceTexture textures[] = {
        {"tex01", PremiumMark}, {"tex02", SoftGlow}, {"tex04", DisclaimerPlate}, {"tex05", SideShade},
        {"tex06", FineLines},   {"tex07", Emblem},   {"tex51", PlainWhite},
    };
    for (const InterfaceTexture& texture : textures) {
        const std::string path = baseDir + "/textures/" + texture.Name + ".tga";
        if (!texture.Make().Save(path, 4)) {
            std::fprintf(stderr, "build_content: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
