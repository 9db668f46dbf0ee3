/*
 * Draws the car stickers from formulas and saves them as TGA files, one per category and index.
 * BuildVinylPictureContent walks the categories and their index ranges, VinylPictureFile prepares
 * a blank picture, and PaintVinylPicture picks the painter for the category. The painters work in
 * a Square, which maps 0-to-1 coordinates onto a region of a Picture, so the same code can fill a
 * whole file, one atlas cell or a smaller area inside another sticker. Variety comes from a seed
 * hashed from category and index, handed down through the calls. Later shapes are painted over
 * earlier ones, so the order of drawing calls matters.
 */
#include "tools/vinyl_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "screens/paint_vinyls.h"

namespace {

constexpr float kPi = 3.14159265f;
const Colour kWhite{1, 1, 1, 1};
const Colour kGrey{0.62f, 0.62f, 0.62f, 1};

// A square of the picture addressed from 0 to 1 in both directions.
struct Square {
    // Borrowed, not owned: the picture must outlive the square and the copies made of it for
    // sub-areas.
    Picture* P;
    // The corner with the lowest coordinates and the side length, in pixels. Y grows upward, so v
    // = 0 is the bottom edge.
    float X, Y, S;
    // Px and Py give positions and include the corner, while L scales a length and leaves it out.
    // With X = 100 and S = 200, Px(0.5) is 200 but L(0.5) is 100.
    float Px(float u) const { return X + u * S; }
    float Py(float v) const { return Y + v * S; }
    float L(float length) const { return length * S; }
    Point At(float u, float v) const { return {Px(u), Py(v)}; }
};

// Seeds pick colours by position here, so reordering, adding or removing an entry recolours the
// flags and coloured pictures.
const Colour kPalette[] = {
    {0.86f, 0.10f, 0.14f, 1}, {0.98f, 0.55f, 0.05f, 1}, {0.98f, 0.85f, 0.10f, 1}, {0.15f, 0.65f, 0.25f, 1},
    {0.10f, 0.45f, 0.85f, 1}, {0.05f, 0.15f, 0.45f, 1}, {0.55f, 0.20f, 0.70f, 1}, {0.95f, 0.95f, 0.95f, 1},
    {0.08f, 0.08f, 0.08f, 1}, {0.20f, 0.80f, 0.85f, 1}, {0.90f, 0.40f, 0.60f, 1}, {0.45f, 0.30f, 0.15f, 1},
};
constexpr int kPaletteSize = sizeof kPalette / sizeof kPalette[0];

// The remainder lets a raw hash serve as the index: with 12 entries, 27 gives entry 3.
Colour PaletteColour(uint32_t n)
{
    return kPalette[n % kPaletteSize];
}

// Keeps the low 16 bits of the hash and divides by their maximum, so both 0 and exactly 1 can come
// out. Callers that turn the result into a count must allow for that upper end.
float Random01(uint32_t seed)
{
    return static_cast<float>(HashNumber(seed) & 0xFFFF) / 65535.0f;
}

// Corners lie evenly on a circle around (cu, cv), counterclockwise. The added 90 degrees puts the
// first corner straight up when turnDegrees is 0.
std::vector<Point> PolygonPoints(const Square& q, int sides, float radius, float turnDegrees, float cu = 0.5f,
                                 float cv = 0.5f)
{
    std::vector<Point> points;
    for (int i = 0; i < sides; ++i) {
        const float a = (turnDegrees + 90) * kPi / 180 + 2 * kPi * i / sides;
        points.push_back(q.At(cu + radius * std::cos(a), cv + radius * std::sin(a)));
    }
    return points;
}

// Alternates outer and inner radius over 2 * tips corners, starting with a tip pointing straight
// up. Five tips give ten corners, 36 degrees apart.
std::vector<Point> StarPoints(const Square& q, int tips, float outer, float inner, float cu = 0.5f, float cv = 0.5f)
{
    std::vector<Point> points;
    for (int i = 0; i < 2 * tips; ++i) {
        const float a = kPi / 2 + kPi * i / tips;
        const float r = i % 2 ? inner : outer;
        points.push_back(q.At(cu + r * std::cos(a), cv + r * std::sin(a)));
    }
    return points;
}

void Outline(const Square& q, const std::vector<Point>& points, float width, const Colour& c)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        // The remainder joins the last corner back to the first, closing the outline.
        const Point& b = points[(i + 1) % points.size()];
        q.P->Line(a.X, a.Y, b.X, b.Y, q.L(width), c);
    }
}

