// The scene and interface pictures base/textures/tex09 … tex70 that the start-up loads.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "tools/content_builder.h"
#include "tools/picture.h"
#include "tools/track_layout.h"
#include "tools/vinyl_pictures.h"

namespace {

constexpr float kPi = 3.14159265f;
const Colour kClear{0, 0, 0, 0};
const Colour kWhite{1, 1, 1, 1};
const Colour kBlack{0, 0, 0, 1};

float Clamp01(float v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// A soft round falloff: 1 at the centre, 0 at radius.
float Falloff(float x, float y, float cx, float cy, float radius)
{
    const float d = std::hypot(x - cx, y - cy) / radius;
    return Clamp01(1 - d);
}

// Rubber laid down by a sliding tyre: across the mark (s) streaks of tread, darkest in the
// middle; along it (t) the same, so consecutive segments join.
Picture TyreMark()
{
    Picture p(64, 64);
    p.PaintAll([](float x, float) {
        const float s = x / 64;
        const float edge = Clamp01(std::sin(s * kPi) * 1.6f);
        const float tread = 0.55f + 0.45f * TileNoise(x / 4, 0, 16, 9);
        return Colour{0.06f, 0.06f, 0.06f, edge * tread * 0.85f};
    });
    return p;
}

Picture SmokePuff()
{
    Picture p(128, 128);
    p.PaintAll([](float x, float y) {
        const float body = Falloff(x, y, 64, 64, 62);
        const float lumps = 0.55f + 0.45f * TileFractal(x / 16, y / 16, 8, 3, 21);
        const float a = Clamp01(std::sqrt(body) * body * lumps * 1.4f);
        const float shade = 0.82f + 0.18f * lumps;
        return Colour{shade, shade, shade, a};
    });
    return p;
}

// The card icons as they are seen: 120 x 60 units on the modification hub's cards, drawn here at
// 256 x 128 pixels.
Picture SpannerIcon()
{
    Picture p(256, 128, {0.12f, 0.12f, 0.13f, 1});
    const Colour metal{0.85f, 0.85f, 0.85f, 1}, dark{0.12f, 0.12f, 0.13f, 1};
    p.Line(70, 64, 200, 64, 18, metal);
    p.FillCircle(64, 64, 30, metal);
    p.FillRect(30, 56, 70, 72, dark);       // the open jaw
    p.FillCircle(204, 64, 16, metal);
    p.FillCircle(204, 64, 7, dark);         // the ring end
    return p;
}

Picture WheelIcon()
{
    Picture p(256, 128, {0.12f, 0.12f, 0.13f, 1});
    const Colour tyre{0.06f, 0.06f, 0.06f, 1}, rim{0.85f, 0.85f, 0.85f, 1};
    p.FillCircle(128, 64, 54, tyre);
    p.Ring(128, 64, 36, 5, rim);
    for (int i = 0; i < 5; ++i) {
        const float a = kPi / 2 + 2 * kPi * i / 5;
        p.Line(128, 64, 128 + 34 * std::cos(a), 64 + 34 * std::sin(a), 6, rim);
    }
    p.FillCircle(128, 64, 9, rim);
    return p;
}

// The cockpit map holds each card icon in a strip 64 texels wide and 256 high, which the card
// shows on 120 x 60 units: paint the icon squeezed eight to one so that it shows undistorted.
void PaintStretchedIcon(Picture* map, int left, const Picture& icon)
{
    const int across = icon.Width() / 64;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 64; ++x) {
            const int iy = y * icon.Height() / 256;
            Colour sum{0, 0, 0, 0};
            for (int i = 0; i < across; ++i) {
                const Colour c = icon.At(x * across + i, iy);
                sum = {sum.R + c.R / across, sum.G + c.G / across, sum.B + c.B / across, sum.A + c.A / across};
            }
            map->Set(left + x, y, sum);
        }
}

// The cockpit's colour map: dashboard plastic, the instrument panel, the wheel's leather and
// the glass tint side by side in the left three quarters; two wide icons in the last quarter.
Picture CockpitColourMap()
{
    Picture p(512, 256);
    p.Paint(0, 0, 128, 256, [](float x, float y) {
        const float grain = 0.85f + 0.15f * TileFractal(x / 8, y / 8, 16, 3, 31);
        return Colour{0.13f * grain, 0.13f * grain, 0.14f * grain, 1};
    });
    p.FillRect(128, 0, 256, 256, {0.05f, 0.05f, 0.06f, 1});
    for (int i = 0; i < 2; ++i) {   // rev counter and speedometer
        const float cx = 160 + 64 * i, cy = 128;
        p.FillCircle(cx, cy, 28, {0.02f, 0.02f, 0.02f, 1});
        p.Ring(cx, cy, 27, 2, {0.7f, 0.7f, 0.7f, 1});
        for (int t = 0; t <= 10; ++t) {
            const float a = (225 - 27 * t) * kPi / 180;
            p.Line(cx + 20 * std::cos(a), cy + 20 * std::sin(a), cx + 25 * std::cos(a), cy + 25 * std::sin(a), 1.5f,
                   t >= 8 && i == 0 ? Colour{0.9f, 0.1f, 0.1f, 1} : Colour{0.9f, 0.9f, 0.9f, 1});
        }
        p.Line(cx, cy, cx + 18 * std::cos(200 * kPi / 180), cy + 18 * std::sin(200 * kPi / 180), 2, {1, 0.4f, 0.1f, 1});
    }
    p.Paint(256, 0, 320, 256, [](float x, float y) {
        const float stitch = std::fmod(y, 8.0f) < 1.0f && std::fabs(x - 288) < 20 ? 0.06f : 0.0f;
        const float grain = 0.9f + 0.1f * TileNoise(x / 3, y / 3, 64, 41);
        return Colour{0.05f * grain + stitch, 0.05f * grain + stitch, 0.05f * grain + stitch, 1};
    });
    p.Paint(320, 0, 384, 256, [](float, float y) {
        const float t = y / 256;
        return Colour{0.55f + 0.1f * t, 0.62f + 0.1f * t, 0.66f + 0.1f * t, 1};
    });
    PaintStretchedIcon(&p, 384, SpannerIcon());
    PaintStretchedIcon(&p, 448, WheelIcon());
    return p;
}

// What the cockpit's surfaces reflect and let through, in the same places as its colour map:
// the interior dull and opaque, the glass bright and mostly clear.
Picture CockpitSurfaceMap()
{
    Picture p(512, 256, {0.15f, 0.15f, 0.15f, 1});
    p.FillRect(128, 0, 256, 256, {0.35f, 0.35f, 0.35f, 1});
    // Set, not blended: the glass keeps its own low alpha over the opaque ground.
    for (int y = 0; y < 256; ++y)
        for (int x = 320; x < 384; ++x)
            p.Set(x, y, {0.8f, 0.8f, 0.8f, 0.3f});
    return p;
}

Picture SteeringWheel()
{
    Picture p(256, 256);
    const Colour rim{0.08f, 0.08f, 0.08f, 1}, metal{0.55f, 0.56f, 0.58f, 1};
    p.Ring(128, 128, 100, 22, rim);
    p.Ring(128, 128, 108, 3, {0.25f, 0.25f, 0.25f, 1});
    p.FillRect(124, 222, 132, 238, {0.9f, 0.1f, 0.1f, 1});   // the centre mark at the top
    p.Line(40, 128, 216, 128, 18, metal);
    p.Line(128, 128, 128, 30, 22, metal);
    p.FillCircle(128, 128, 34, rim);
    p.Ring(128, 128, 30, 3, metal);
    return p;
}

Picture DotPair()
{
    Picture p(128, 64);
    p.PaintAll([](float x, float y) {
        if (x < 64) {
            const float a = Falloff(x, y, 32, 32, 22);
            return Colour{0.7f, 0.7f, 0.7f, Clamp01(a * 3)};
        }
        const float core = Falloff(x, y, 96, 32, 20), glow = Falloff(x, y, 96, 32, 31);
        return Colour{1, 1, 1, Clamp01(core * 3 + glow * glow)};
    });
    return p;
}

// A haze band for the walls around the horizon: dense at the ground, gone at the top.
Picture HorizonHaze()
{
    Picture p(256, 256);
    p.PaintAll([](float x, float y) {
        const float t = y / 256;
        const float wisps = 0.85f + 0.15f * TileFractal(x / 32, y / 32, 8, 3, 51);
        return Colour{0.8f, 0.84f, 0.9f, Clamp01((1 - t) * (1 - t) * wisps)};
    });
    return p;
}

Picture ClassBadge()
{
    Picture p(256, 64);
    p.FillRoundedRect(2, 4, 254, 60, 12, {0.1f, 0.1f, 0.12f, 0.85f});
    p.FillRoundedRect(6, 8, 60, 56, 9, {0.95f, 0.95f, 0.95f, 1});
    p.Paint(0, 34, 256, 60, [](float, float y) { return Colour{1, 1, 1, 0.12f * (y - 34) / 26}; });
    return p;
}

Picture StartLight()
{
    Picture p(128, 128);
    p.PaintAll([](float x, float y) {
        const float lamp = std::hypot(x - 64, y - 64) < 40 ? 1.0f : 0.0f;
        const float glow = Falloff(x, y, 64, 64, 62);
        const float hot = Falloff(x, y, 56, 72, 24);
        const float v = Clamp01(0.75f + hot);
        return Colour{v, v, v, Clamp01(lamp + glow * glow * 0.8f)};
    });
    p.Ring(64, 64, 40, 3, {0.25f, 0.25f, 0.25f, 1});
    return p;
}

// 32 racer pictures side by side: a helmet in its own colours on a round badge.
Picture Avatars()
{
    Picture p(1024, 32);
    for (int i = 0; i < 32; ++i) {
        const float cx = 32.0f * i + 16;
        const float hue = i / 32.0f * 2 * kPi;
        const Colour back{0.35f + 0.3f * std::cos(hue), 0.35f + 0.3f * std::cos(hue + 2.1f), 0.35f + 0.3f * std::cos(hue + 4.2f), 1};
        const Colour shell{0.5f + 0.45f * std::cos(hue * 3 + 1), 0.5f + 0.45f * std::cos(hue * 3 + 3), 0.5f + 0.45f * std::cos(hue * 3 + 5), 1};
        p.FillRect(32.0f * i, 0, 32.0f * i + 32, 32, {0.1f, 0.1f, 0.12f, 1});
        p.FillCircle(cx, 16, 15, back);
        p.FillCircle(cx, 15, 10, shell);
        p.FillRect(cx - 10, 6, cx + 10, 15, shell);
        p.FillRoundedRect(cx - 2, 11, cx + 10, 17, 2, {0.1f, 0.1f, 0.1f, 1});   // the visor
        if (i % 3 == 0)
            p.Line(cx - 10, 20, cx + 8, 20, 2, kWhite);
        if (i % 4 == 1)
            p.Line(cx - 3, 25, cx - 3, 7, 2.5f, {0.9f, 0.1f, 0.1f, 1});
    }
    return p;
}

Picture Reticle()
{
    Picture p(128, 128);
    p.Ring(64, 64, 40, 2, kWhite);
    p.Ring(64, 64, 58, 1, WithAlpha(kWhite, 0.5f));
    for (int i = 0; i < 4; ++i) {
        const float a = i * kPi / 2, c = std::cos(a), s = std::sin(a);
        p.Line(64 + 30 * c, 64 + 30 * s, 64 + 50 * c, 64 + 50 * s, 2, kWhite);
    }
    p.FillCircle(64, 64, 3, kWhite);
    return p;
}

// Achievement icons, one per quarter: speed, score, markers, duration.
Picture TaskIcons()
{
    Picture p(256, 64);
    const Colour c{0.95f, 0.95f, 0.95f, 1};
    p.Arc(32, 24, 22, 5, 0, 180, c);   // a speedometer with its needle up high
    p.Line(32, 24, 46, 40, 3, {0.9f, 0.15f, 0.2f, 1});
    p.FillCircle(32, 24, 4, c);
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi / 2 + kPi * i / 5, r = i % 2 ? 10.0f : 24.0f;
        star.push_back({96 + r * std::cos(a), 32 + r * std::sin(a)});
    }
    p.FillPolygon(star, c);
    p.Line(146, 8, 146, 56, 3, c);   // a marker flag
    p.FillPolygon({{148, 56}, {180, 48}, {148, 38}}, {0.9f, 0.15f, 0.2f, 1});
    p.FillCircle(160, 14, 6, c);
    p.Ring(224, 30, 20, 4, c);       // a stopwatch
    p.FillRect(220, 50, 228, 58, c);
    p.Line(224, 30, 224, 44, 3, c);
    p.Line(224, 30, 234, 24, 3, c);
    return p;
}

