/*
 * Paints anti-aliased shapes into an array of float colours and computes repeating noise. A shape
 * method walks its bounding box, cut to the picture, takes a signed distance at each pixel centre,
 * turns it into coverage with EdgeCoverage and hands that to Blend, so later shapes cover earlier
 * ones. Colour values may leave 0..1 while painting, since PixelBytes clamps them when Save or
 * Encode makes bytes.
 */
#include "tools/picture.h"

#include <algorithm>
#include <cmath>

#include "content/texture.h"

namespace {

constexpr float kPi = 3.14159265f;

float Clamp01(float v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

float Smooth(float t)
{
    // The slope is zero at t = 0 and t = 1, so neighbouring noise cells meet without a crease.
    return t * t * (3 - 2 * t);
}

float LatticeValue(int x, int y, uint32_t seed)
{
    // Unsigned arithmetic lets the products wrap around harmlessly; the low 16 bits of the hash
    // then give a value from 0 to 1 inclusive.
    const uint32_t h = HashNumber(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed);
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

std::vector<uint8_t> PixelBytes(const std::vector<Colour>& pixels, int components)
{
    std::vector<uint8_t> bytes(pixels.size() * components);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Colour& p = pixels[i];
        // Bytes go out in R, G, B, A order, so 3 components drop alpha; components must not exceed
        // these four.
        const float values[4] = {p.R, p.G, p.B, p.A};
        for (int k = 0; k < components; ++k)
            bytes[i * components + k] = static_cast<uint8_t>(std::lround(Clamp01(values[k]) * 255.0f));
    }
    return bytes;
}

int Wrap(int v, int period)
{
    // % keeps the sign of v: with period 8, -1 gives -1, which becomes 7. The period must be
    // positive.
    const int m = v % period;
    return m < 0 ? m + period : m;
}

float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    // t is the foot of the perpendicular along the segment. Clamping it to the ends gives Line its
    // round caps, and a zero-length segment measures to its one point.
    float t = lengthSquared > 0 ? ((px - x0) * dx + (py - y0) * dy) / lengthSquared : 0;
    t = Clamp01(t);
    const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Signed distance to a rounded rectangle given by its centre, half sizes and corner radius.
float RoundedRectDistance(float px, float py, float cx, float cy, float hx, float hy, float corner)
{
    // Measures from the rectangle shrunk by corner. With hx = hy = 10 and corner 2, a point 10
    // right of the centre has qx = 2 and qy = -8, so the result is 2 + 0 - 2 = 0, on the edge.
    const float qx = std::fabs(px - cx) - (hx - corner), qy = std::fabs(py - cy) - (hy - corner);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - corner;
}

} // namespace

// Each step can be undone in 32 bits, so different inputs give different results; 0 stays 0.
uint32_t HashNumber(uint32_t value)
{
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    value ^= value >> 16;
    return value;
}

Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

Colour WithAlpha(const Colour& c, float alpha)
{
    return {c.R, c.G, c.B, alpha};
}

float TileNoise(float x, float y, int period, uint32_t seed)
{
    // floor, not a plain cast, so that -0.5 falls in cell -1 and the fraction stays in 0..1.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - ix), fy = Smooth(y - iy);
    // Wrapping the corners makes the tile join: with period 8, cell 7 takes its right-hand corners
    // from column 0.
    const float v00 = LatticeValue(Wrap(ix, period), Wrap(iy, period), seed);
    const float v10 = LatticeValue(Wrap(ix + 1, period), Wrap(iy, period), seed);
    const float v01 = LatticeValue(Wrap(ix, period), Wrap(iy + 1, period), seed);
    const float v11 = LatticeValue(Wrap(ix + 1, period), Wrap(iy + 1, period), seed);
    return (v00 + (v10 - v00) * fx) + ((v01 + (v11 - v01) * fx) - (v00 + (v10 - v00) * fx)) * fy;
}

float TileFractal(float x, float y, int period, int octaves, uint32_t seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += TileNoise(x, y, period, seed + 1013u * o) * amplitude;
        weight += amplitude;
        x *= 2;
        y *= 2;
        // The period doubles with the coordinates, so each octave still repeats over the first
        // period: x = 8 with period 8 becomes 16 with period 16.
        period *= 2;
        amplitude *= 0.5f;
    }
    // Dividing by the summed amplitudes (1.75 for three octaves) keeps the result in 0..1; octaves
    // must be at least 1.
    return sum / weight;
}

Picture::Picture(int width, int height, const Colour& fill) : W(width), H(height), Pixels(width * height, fill) {}

Colour Picture::At(int x, int y) const
{
    return Pixels[static_cast<size_t>(y) * W + x];
}

void Picture::Set(int x, int y, const Colour& c)
{
    // Replaces the pixel, alpha included. Neither this nor At checks its range, so callers must
    // stay inside the picture.
    Pixels[static_cast<size_t>(y) * W + x] = c;
}

// Source over destination, with the destination's own alpha kept correct.
void Picture::Blend(int x, int y, const Colour& c, float coverage)
{
    if (x < 0 || y < 0 || x >= W || y >= H)
        return;
    const float a = Clamp01(c.A * coverage);
    if (a <= 0)
        return;
    Colour& d = Pixels[static_cast<size_t>(y) * W + x];
    const float outA = a + d.A * (1 - a);
    if (outA <= 0)
        return;
    // Stored colours are not multiplied by alpha, hence the division. Alpha 0.5 over 0.5 gives
    // outA 0.75, and the new colour weighs 0.5 / 0.75, two thirds.
    d.R = (c.R * a + d.R * d.A * (1 - a)) / outA;
    d.G = (c.G * a + d.G * d.A * (1 - a)) / outA;
    d.B = (c.B * a + d.B * d.A * (1 - a)) / outA;
    // Alpha is written last because the three lines above need the old value.
    d.A = outA;
}