// Rotates a right-pointing arrow about the middle of the square. Positive angles turn
// counterclockwise, so 90 points up.
void Arrow(const Square& q, float turnDegrees, const Colour& c)
{
    const float a = turnDegrees * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    const float shape[7][2] = {{-0.4f, -0.12f}, {0.05f, -0.12f}, {0.05f, -0.3f}, {0.42f, 0}, {0.05f, 0.3f},
                               {0.05f, 0.12f}, {-0.4f, 0.12f}};
    std::vector<Point> points;
    for (const auto& p : shape)
        points.push_back(q.At(0.5f + p[0] * ca - p[1] * sa, 0.5f + p[0] * sa + p[1] * ca));
    q.P->FillPolygon(points, c);
}

// Bands and the gaps between them share one width and together fill 0.1 to 0.9. For count 3 the
// width is 0.8 / 5 = 0.16, with bands starting at 0.1, 0.42 and 0.74. A count of 1 fills the whole
// area, and count must be at least 1.
void Stripes(const Square& q, int count, bool vertical, const Colour& c)
{
    const float band = 0.8f / (2 * count - 1);
    for (int i = 0; i < count; ++i) {
        const float from = 0.1f + 2 * i * band;
        if (vertical)
            q.P->FillRect(q.Px(from), q.Py(0.1f), q.Px(from + band), q.Py(0.9f), c);
        else
            q.P->FillRect(q.Px(0.1f), q.Py(from), q.Px(0.9f), q.Py(from + band), c);
    }
}

void DiagonalStripes(const Square& q, int count, const Colour& c)
{
    for (int i = 0; i < count; ++i) {
        // Offsets are centred on zero: two stripes get -0.11 and 0.11, three get -0.22, 0 and
        // 0.22. Adding the offset to x and taking it from y shifts a stripe at right angles to its
        // own direction.
        const float o = (i - (count - 1) / 2.0f) * 0.22f;
        q.P->Line(q.Px(0.15f + o), q.Py(0.15f - o), q.Px(0.85f + o), q.Py(0.85f - o), q.L(0.1f), c);
    }
}