// A default track's own centreline fitted into a preview row, seen from above; a spare row
// (or a track without a layout) gets a plain closed loop.
std::vector<Point> PreviewLine(int row, float cx, float cy)
{
    TrackLayout layout;
    std::vector<Point> line;
    if (row < kDefaultTrackCount && GenerateTrackLayout(row, &layout) && !layout.Samples.empty()) {
        float x0 = layout.Samples[0].X, x1 = x0, z0 = layout.Samples[0].Z, z1 = z0;
        for (const LayoutSample& sample : layout.Samples) {
            x0 = std::min(x0, sample.X), x1 = std::max(x1, sample.X);
            z0 = std::min(z0, sample.Z), z1 = std::max(z1, sample.Z);
        }
        const float scale = std::min(220.0f / std::max(x1 - x0, 1.0f), 100.0f / std::max(z1 - z0, 1.0f));
        const float mx = (x0 + x1) / 2, mz = (z0 + z1) / 2;
        for (const LayoutSample& sample : layout.Samples)
            line.push_back({cx + (sample.X - mx) * scale, cy + (sample.Z - mz) * scale});
        line.push_back(line.front());
        return line;
    }
    for (int i = 0; i <= 96; ++i) {
        const float t = i / 96.0f * 2 * kPi;
        line.push_back({cx + 100 * std::cos(t), cy + 48 * std::sin(t)});
    }
    return line;
}