float CircleDistance(float px, float py, float cx, float cy, float radius)
{
    return std::hypot(px - cx, py - cy) - radius;
}

void Picture::FillCircle(float cx, float cy, float radius, const Colour& c)
{
    FillDistance(cx - radius, cy - radius, cx + radius, cy + radius,
                 [&](float px, float py) { return CircleDistance(px, py, cx, cy, radius); }, c);
}

void Picture::Ring(float cx, float cy, float radius, float width, const Colour& c)
{
    const float outer = radius + width / 2;
    for (int y = std::max(0, int(cy - outer - 1)); y < std::min(H, int(cy + outer + 2)); ++y)
        for (int x = std::max(0, int(cx - outer - 1)); x < std::min(W, int(cx + outer + 2)); ++x) {
            const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius) - width / 2;
            Blend(x, y, c, EdgeCoverage(d));
        }
}

void Picture::FillRect(float x0, float y0, float x1, float y1, const Colour& c)
{
    FillRoundedRect(x0, y0, x1, y1, 0, c);
}

void Picture::FillRoundedRect(float x0, float y0, float x1, float y1, float corner, const Colour& c)
{
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    // A radius beyond half the shorter side would turn the inner rectangle's size negative.
    corner = std::min({corner, hx, hy});
    for (int y = std::max(0, int(y0 - 1)); y < std::min(H, int(y1 + 2)); ++y)
        for (int x = std::max(0, int(x0 - 1)); x < std::min(W, int(x1 + 2)); ++x)
            Blend(x, y, c, EdgeCoverage(RoundedRectDistance(x + 0.5f, y + 0.5f, cx, cy, hx, hy, corner)));
}

void Picture::FrameRect(float x0, float y0, float x1, float y1, float width, const Colour& c)
{
    // Lines are centred on the given edges, so half the width lies outside the rectangle.
    Line(x0, y0, x1, y0, width, c);
    Line(x1, y0, x1, y1, width, c);
    Line(x1, y1, x0, y1, width, c);
    Line(x0, y1, x0, y0, width, c);
}

void Picture::Line(float x0, float y0, float x1, float y1, float width, const Colour& c)
{
    const float pad = width / 2 + 1;
    for (int y = std::max(0, int(std::min(y0, y1) - pad)); y < std::min(H, int(std::max(y0, y1) + pad + 1)); ++y)
        for (int x = std::max(0, int(std::min(x0, x1) - pad)); x < std::min(W, int(std::max(x0, x1) + pad + 1)); ++x)
            Blend(x, y, c, EdgeCoverage(SegmentDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1) - width / 2));
}

float PolygonDistance(const std::vector<Point>& points, float px, float py)
{
    bool inside = false;
    float nearest = 1e9f;
    // j trails i and starts at the last point, so the closing edge is included without repeating
    // the first point.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        // Counts edges crossed to the right of the point; an odd count means inside. The one-sided
        // > counts a shared corner once and rules out level edges, so the division never meets
        // zero.
        if ((a.Y > py) != (b.Y > py) && px < (b.X - a.X) * (py - a.Y) / (b.Y - a.Y) + a.X)
            inside = !inside;
        nearest = std::min(nearest, SegmentDistance(px, py, a.X, a.Y, b.X, b.Y));
    }
    return inside ? -nearest : nearest;
}

void Picture::FillPolygon(const std::vector<Point>& points, const Colour& c)
{
    // Also keeps points[0] below from reading an empty list.
    if (points.size() < 3)
        return;
    float minX = points[0].X, maxX = minX, minY = points[0].Y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    FillDistance(minX, minY, maxX, maxY, [&](float px, float py) { return PolygonDistance(points, px, py); }, c);
}

void Picture::Arc(float cx, float cy, float radius, float width, float fromDegrees, float toDegrees, const Colour& c)
{
    const float outer = radius + width / 2 + 1;
    for (int y = std::max(0, int(cy - outer)); y < std::min(H, int(cy + outer + 1)); ++y)
        for (int x = std::max(0, int(cx - outer)); x < std::min(W, int(cx + outer + 1)); ++x) {
            const float px = x + 0.5f - cx, py = y + 0.5f - cy;
            float angle = std::atan2(py, px) * 180 / kPi;
            // atan2 gives -180..180, so the angle is lifted into the arc's range: from -90 to 200,
            // -170 becomes 190 and is painted, while -120 becomes 240 and is skipped. It is never
            // lowered, so a range wholly below -180 paints nothing.
            while (angle < fromDegrees)
                angle += 360;
            if (angle > toDegrees)
                continue;
            Blend(x, y, c, EdgeCoverage(std::fabs(std::hypot(px, py) - radius) - width / 2));
        }
}

std::vector<uint8_t> Picture::Encode(int components) const
{
    // The temporary byte vector lives until the call has returned, so its pointer stays valid
    // throughout.
    return EncodeTga(W, H, components, PixelBytes(Pixels, components).data());
}

bool Picture::Save(const std::string& path, int components) const
{
    return WriteTgaFile(path, W, H, components, PixelBytes(Pixels, components).data());
}