// Maps index 0 to 47 onto a fixed set of shapes; 47 and anything above fall to the checks. The
// ranges below rely on being tested in ascending order, and the index arithmetic in the switch is
// tied to its case numbers, so inserting a shape means adjusting both.
void Shape(const Square& q, int index, const Colour& c)
{
    Picture& p = *q.P;
    const float cx = q.Px(0.5f), cy = q.Py(0.5f);
    if (index < 12) {   // polygons of 3 to 8 sides, filled and outlined
        const int sides = 3 + index % 6;
        // Four sides get a 45 degree turn so the square rests on a flat edge instead of standing
        // on a corner.
        const auto points = PolygonPoints(q, sides, 0.4f, sides == 4 ? 45.0f : 0.0f);
        if (index < 6)
            p.FillPolygon(points, c);
        else
            Outline(q, points, 0.07f, c);
        return;
    }
    if (index < 17) {   // stars of 4 to 8 tips
        const int tips = 4 + (index - 12);
        p.FillPolygon(StarPoints(q, tips, 0.44f, 0.18f), c);
        return;
    }
    switch (index) {
    case 17: p.FillCircle(cx, cy, q.L(0.4f), c); break;
    case 18: p.Ring(cx, cy, q.L(0.34f), q.L(0.1f), c); break;
    case 19:
        p.Ring(cx, cy, q.L(0.38f), q.L(0.06f), c);
        p.Ring(cx, cy, q.L(0.22f), q.L(0.06f), c);
        break;
    case 20: p.Arc(cx, cy - q.L(0.15f), q.L(0.2f), q.L(0.4f), 0, 180, c); break;
    case 21: p.Arc(cx - q.L(0.35f), cy - q.L(0.35f), q.L(0.35f), q.L(0.7f), 0, 90, c); break;
    case 22: {   // crescent: the disc less a smaller one to its upper right
        const float r = q.L(0.4f), bx = cx + q.L(0.16f), by = cy + q.L(0.08f), br = q.L(0.34f);
        // Taking the larger of one distance and the negative of the other keeps the points that
        // are inside the big disc and outside the small one.
        p.FillDistance(cx - r, cy - r, cx + r, cy + r, [&](float x, float y) {
            return std::max(CircleDistance(x, y, cx, cy, r), -CircleDistance(x, y, bx, by, br));
        }, c);
        break;
    }
    // Subtracting 22 here, and 25 on the next line, gives one to three bands in each direction.
    case 23: case 24: case 25: Stripes(q, index - 22, false, c); break;
    case 26: case 27: case 28: Stripes(q, index - 25, true, c); break;
    case 29: case 30: DiagonalStripes(q, index - 27, c); break;
    // Indices 31 to 34 point right, up, left and down.
    case 31: case 32: case 33: case 34: Arrow(q, 90.0f * (index - 31), c); break;
    case 35: case 36:
        for (int i = 0; i < index - 34; ++i) {
            // Centres the upward chevrons as a group: index 35 draws one at offset 0, index 36
            // draws two at -0.11 and 0.11.
            const float o = 0.22f * i - 0.11f * (index - 35);
            p.Line(q.Px(0.2f), q.Py(0.25f + o), q.Px(0.5f), q.Py(0.55f + o), q.L(0.12f), c);
            p.Line(q.Px(0.5f), q.Py(0.55f + o), q.Px(0.8f), q.Py(0.25f + o), q.L(0.12f), c);
        }
        break;
    case 37:   // cross
        p.FillRect(q.Px(0.4f), q.Py(0.1f), q.Px(0.6f), q.Py(0.9f), c);
        p.FillRect(q.Px(0.1f), q.Py(0.4f), q.Px(0.9f), q.Py(0.6f), c);
        break;
    case 38: p.FillPolygon(StarPoints(q, 4, 0.45f, 0.12f), c); break;
    case 39:
        p.Line(q.Px(0.15f), q.Py(0.15f), q.Px(0.85f), q.Py(0.85f), q.L(0.16f), c);
        p.Line(q.Px(0.15f), q.Py(0.85f), q.Px(0.85f), q.Py(0.15f), q.L(0.16f), c);
        break;
    case 40: p.FrameRect(q.Px(0.12f), q.Py(0.12f), q.Px(0.88f), q.Py(0.88f), q.L(0.08f), c); break;
    case 41: p.FillRoundedRect(q.Px(0.1f), q.Py(0.1f), q.Px(0.9f), q.Py(0.9f), q.L(0.18f), c); break;
    case 42: p.FillRoundedRect(q.Px(0.05f), q.Py(0.3f), q.Px(0.95f), q.Py(0.7f), q.L(0.2f), c); break;
    case 43:   // teardrop
        p.FillCircle(cx, q.Py(0.38f), q.L(0.26f), c);
        // The polygon's top edge at 0.45 lies inside the circle's height range, so the two fills
        // overlap and merge into one outline.
        p.FillPolygon({q.At(0.26f, 0.45f), q.At(0.5f, 0.92f), q.At(0.74f, 0.45f)}, c);
        break;
    case 44:   // lightning
        p.FillPolygon({q.At(0.58f, 0.95f), q.At(0.25f, 0.45f), q.At(0.48f, 0.45f), q.At(0.38f, 0.05f),
                       q.At(0.75f, 0.58f), q.At(0.52f, 0.58f)}, c);
        break;
    case 45:   // heart
        p.FillCircle(q.Px(0.35f), q.Py(0.6f), q.L(0.18f), c);
        p.FillCircle(q.Px(0.65f), q.Py(0.6f), q.L(0.18f), c);
        // The top corners reach up into both circles and the middle one sits between them, which
        // joins the lobes to the point at the bottom.
        p.FillPolygon({q.At(0.18f, 0.56f), q.At(0.5f, 0.12f), q.At(0.82f, 0.56f), q.At(0.5f, 0.62f)}, c);
        break;
    case 46:
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                p.FillCircle(q.Px(0.2f + 0.3f * i), q.Py(0.2f + 0.3f * j), q.L(0.1f), c);
        break;
    default:   // checks
        p.FillRect(q.Px(0.1f), q.Py(0.1f), q.Px(0.5f), q.Py(0.5f), c);
        p.FillRect(q.Px(0.5f), q.Py(0.5f), q.Px(0.9f), q.Py(0.9f), c);
        break;
    }
}