// Track previews stacked from the bottom, each twice as wide as high: the track's circuit seen
// from above.
Picture TrackPreviews()
{
    Picture p(256, 2048);
    for (int row = 0; row < 16; ++row) {
        const float y0 = 128.0f * row, cx = 128, cy = y0 + 64;
        p.Paint(0, y0, 256, y0 + 128, [&](float x, float y) {
            const float n = TileFractal(x / 24, y / 24, 64, 3, 600u + row);
            return Colour{0.16f + 0.08f * n, 0.32f + 0.12f * n, 0.14f + 0.06f * n, 1};
        });
        const std::vector<Point> line = PreviewLine(row, cx, cy);
        for (size_t i = 1; i < line.size(); ++i)
            p.Line(line[i - 1].X, line[i - 1].Y, line[i].X, line[i].Y, 9, {0.85f, 0.85f, 0.8f, 1});
        for (size_t i = 1; i < line.size(); ++i)
            p.Line(line[i - 1].X, line[i - 1].Y, line[i].X, line[i].Y, 6, {0.22f, 0.22f, 0.24f, 1});
        p.Line(line[0].X - 6, line[0].Y, line[0].X + 6, line[0].Y, 3, kWhite);   // the start line
    }
    return p;
}

Picture SunSprite()
{
    Picture p(128, 128);
    p.PaintAll([](float x, float y) {
        const float d = std::hypot(x - 64, y - 64) / 64;
        const float core = d < 0.18f ? 1.0f : 0.0f;
        const float glow = Clamp01(1 - d);
        const float rays = 0.8f + 0.2f * std::cos(12 * std::atan2(y - 64, x - 64));
        return Colour{1, 0.97f, 0.9f, Clamp01(core + glow * glow * glow * rays)};
    });
    return p;
}

