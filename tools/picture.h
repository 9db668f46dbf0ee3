// A small painting surface for the default pictures: float RGBA, row 0 at the bottom (where
// GL's t = 0 samples), coordinates in pixels with (0, 0) at the lower left corner of the
// bottom-left pixel. Shapes are drawn with smooth edges and blended over what is there.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct Colour {
    float R = 0, G = 0, B = 0, A = 1;
};

Colour Mix(const Colour& a, const Colour& b, float t);
Colour WithAlpha(const Colour& c, float alpha);

// Smooth value noise in 0..1 that repeats every period units in x and y; the seed picks
// one of many independent patterns.
float TileNoise(float x, float y, int period, uint32_t seed);
// Several octaves of TileNoise, still repeating with the first period.
float TileFractal(float x, float y, int period, int octaves, uint32_t seed);
uint32_t HashNumber(uint32_t value);

struct Point {
    float X = 0, Y = 0;
};

class Picture {
public:
    Picture(int width, int height, const Colour& fill = {0, 0, 0, 0});

    int Width() const { return W; }
    int Height() const { return H; }
    Colour At(int x, int y) const;
    void Set(int x, int y, const Colour& c);
    void Blend(int x, int y, const Colour& c, float coverage);

    // Paints every pixel of the rectangle x0..x1, y0..y1 (pixel units, clipped) with the colour
    // shade gives for the pixel centre, blended over.
    template <typename Shade>
    void Paint(float x0, float y0, float x1, float y1, Shade shade);
    template <typename Shade>
    void PaintAll(Shade shade) { Paint(0, 0, static_cast<float>(W), static_cast<float>(H), shade); }

    // Shapes with anti-aliased edges.
    void FillCircle(float cx, float cy, float radius, const Colour& c);
    void Ring(float cx, float cy, float radius, float width, const Colour& c);
    void FillRect(float x0, float y0, float x1, float y1, const Colour& c);
    void FillRoundedRect(float x0, float y0, float x1, float y1, float corner, const Colour& c);
    void FrameRect(float x0, float y0, float x1, float y1, float width, const Colour& c);
    void Line(float x0, float y0, float x1, float y1, float width, const Colour& c);
    void FillPolygon(const std::vector<Point>& points, const Colour& c);
    // Fills the part of the rectangle x0..x1, y0..y1 where distance (pixels, negative inside)
    // is below zero; shapes cut from shapes are painted this way, as a clear colour blends to nothing.
    template <typename Distance>
    void FillDistance(float x0, float y0, float x1, float y1, Distance distance, const Colour& c);
    void Arc(float cx, float cy, float radius, float width, float fromDegrees, float toDegrees, const Colour& c);

    // Writes the picture with 3 or 4 components through the game's TGA writer.
    bool Save(const std::string& path, int components) const;
    // The same file image in memory.
    std::vector<uint8_t> Encode(int components) const;

private:
    int W, H;
    std::vector<Colour> Pixels;
};

// Signed distances (negative inside) from the point px, py.
float CircleDistance(float px, float py, float cx, float cy, float radius);
float PolygonDistance(const std::vector<Point>& points, float px, float py);

// Coverage of a pixel by a shape whose signed distance (pixels, negative inside) is d.
inline float EdgeCoverage(float d)
{
    return d <= -0.5f ? 1.0f : d >= 0.5f ? 0.0f : 0.5f - d;
}

template <typename Shade>
void Picture::Paint(float x0, float y0, float x1, float y1, Shade shade)
{
    const int left = x0 < 0 ? 0 : static_cast<int>(x0);
    const int bottom = y0 < 0 ? 0 : static_cast<int>(y0);
    const int right = x1 > W ? W : static_cast<int>(x1 + 1.0f);
    const int top = y1 > H ? H : static_cast<int>(y1 + 1.0f);
    for (int y = bottom; y < top && y < H; ++y)
        for (int x = left; x < right && x < W; ++x) {
            const Colour c = shade(x + 0.5f, y + 0.5f);
            Blend(x, y, c, 1.0f);
        }
}

template <typename Distance>
void Picture::FillDistance(float x0, float y0, float x1, float y1, Distance distance, const Colour& c)
{
    for (int y = std::max(0, static_cast<int>(y0 - 1)); y < std::min(H, static_cast<int>(y1 + 2)); ++y)
        for (int x = std::max(0, static_cast<int>(x0 - 1)); x < std::min(W, static_cast<int>(x1 + 2)); ++x)
            Blend(x, y, c, EdgeCoverage(distance(x + 0.5f, y + 0.5f)));
}