// A flame tongue rising from the bottom left, leaning right.
void Flame(const Square& q, uint32_t seed, const Colour& c)
{
    std::vector<Point> points = {q.At(0.05f, 0.1f)};
    // Three to five tongues, or six in the rare case that Random01 returns exactly 1.
    const int tongues = 3 + static_cast<int>(Random01(seed) * 3);
    for (int i = 0; i < tongues; ++i) {
        const float u = 0.1f + 0.8f * (i + 0.5f) / tongues;
        // Three corners per tongue: a left shoulder, the tip, then a notch down at 0.3. The tip is
        // 0.07 further right than the notch that follows it, which makes the tongue lean over.
        points.push_back(q.At(u - 0.06f, 0.35f + 0.2f * Random01(seed + i)));
        points.push_back(q.At(u + 0.12f, 0.6f + 0.35f * Random01(seed + 7 * i + 3)));
        points.push_back(q.At(u + 0.05f, 0.3f));
    }
    points.push_back(q.At(0.95f, 0.1f));
    q.P->FillPolygon(points, c);
}

// A blob of 18 corners, 20 degrees apart, alternating between a random outer and a random inner
// radius, with six loose drops around it.
void Splash(const Square& q, uint32_t seed, const Colour& c)
{
    const int lobes = 9;
    std::vector<Point> points;
    for (int i = 0; i < 2 * lobes; ++i) {
        const float a = kPi * i / lobes;
        // The ranges do not meet: inner corners stay within 0.18 to 0.23 and outer ones within
        // 0.28 to 0.42, so the lobes stay distinct for any seed.
        const float r = i % 2 ? 0.18f + 0.05f * Random01(seed + i) : 0.28f + 0.14f * Random01(seed + i);
        points.push_back(q.At(0.5f + r * std::cos(a), 0.5f + r * std::sin(a)));
    }
    q.P->FillPolygon(points, c);
    for (int i = 0; i < 6; ++i) {
        // Offsets 40 and 50 keep the drops' angles and distances off the seeds already used for
        // the 18 corners.
        const float a = 2 * kPi * Random01(seed + 40 + i), r = 0.38f + 0.08f * Random01(seed + 50 + i);
        q.P->FillCircle(q.Px(0.5f + r * std::cos(a)), q.Py(0.5f + r * std::sin(a)), q.L(0.03f + 0.03f * Random01(seed + i)), c);
    }
}

void Swoosh(const Square& q, uint32_t seed, const Colour& c)
{
    const float radius = 0.45f + 0.3f * Random01(seed);
    const float width = 0.06f + 0.08f * Random01(seed + 1);
    // The centre drops as the radius grows, which holds the top of the curve at 0.85 here and 0.7
    // for the thinner one below. With a radius of 0.6 the first centre is at 0.25, and 0.25 + 0.6
    // = 0.85.
    q.P->Arc(q.Px(0.5f), q.Py(0.5f - radius + 0.35f), q.L(radius), q.L(width), 20, 160, c);
    q.P->Arc(q.Px(0.5f), q.Py(0.5f - radius + 0.2f), q.L(radius), q.L(width * 0.6f), 35, 145, c);
}

// Five wedges with their points at the left, at random starts between 0.05 and 0.35. Thickness is
// applied both above and below v, so the right end is twice that tall.
void SpeedLines(const Square& q, uint32_t seed, const Colour& c)
{
    for (int i = 0; i < 5; ++i) {
        const float v = 0.2f + 0.15f * i, start = 0.05f + 0.3f * Random01(seed + i);
        const float thickness = 0.03f + 0.05f * Random01(seed + 9 + i);
        q.P->FillPolygon({q.At(start, v), q.At(0.95f, v - thickness), q.At(0.95f, v + thickness)}, c);
    }
}

// A mirrored curly shape, like a tribal decal.
void Tribal(const Square& q, uint32_t seed, const Colour& c)
{
    std::vector<Point> half;
    const int steps = 8;
    for (int i = 0; i <= steps; ++i) {
        const float v = 0.08f + 0.84f * i / steps;
        // The wave's frequency and phase use the same seeds at every step, so the edge is one
        // continuous curve. The absolute value keeps the half-width between 0.08 and 0.38, so the
        // right half never crosses the centre line.
        const float w = 0.08f + 0.3f * std::fabs(std::sin(v * (3 + 3 * Random01(seed)) + Random01(seed + 1) * kPi));
        half.push_back(q.At(0.5f + w, v));
    }
    std::vector<Point> points = half;
    // Walks back from the top so the mirrored points continue the loop. In forward order the
    // polygon would cross itself. The point is reflected in pixels: twice the centre minus X.
    for (int i = steps; i >= 0; --i)
        points.push_back({2 * q.Px(0.5f) - half[i].X, half[i].Y});
    // with a round hole in the middle
    const float hx = q.Px(0.5f), hy = q.Py(0.5f), hr = q.L(0.06f);
    // Same subtraction as the crescent, with the polygon as the outer shape and the circle cut out
    // of it.
    q.P->FillDistance(q.X, q.Y, q.X + q.S, q.Y + q.S, [&](float x, float y) {
        return std::max(PolygonDistance(points, x, y), -CircleDistance(x, y, hx, hy, hr));
    }, c);
}