Picture MeterBar()
{
    Picture p(256, 32);
    p.FillRoundedRect(1, 2, 255, 30, 12, {0.9f, 0.9f, 0.9f, 1});
    p.Paint(0, 16, 256, 30, [](float, float y) { return Colour{1, 1, 1, 0.35f * (y - 16) / 14}; });
    for (int i = 1; i < 10; ++i)
        p.Line(25.6f * i, 4, 25.6f * i, 28, 1, {0.5f, 0.5f, 0.5f, 0.5f});
    return p;
}

// The band around the showroom's rings: bright lines, fading toward top and bottom, broken
// into dashes around the ring.
Picture RingBand()
{
    Picture p(256, 64);
    p.PaintAll([](float x, float y) {
        const float t = y / 64;
        const float line = std::pow(std::fabs(std::sin(t * kPi * 3)), 8.0f);
        const float fade = std::sin(t * kPi);
        const float dash = std::fmod(x, 32.0f) < 24 ? 1.0f : 0.35f;
        return Colour{1, 1, 1, Clamp01(line * fade * dash + 0.08f * fade)};
    });
    return p;
}

// The PICTURES atlas is also the race HUD's bottom picture, drawn there nearly twice as large as
// a 256-pixel atlas, so it gets twice the pixels.
Picture VinylAtlas(int category)
{
    const int cell = category == kHudPictureVinylCategory ? 64 : 32;
    const int size = 8 * cell;
    Picture p(size, size);
    for (int n = 0; n <= VinylLastPicture(category); ++n) {
        const int column = n % 8, row = n / 8;   // rows read from the top
        PaintVinylPicture(&p, category, n, static_cast<float>(cell * column), static_cast<float>(size - cell * (row + 1)),
                          static_cast<float>(cell));
    }
    return p;
}