void Burst(const Square& q, uint32_t seed, const Colour& c)
{
    // Eight to fifteen tips, or sixteen when Random01 returns exactly 1.
    const int tips = 8 + static_cast<int>(Random01(seed) * 8);
    q.P->FillPolygon(StarPoints(q, tips, 0.46f, 0.28f + 0.1f * Random01(seed + 1)), c);
}

// The index chooses the kind of shape and the seed its details, so pictures six apart share a kind
// but differ in form.
void Application(const Square& q, int index, uint32_t seed, const Colour& c)
{
    switch (index % 6) {
    case 0: Flame(q, seed, c); break;
    case 1: Splash(q, seed, c); break;
    case 2: Swoosh(q, seed, c); break;
    case 3: SpeedLines(q, seed, c); break;
    case 4: Tribal(q, seed, c); break;
    default: Burst(q, seed, c); break;
    }
}

// Grey shading under a white shape, so a tint keeps some depth.
void ShadedApplication(const Square& q, int index, uint32_t seed)
{
    // Shifted right and down by 0.03 of the side. Both passes must use the same index and seed, or
    // the shadow would not match the shape, and the grey must go first so that the white covers
    // it.
    const Square shadow{q.P, q.X + q.L(0.03f), q.Y - q.L(0.03f), q.S};
    Application(shadow, index, seed, kGrey);
    Application(q, index, seed, kWhite);
}

void ColouredPicture(const Square& q, int index, uint32_t seed)
{
    // Dividing the seed by 7 and 49 before picking makes the three colours vary separately.
    // Nothing stops two of them from coming out equal.
    const Colour back = PaletteColour(seed), front = PaletteColour(seed / 7 + 3), detail = PaletteColour(seed / 49 + 5);
    switch (index % 4) {
    case 0:   // an emblem: disc, ring and a shape
        q.P->FillCircle(q.Px(0.5f), q.Py(0.5f), q.L(0.45f), back);
        q.P->Ring(q.Px(0.5f), q.Py(0.5f), q.L(0.4f), q.L(0.05f), detail);
        // Multiplying by 5 spreads the shapes out, and the remainder stays within the 48 that
        // Shape knows: index 8 gives 40, index 12 gives 60 - 48 = 12.
        Shape({q.P, q.Px(0.2f), q.Py(0.2f), q.L(0.6f)}, (index * 5) % 48, front);
        break;
    case 1:   // a shield
        q.P->FillPolygon({q.At(0.12f, 0.9f), q.At(0.88f, 0.9f), q.At(0.85f, 0.4f), q.At(0.5f, 0.06f), q.At(0.15f, 0.4f)}, back);
        Stripes({q.P, q.Px(0.2f), q.Py(0.25f), q.L(0.6f)}, 2, true, front);
        break;
    case 2:   // a sunset: sky, sun, hills
        q.P->FillRoundedRect(q.Px(0.05f), q.Py(0.05f), q.Px(0.95f), q.Py(0.95f), q.L(0.1f), back);
        q.P->FillCircle(q.Px(0.5f), q.Py(0.5f), q.L(0.22f), front);
        q.P->FillPolygon({q.At(0.05f, 0.05f), q.At(0.05f, 0.35f), q.At(0.35f, 0.5f), q.At(0.6f, 0.3f),
                          q.At(0.95f, 0.45f), q.At(0.95f, 0.05f)}, detail);
        break;
    default:  // a burst with a shape on it
        Burst(q, seed, back);
        // Dividing by 4 undoes the step between pictures that land in this case, so indices 3, 7
        // and 11 give application kinds 0, 1 and 2.
        Application({q.P, q.Px(0.2f), q.Py(0.2f), q.L(0.6f)}, index / 4, seed + 5, front);
        break;
    }
}