Picture ComboBox()
{
    Picture p(128, 64);
    p.FrameRect(12, 12, 52, 52, 4, kWhite);
    p.FillRect(76, 12, 116, 52, kWhite);
    p.FrameRect(76, 12, 116, 52, 4, {0.6f, 0.6f, 0.6f, 1});
    return p;
}

// Skies: u runs around the dome, v from below the horizon (0) to the zenith (1).
Picture Sky(const Colour& horizon, const Colour& zenith, const Colour& clouds, float cover, uint32_t seed)
{
    Picture p(256, 256);
    p.PaintAll([&](float x, float y) {
        const float v = y / 256;
        const float height = Clamp01((v - 0.1f) / 0.9f);
        Colour sky = Mix(horizon, zenith, std::pow(height, 0.6f));
        const float n = TileFractal(x / 32, y / 24, 8, 4, seed);
        const float amount = Clamp01((n - (1 - cover)) * 3) * Clamp01(height * 4) * (1 - height * 0.6f);
        sky = Mix(sky, clouds, amount);
        return Colour{sky.R, sky.G, sky.B, 1};
    });
    return p;
}

// Panels of the 3D boxes: white with a soft brushed grain.
Picture PanelFinish()
{
    Picture p(256, 256);
    p.PaintAll([](float x, float y) {
        const float brush = 0.9f + 0.1f * TileNoise(x / 2, y / 32, 128, 61);
        const float edge = Clamp01(std::min({x, y, 256 - x, 256 - y}) / 24);
        return Colour{brush, brush, brush, 0.85f + 0.15f * edge};
    });
    return p;
}

// The graphics page's preview: a road through hills under a sky.
Picture GraphicsPreview()
{
    Picture p(256, 128);
    p.PaintAll([](float x, float y) {
        const float t = y / 128;
        const float hills = 52 + 10 * std::sin(x / 30) + 6 * std::sin(x / 11 + 1);
        if (y > hills)
            return Mix({0.75f, 0.85f, 0.95f, 1}, {0.25f, 0.45f, 0.8f, 1}, t);
        const float n = TileFractal(x / 16, y / 16, 16, 3, 71);
        return Colour{0.2f + 0.1f * n, 0.42f + 0.12f * n, 0.18f, 1};
    });
    p.FillPolygon({{96, 0}, {160, 0}, {134, 52}, {126, 52}}, {0.25f, 0.25f, 0.27f, 1});
    for (int i = 0; i < 5; ++i)
        p.Line(128, 4.0f + 10 * i, 128, 8.0f + 10 * i, 1.5f - 0.2f * i, kWhite);
    return p;
}