// The first two rows of the PICTURES atlas (tex46) are also the race HUD's bottom picture, which
// shows them side by side under the car: chevrons pointing in at the car over a stripe that
// swells toward the middle. Each cell is a whole sticker of its own as well; the pairs either
// side of the middle mirror each other, for the two sides of a car.
constexpr int kHudStripPictures = 16;
// Shared by the chevrons and the stripe, so both rows match where the strip shows them together.
const Colour kHudAccent{0.9f, 0.09f, 0.21f, 1};

// How far a column of the strip is from the screen's edge: 0 at the outer columns, 3 at the two
// middle ones.
int HudStripNearness(int column)
{
    // Columns 0 to 7 give 0, 1, 2, 3, 3, 2, 1, 0. Other columns are not handled.
    return column < 4 ? column : 7 - column;
}

void HudChevron(const Square& q, int column)
{
    // Runs from 0 at the outer columns to 1 in the middle, taking the colour from white at 0.3
    // alpha to the accent at 0.9.
    const float k = static_cast<float>(HudStripNearness(column)) / 3.0f;
    const Colour colour = WithAlpha(Mix(kWhite, kHudAccent, k), 0.3f + 0.6f * k);
    const float d = column < 4 ? 1.0f : -1.0f;   // right toward the middle, then left
    // Mirrors u about the middle of the cell when d is -1, so the point at 0.72 moves to 0.28.
    const auto at = [&](float u, float v) { return q.At(0.5f + d * (u - 0.5f), v); };
    q.P->FillPolygon({at(0.26f, 0.76f), at(0.44f, 0.76f), at(0.72f, 0.5f), at(0.44f, 0.24f), at(0.26f, 0.24f),
                      at(0.54f, 0.5f)}, colour);
}

// The stripe is one curve over the strip's whole width, so the cells meet without a seam.
void HudStripe(const Square& q, int column)
{
    constexpr float kMiddle = 0.72f;
    // Paint reaches the pixel its right and top edges touch: stop short of the next cell's first.
    q.P->Paint(q.X, q.Y, q.X + q.S - 0.5f, q.Y + q.S - 0.5f, [&](float x, float y) {
        // Position along the whole strip, from 0 to 1 over eight cells. The middle of column 3 is
        // 3.5 / 8 = 0.4375. Curves must be computed from this, not from the position in the cell,
        // or neighbouring cells would stop matching.
        const float across = (static_cast<float>(column) + (x - q.X) / q.S) / 8.0f;
        const float swell = std::pow(std::sin(kPi * std::fmin(std::fmax(across, 0.0f), 1.0f)), 1.5f);
        // Half the stripe's height as a share of the cell: 0.03 at the ends of the strip, growing
        // to 0.14 at its centre.
        const float half = 0.03f + 0.11f * swell;
        const float off = std::fabs((y - q.Y) / q.S - kMiddle);
        // Softens the border over one pixel: 0.5 exactly on the edge, full half a pixel inside and
        // zero half a pixel outside.
        const float edge = std::clamp((half - off) * q.S + 0.5f, 0.0f, 1.0f);
        // The top 0.025 of the stripe is white, measured down from its upper edge so that the rim
        // follows the swell.
        const bool rim = (y - q.Y) / q.S > kMiddle + half - 0.025f;
        return WithAlpha(rim ? kWhite : kHudAccent, edge * (0.25f + 0.75f * swell));
    });
}

// Indices 0 to 7 are the chevron row and 8 to 15 the stripe row, with the column counted from 0 in
// both. Callers keep index below kHudStripPictures.
void HudStripPicture(const Square& q, int index)
{
    if (index < 8)
        HudChevron(q, index);
    else
        HudStripe(q, index - 8);
}

// Lays down a full field in the first colour, then paints one of six layouts over part of it. The
// frame goes last so that the layouts cannot cover it.
void Flag(const Square& q, int index, uint32_t seed)
{
    Picture& p = *q.P;
    const float x0 = q.Px(0.05f), x1 = q.Px(0.95f), y0 = q.Py(0.2f), y1 = q.Py(0.8f);
    const Colour a = PaletteColour(seed), b = PaletteColour(seed / 5 + 1), c = PaletteColour(seed / 25 + 2);
    p.FillRect(x0, y0, x1, y1, a);
    const float w = x1 - x0, h = y1 - y0;
    switch (index % 6) {
    // Only two thirds are painted, since the field already supplies the left one. The next case
    // likewise leaves its top third.
    case 0: p.FillRect(x0 + w / 3, y0, x0 + 2 * w / 3, y1, b); p.FillRect(x0 + 2 * w / 3, y0, x1, y1, c); break;
    case 1: p.FillRect(x0, y0 + h / 3, x1, y0 + 2 * h / 3, b); p.FillRect(x0, y0, x1, y0 + h / 3, c); break;
    case 2:
        p.FillRect(x0 + w * 0.3f, y0, x0 + w * 0.42f, y1, b);
        p.FillRect(x0, y0 + h * 0.44f, x1, y0 + h * 0.56f, b);
        break;
    case 3: p.FillPolygon({{x0, y0}, {x0, y1}, {x0 + w * 0.45f, (y0 + y1) / 2}}, b); break;
    case 4:
        p.FillRect(x0, y0, x1, (y0 + y1) / 2, b);
        p.FillPolygon(StarPoints({q.P, x0 + w * 0.05f, y0 + h * 0.45f, w * 0.5f}, 5, 0.3f, 0.12f), c);
        break;
    default: p.Line(x0, y0, x1, y1, h * 0.2f, b); p.Line(x0, y1, x1, y0, h * 0.2f, c); break;
    }
    p.FrameRect(x0, y0, x1, y1, q.L(0.015f), {0.2f, 0.2f, 0.2f, 1});
}

void Pattern(const Square& q, int index)
{
    // Eleven kinds, repeated at a finer scale for every further eleven indices: index 12 is kind 1
    // at scale 3, giving 6 cells across.
    const int kind = index % 11, scale = 2 + index / 11;
    // Always even for these scales, so patterns that repeat every two cells, such as the checks
    // and the waves, fit a whole number of times and join up when tiled.
    const float cells = 2.0f * scale;
    // Paint reaches the pixel its right and top edges touch: stop short of the next cell's first.
    q.P->Paint(q.X, q.Y, q.X + q.S - 0.5f, q.Y + q.S - 0.5f, [&](float x, float y) {
        const float u = (x - q.X) / q.S * cells, v = (y - q.Y) / q.S * cells;
        float value = 0;
        switch (kind) {
        case 0: value = (int(std::floor(u)) + int(std::floor(v))) % 2 ? 1.0f : 0.0f; break;
        case 1: value = std::fmod(u, 1.0f) < 0.5f ? 1.0f : 0.0f; break;
        case 2: value = std::fmod(u + v, 1.0f) < 0.5f ? 1.0f : 0.0f; break;
        case 3: value = std::hypot(std::fmod(u, 1.0f) - 0.5f, std::fmod(v, 1.0f) - 0.5f) < 0.3f ? 1.0f : 0.0f; break;
        case 4: value = std::sin(v * kPi * 2 + std::sin(u * kPi) * 2) > 0 ? 1.0f : 0.0f; break;
        case 5: value = std::fabs(std::fmod(u, 1.0f) - 0.5f) * 2 > std::fmod(v, 1.0f) ? 1.0f : 0.0f; break;
        // The period passed in equals the range that u * 2 covers across the picture. Change one
        // and the other has to follow.
        case 6: value = TileNoise(u * 2, v * 2, int(cells * 2), 77u + index) > 0.55f ? 1.0f : 0.0f; break;
        // True when exactly one of the two tests holds, which shifts the half-cell bands by half a
        // cell in every other column.
        case 7: value = (int(std::floor(u)) % 2) ^ (std::fmod(v, 1.0f) < 0.5f) ? 0.85f : 0.35f; break;
        case 8: value = std::fmod(v, 1.0f) < 0.2f || std::fmod(u, 1.0f) < 0.2f ? 1.0f : 0.0f; break;
        case 9: value = std::fmod(std::hypot(u - cells / 2, v - cells / 2), 1.0f) < 0.5f ? 1.0f : 0.0f; break;
        default: value = TileFractal(u, v, int(cells), 3, 91u + index); break;
        }
        return Colour{value, value, value, 1};
    });
}