// Menu pictures, square rows from the bottom: row p a picture, row p + 1 its glint layer.
void MenuPicture(Picture* p, int row)
{
    const float y0 = 128.0f * row;
    const Colour ink{0.95f, 0.95f, 0.95f, 1}, accent{0.9f, 0.09f, 0.21f, 1};
    p->Paint(0, y0, 128, y0 + 128, [&](float x, float y) {
        const float t = (y - y0) / 128;
        const float n = TileFractal(x / 16, y / 16, 64, 2, 800u + row);
        const float v = 0.12f + 0.1f * t + 0.04f * n;
        return Colour{v, v, v * 1.1f, 1};
    });
    switch (row) {
    case 0:   // competitions and practice: a chequered flag
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 4; ++j)
                p->FillRect(34.0f + 10 * i, y0 + 60 + 10 * j, 44.0f + 10 * i, y0 + 70 + 10 * j, (i + j) % 2 ? kBlack : ink);
        p->Line(34, y0 + 20, 34, y0 + 100, 4, ink);
        break;
    case 2:   // modification and design: a spanner across a spray can
        p->FillRoundedRect(60, y0 + 24, 88, y0 + 84, 6, accent);
        p->FillRect(68, y0 + 84, 80, y0 + 96, ink);
        p->Line(28, y0 + 30, 86, y0 + 100, 9, ink);
        p->Ring(26, y0 + 27, 10, 6, ink);
        break;
    case 4:   // search online competitions: a globe under a magnifying glass
        p->Ring(58, y0 + 68, 30, 5, ink);
        p->Line(28, y0 + 68, 88, y0 + 68, 3, ink);
        p->Line(58, y0 + 38, 58, y0 + 98, 3, ink);
        p->Arc(58, y0 + 68, 18, 3, 90, 270, ink);
        p->Arc(58, y0 + 68, 18, 3, -90, 90, ink);
        p->Ring(84, y0 + 42, 14, 4, accent);
        p->Line(94, y0 + 32, 108, y0 + 18, 6, accent);
        break;
    case 6:   // ghost cars match: a car outline, doubled and faded
        for (int k = 1; k >= 0; --k) {
            const float dx = 10.0f * k;
            const Colour c = WithAlpha(ink, k ? 0.35f : 1.0f);
            p->FillRoundedRect(22 + dx, y0 + 48, 106 + dx, y0 + 66, 6, c);
            p->FillPolygon({{40 + dx, y0 + 66}, {52 + dx, y0 + 82}, {82 + dx, y0 + 82}, {94 + dx, y0 + 66}}, c);
            p->FillCircle(40 + dx, y0 + 46, 9, {0.1f, 0.1f, 0.1f, 1});
            p->FillCircle(88 + dx, y0 + 46, 9, {0.1f, 0.1f, 0.1f, 1});
        }
        break;
    case 8:   // friends meetings: two drivers side by side, one in the accent colour
        for (int k = 0; k < 2; ++k) {
            const float cx = 46.0f + 36.0f * k;
            const Colour c = k ? accent : ink;
            p->FillCircle(cx, y0 + 84, 12, c);
            p->FillRoundedRect(cx - 18, y0 + 30, cx + 18, y0 + 68, 10, c);
        }
        break;
    default: break;
    }
}

void MenuGlint(Picture* p, int row)
{
    const float y0 = 128.0f * row;
    p->Paint(0, y0, 128, y0 + 128, [&](float x, float y) {
        const float d = std::fabs((x - 64) + (y - y0 - 64)) / 1.414f;
        const float v = Clamp01(1 - d / 18) * 0.8f;
        return Colour{v, v, v, 1};
    });
}

Picture MenuPictures()
{
    Picture p(128, 2048);
    for (int row = 0; row < 16; ++row) {
        if (row < 10 && row % 2 == 1)
            MenuGlint(&p, row);
        else
            MenuPicture(&p, row);
    }
    return p;
}

// Upgrade badges: 8 columns; pictures in the upper half, the tinted layer under each in the
// lower half.
void BadgePicture(Picture* p, int column, float x, float y)
{
    const Colour ink{0.92f, 0.92f, 0.92f, 1}, dark{0.3f, 0.3f, 0.32f, 1};
    const float cx = x + 32, cy = y + 32;
    switch (column) {
    case 0:   // engine: a piston and its rod
        p->FillRoundedRect(cx - 14, cy + 2, cx + 14, cy + 22, 3, ink);
        p->Line(cx, cy + 4, cx, cy - 18, 6, ink);
        p->FillCircle(cx, cy - 20, 6, dark);
        break;
    case 1:   // suspension: a coil spring
        for (int i = 0; i < 5; ++i)
            p->Line(cx - 12, cy - 20 + 8.0f * i, cx + 12, cy - 16 + 8.0f * i, 4, ink);
        p->Line(cx, cy - 24, cx, cy + 24, 2, dark);
        break;
    case 2:   // steering: a wheel
        p->Ring(cx, cy, 20, 5, ink);
        p->Line(cx - 20, cy, cx + 20, cy, 4, ink);
        p->Line(cx, cy, cx, cy - 20, 4, ink);
        break;
    case 3: {  // clutch and transmission: a gear
        std::vector<Point> gear;
        for (int i = 0; i < 24; ++i) {
            const float a = 2 * kPi * i / 24, r = (i / 2) % 2 ? 16.0f : 22.0f;
            gear.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        p->FillPolygon(gear, ink);
        p->FillCircle(cx, cy, 7, dark);
        break;
    }
    case 4:   // body stiffness: a braced frame
        p->FrameRect(cx - 20, cy - 14, cx + 20, cy + 14, 4, ink);
        p->Line(cx - 20, cy - 14, cx + 20, cy + 14, 3, ink);
        p->Line(cx - 20, cy + 14, cx + 20, cy - 14, 3, ink);
        break;
    case 5:   // turbo: a snail
        p->Arc(cx, cy, 16, 6, -90, 200, ink);
        p->FillRect(cx, cy - 22, cx + 20, cy - 10, ink);
        break;
    case 6:   // exhaust: a pipe with smoke
        p->FillRoundedRect(cx - 22, cy - 8, cx + 8, cy + 2, 4, ink);
        p->FillCircle(cx + 14, cy + 2, 6, WithAlpha(ink, 0.6f));
        p->FillCircle(cx + 20, cy + 12, 8, WithAlpha(ink, 0.4f));
        break;
    default:  // weight: a kettlebell
        p->FillCircle(cx, cy - 6, 16, ink);
        p->Ring(cx, cy + 14, 9, 5, ink);
        break;
    }
}

Picture Badges()
{
    Picture p(512, 128);
    for (int column = 0; column < 8; ++column) {
        const float x = 64.0f * column;
        p.FillCircle(x + 32, 96, 30, {0.15f, 0.15f, 0.17f, 1});
        p.Ring(x + 32, 96, 28, 3, {0.5f, 0.5f, 0.52f, 1});
        BadgePicture(&p, column, x, 64);
        p.Ring(x + 32, 32, 28, 5, kWhite);   // the tier colour shows as the ring
    }
    return p;
}

Picture SelectionCorner()
{
    Picture p(64, 32);
    p.Line(4, 28, 29, 28, 4, kWhite);
    p.Line(28, 29, 28, 4, 4, kWhite);
    p.FillCircle(48, 16, 6, kWhite);   // an edge handle
    return p;
}

// Tyre sidewalls: 8 columns, one per tyre row, each four times as wide as high; the
// letters stand for the maker's writing, the stripe marks the sportier rows.
Picture TyreSidewalls()
{
    Picture p(1024, 32);
    for (int column = 0; column < 8; ++column) {
        const float x = 128.0f * column;
        for (int letter = 0; letter < 7; ++letter) {
            const uint32_t h = HashNumber(900u + column * 16 + letter);
            const float lx = x + 18 + 14.0f * letter, height = 8.0f + (h & 7);
            p.FillRect(lx, 12, lx + 8 + (h >> 3 & 3), 12 + height, {0.85f, 0.85f, 0.85f, 1});
        }
        if (column >= 3) {
            const Colour stripe = column >= 6 ? Colour{0.9f, 0.1f, 0.15f, 1} : Colour{0.95f, 0.8f, 0.1f, 1};
            p.FillRect(x + 4, 4, x + 124, 8, stripe);
        }
    }
    return p;
}

// Exhaust flame: the nozzle at s = 0, the tip at s = 1; t across.
Picture Flame()
{
    // The flame quads run the texture's length along t, from the pipe at t = 0, and its width
    // along s.
    Picture p(64, 128);
    p.PaintAll([](float x, float y) {
        const float along = y / 128, across = (x - 32) / 32;
        const float width = 0.95f * (1 - along) + 0.05f;
        const float core = Clamp01(1 - std::fabs(across) / width);
        const float heat = Clamp01(1 - along * 1.2f);
        const float a = Clamp01(core * (1 - along) * 1.5f);
        return Colour{1, 0.35f + 0.6f * heat * heat, 0.15f + 0.85f * heat * heat * heat, a};
    });
    return p;
}

// The tachometer: its dial in the left half (270 degrees clockwise from the lower left), one
// lit segment in the right half at the lower right, where the scale ends.
Picture Tachometer()
{
    Picture p(256, 128);
    p.Arc(64, 64, 56, 4, -45, 225, kWhite);
    for (int i = 0; i <= 27; ++i) {
        const float a = (225 - 10.0f * i) * kPi / 180, inner = i % 3 ? 48.0f : 42.0f;
        p.Line(64 + inner * std::cos(a), 64 + inner * std::sin(a), 64 + 54 * std::cos(a), 64 + 54 * std::sin(a),
               i % 3 ? 1.5f : 3.0f, kWhite);
    }
    p.Arc(192, 64, 52, 12, -50, -41, kWhite);
    return p;
}

Picture Ground()
{
    Picture p(256, 256);
    p.PaintAll([](float x, float y) {
        const float n = TileFractal(x / 16, y / 16, 16, 4, 1001);
        const float dirt = Clamp01((TileNoise(x / 64, y / 64, 4, 1002) - 0.55f) * 4);
        const Colour grass{0.22f + 0.1f * n, 0.36f + 0.14f * n, 0.16f + 0.05f * n, 1};
        const Colour soil{0.36f + 0.1f * n, 0.3f + 0.08f * n, 0.22f + 0.06f * n, 1};
        return Mix(grass, soil, dirt);
    });
    return p;
}

// Entries no pass draws: a plain neutral tile.
Picture Neutral()
{
    Picture p(64, 64);
    p.PaintAll([](float x, float y) {
        const float v = 0.45f + 0.06f * TileNoise(x / 8, y / 8, 8, 1100);
        return Colour{v, v, v, 1};
    });
    return p;
}

struct TextureFile {
    int Number;
    int Components;
    std::function<Picture()> Make;
};

std::vector<TextureFile> TextureFiles()
{
    const auto sky = [](Colour horizon, Colour zenith, Colour clouds, float cover, uint32_t seed) {
        return [=] { return Sky(horizon, zenith, clouds, cover, seed); };
    };
    std::vector<TextureFile> files = {
        {9, 4, TyreMark},
        {10, 4, SmokePuff},
        {11, 3, CockpitColourMap},
        {12, 4, SteeringWheel},
        {13, 4, DotPair},
        {14, 4, HorizonHaze},
        {15, 4, CockpitSurfaceMap},
        {17, 4, ClassBadge},
        {18, 4, StartLight},
        {19, 3, Avatars},
        {20, 4, Reticle},
        {22, 4, TaskIcons},
        {23, 3, TrackPreviews},
        {30, 4, SunSprite},
        {34, 4, MeterBar},
        {37, 4, RingBand},
        {40, 4, ComboBox},
        // The lighting presets' skies: 06:00 sunny, 10:30 cloudy, 15:00 sunny (also the
        // showroom's reflections), 18:30 clear, 21:00 at sunset.
        {59, 3, sky({0.98f, 0.86f, 0.72f, 1}, {0.45f, 0.62f, 0.85f, 1}, {1, 0.92f, 0.85f, 1}, 0.3f, 59)},
        {41, 3, sky({0.72f, 0.74f, 0.76f, 1}, {0.5f, 0.54f, 0.6f, 1}, {0.85f, 0.86f, 0.88f, 1}, 0.85f, 41)},
        {57, 3, sky({0.78f, 0.86f, 0.95f, 1}, {0.22f, 0.45f, 0.82f, 1}, {1, 1, 1, 1}, 0.35f, 57)},
        {61, 3, sky({1, 0.72f, 0.4f, 1}, {0.3f, 0.45f, 0.75f, 1}, {1, 0.85f, 0.7f, 1}, 0.2f, 61)},
        {62, 3, sky({0.95f, 0.35f, 0.2f, 1}, {0.12f, 0.1f, 0.3f, 1}, {0.6f, 0.3f, 0.35f, 1}, 0.3f, 62)},
        {43, 4, Badges},
        {44, 4, SelectionCorner},
        {56, 4, PanelFinish},
        {58, 3, GraphicsPreview},
        {60, 3, MenuPictures},
        {63, 4, TyreSidewalls},
        {64, 4, Flame},
        {65, 4, Tachometer},
        {69, 3, Ground},
    };
    for (int category = 1; category < kVinylCategoryCount; ++category)
        if (const int number = VinylAtlasTexture(category); number >= 0)
            files.push_back({number, 4, [category] { return VinylAtlas(category); }});
    for (int number : {16, 21, 24, 25, 26, 27, 28, 29, 31, 32, 33, 35, 36, 42, 52, 55, 66, 67, 68, 70})
        files.push_back({number, 3, Neutral});
    return files;
}

} // namespace

bool BuildTextureContent(const std::string& baseDir)
{
    for (const TextureFile& file : TextureFiles()) {
        char name[64];
        std::snprintf(name, sizeof name, "/textures/tex%02d.tga", file.Number);
        const std::string path = baseDir + name;
        if (!file.Make().Save(path, file.Components)) {
            std::fprintf(stderr, "build_content: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