// White throughout, with the ramp carried in alpha. Indices of 5 and above give the inverse of
// case 3, clear in the middle and solid toward the edge.
void Gradient(const Square& q, int index)
{
    // Paint reaches the pixel its right and top edges touch: stop short of the next cell's first.
    q.P->Paint(q.X, q.Y, q.X + q.S - 0.5f, q.Y + q.S - 0.5f, [&](float x, float y) {
        const float u = (x - q.X) / q.S, v = (y - q.Y) / q.S;
        float a = 0;
        switch (index) {
        case 0: a = u; break;
        case 1: a = v; break;
        case 2: a = (u + v) / 2; break;
        // Doubled distance reaches 1 at the middle of an edge and about 1.41 in a corner, so it is
        // capped to keep alpha from going negative.
        case 3: a = 1 - std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2); break;
        case 4: a = 1 - std::fabs(v - 0.5f) * 2; break;
        default: a = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2); break;
        }
        return Colour{1, 1, 1, a};
    });
}

} // namespace

// Gives the highest valid index, not a count. The -1 for unknown and text categories makes a loop
// from 0 up to and including the result run zero times.
int VinylLastPicture(int category)
{
    if (category < 0 || category >= kVinylCategoryCount || IsTextVinylCategory(category))
        return -1;   // the game's 0 for a text category is its text row, not a picture
    return VinylPictureLastIndex[category];
}

// Unlike VinylLastPicture, text categories are not singled out here; -1 is returned for a category
// outside the table.
int VinylAtlasTexture(int category)
{
    return category >= 0 && category < kVinylCategoryCount ? VinylPictureAtlas[category] : -1;
}

// Paints one sticker into the square whose lowest corner is (x, y). Categories without a case
// leave the picture untouched. What was there before is not cleared, so the caller must supply a
// suitable background.
void PaintVinylPicture(Picture* picture, int category, int index, float x, float y, float size)
{
    const Square q{picture, x, y, size};
    // Depends only on category and index, so a sticker's random details do not change with its
    // position or size. The factor 1000 keeps categories apart as long as indices stay below it.
    const uint32_t seed = HashNumber(static_cast<uint32_t>(category * 1000 + index));
    switch (category) {
    case 1: Shape(q, index, kWhite); break;
    case 2: Application(q, index, seed, kWhite); break;
    // The shift makes this category start at the speed lines instead of the flame. In the shaded
    // case below, adding the category starts 6 at the flame and 7 at the splash.
    case 3: Application(q, index + 3, seed, kWhite); break;
    case 4:
        if (index < kHudStripPictures)
            HudStripPicture(q, index);
        else
            ColouredPicture(q, index, seed);
        break;
    case 5: ColouredPicture(q, index, seed); break;
    case 6: case 7: ShadedApplication(q, index + category, seed); break;
    case 8: Flag(q, index, seed); break;
    case 9: Pattern(q, index); break;
    case 12: Gradient(q, index); break;
    default: break;
    }
}

// Must stay in step with the component choice in BuildVinylPictureContent: categories listed here
// are saved without an alpha channel.
bool VinylPictureTakesAlphaFromRed(int category)
{
    return category == 1 || category == 2 || category == 3 || category == 6 || category == 7 || category == 12;
}

Picture VinylPictureFile(int category, int index)
{
    // The game takes the alpha of these from red: the shape in white on black.
    const Colour background = VinylPictureTakesAlphaFromRed(category) ? Colour{0, 0, 0, 1} : Colour{0, 0, 0, 0};
    Picture picture(kVinylPictureSize, kVinylPictureSize, background);
    PaintVinylPicture(&picture, category, index, 0.0f, 0.0f, static_cast<float>(kVinylPictureSize));
    return picture;
}

// Writes files such as cars/vinyls/1_0.tga under baseDir. It stops at the first picture that
// cannot be saved and returns false, leaving those already written in place.
bool BuildVinylPictureContent(const std::string& baseDir)
{
    const std::string folder = baseDir + "/cars/vinyls/";
    std::error_code error;
    // The error_code form reports failure without throwing, and an existing folder is no error.
    // The code is not examined here; write problems are reported through Save below.
    std::filesystem::create_directories(folder, error);
    for (int category = 1; category < kVinylCategoryCount; ++category)
        for (int index = 0; index <= VinylLastPicture(category); ++index) {
            const std::string path = folder + std::to_string(category) + "_" + std::to_string(index) + ".tga";
            // Coloured pictures and flags need their own alpha channel, so they get four
            // components. The rest take alpha from red or, like the patterns, are opaque.
            const int components = category == 4 || category == 5 || category == 8 ? 4 : 3;
            if (!VinylPictureFile(category, index).Save(path, components)) {
                std::fprintf(stderr, "build_content: cannot write %s\n", path.c_str());
                return false;
            }
        }
    return true;
}
