/*
 * Builds closed racing centrelines by trial: random corners become a spline outline, which is
 * scaled into the track square, cut into evenly spaced points, given chicanes and cut again.
 * MakeLayout then derives tangent, signed curvature and running distance for each sample, and the
 * first candidate with a hairpin that passes CheckTrackLayout is kept. Every stage treats the
 * points as a ring, so indices wrap and the closing segment is implied. The distance and road
 * queries at the end read a finished layout and change nothing.
 */
#include "tools/track_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/content_random.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kOutlinePoints = 4096;
constexpr int kMaxAttempts = 400;

struct Point {
    float X, Z;
};

float Distance(Point a, Point b)
{
    return std::hypot(b.X - a.X, b.Z - a.Z);
}

// Corners of the lap around the middle, joined by a smooth spline: far corners make long
// sweepers, a corner pulled in between two far ones makes a hairpin.
struct LayoutShape {
    float Aspect, Rotation, Fill;
    std::vector<Point> Corners;
    int Chicanes;
};

// Aspect squeezes Z before SplineOutline rotates the lap, so the narrow direction can end up
// facing any way.
Point CornerAt(float radius, float angle, float aspect)
{
    return {radius * std::cos(angle), radius * std::sin(angle) * aspect};
}

// Each track number has its own sequence of candidate shapes; the first that passes is used.
// One or two corners become a finger: a long reach in toward the middle (or out from it) that
// narrows to two points close together, which the spline turns into a hairpin.
LayoutShape ChooseShape(int track, int attempt)
{
    // The seed depends on track and attempt alone. Within 400 attempts, tracks numbered less than
    // 7919 apart cannot share a seed. Adding, removing or reordering a draw below changes the
    // shapes that follow from it.
    ContentRandom random(0x7261636bu + static_cast<uint64_t>(track) * 1000003u + static_cast<uint64_t>(attempt) * 7919u);
    LayoutShape shape;
    // Some tracks are long and narrow (airfields, the carrier deck), most are rounder.
    const bool narrow = track == 5 || track == 7 || track == 8;
    shape.Aspect = narrow ? random.Uniform(0.45f, 0.6f) : random.Uniform(0.7f, 1.0f);
    shape.Rotation = random.Uniform(0.0f, 2 * kPi);
    shape.Fill = track == 7 ? random.Uniform(0.65f, 0.75f) : random.Uniform(0.85f, 1.0f);
    const int corners = random.Int(7, 11);
    const int firstFinger = random.Int(0, corners - 1);
    // The second finger lies about half a lap from the first: with 9 corners and the first at 6,
    // it is (6 + 4) % 9 = 1. The value -1 matches no corner, which leaves a single finger.
    const int secondFinger = random.Int(0, 1) ? (firstFinger + corners / 2) % corners : -1;
    for (int c = 0; c < corners; ++c) {
        // The jitter is at most a quarter of a step either way, so corner centres stay in lap
        // order and at least half a step apart.
        const float angle = 2 * kPi * (c + random.Uniform(-0.25f, 0.25f)) / corners;
        if (c == firstFinger || c == secondFinger) {
            // The reach narrows from about 300 units across at its root to a hairpin of 50-70.
            const bool inward = random.Int(0, 2) != 0;
            const float root = inward ? random.Uniform(0.85f, 1.0f) : random.Uniform(0.6f, 0.72f);
            const float tip = inward ? random.Uniform(0.45f, 0.6f) : 1.0f;
            // Dividing by the radius turns a width into an angle, so the finger is equally wide
            // wherever it sits: 0.11 at radius 0.85 gives 0.129 radians each side. The tip gap
            // works the same way.
            const float rootGap = random.Uniform(0.11f, 0.16f) / root;
            const float tipGap = random.Uniform(0.022f, 0.03f) / tip;
            // Root, tip, tip, root with rising angle is the driving order: out along one side of
            // the finger and back along the other.
            shape.Corners.push_back(CornerAt(root, angle - rootGap, shape.Aspect));
            shape.Corners.push_back(CornerAt(tip, angle - tipGap, shape.Aspect));
            shape.Corners.push_back(CornerAt(tip, angle + tipGap, shape.Aspect));
            shape.Corners.push_back(CornerAt(root, angle + rootGap, shape.Aspect));
        } else {
            shape.Corners.push_back(CornerAt(random.Uniform(0.65f, 1.0f), angle, shape.Aspect));
        }
    }
    shape.Chicanes = random.Int(1, 2);
    return shape;
}

// A centripetal Catmull-Rom spline through the corners, closed.
std::vector<Point> SplineOutline(const LayoutShape& shape)
{
    constexpr int kPerSpan = 96;
    const std::vector<Point>& p = shape.Corners;
    const int n = static_cast<int>(p.size());
    const float c = std::cos(shape.Rotation), s = std::sin(shape.Rotation);
    std::vector<Point> outline;
    outline.reserve(n * kPerSpan);
    for (int i = 0; i < n; ++i) {
        const Point p0 = p[(i + n - 1) % n], p1 = p[i], p2 = p[(i + 1) % n], p3 = p[(i + 2) % n];
        // Knots are spaced by the square root of each chord, so a chord of 0.04 gets 0.2 and one
        // of 0.49 gets 0.7. This keeps the curve from looping or forming a cusp within a span
        // where a finger's close tip points meet its long sides.
        const float t0 = 0, t1 = t0 + std::sqrt(Distance(p0, p1)), t2 = t1 + std::sqrt(Distance(p1, p2)),
                    t3 = t2 + std::sqrt(Distance(p2, p3));
        auto lerp = [](Point a, Point b, float ta, float tb, float t) {
            // Coincident corners give an empty knot interval; weight 0 then avoids a division by
            // zero.
            const float w = tb > ta ? (t - ta) / (tb - ta) : 0.0f;
            return Point{a.X + (b.X - a.X) * w, a.Z + (b.Z - a.Z) * w};
        };
        for (int k = 0; k < kPerSpan; ++k) {
            // The parameter stops one step short of t2, because the next span starts on that
            // corner and would otherwise repeat it.
            const float t = t1 + (t2 - t1) * k / kPerSpan;
            // Repeated interpolation over the knots: three lines through neighbouring corners,
            // blended to two curves and then to one point, which passes through p1 at t1.
            const Point a1 = lerp(p0, p1, t0, t1, t), a2 = lerp(p1, p2, t1, t2, t), a3 = lerp(p2, p3, t2, t3, t);
            const Point b1 = lerp(a1, a2, t0, t2, t), b2 = lerp(a2, a3, t1, t3, t);
            const Point q = lerp(b1, b2, t1, t2, t);
            outline.push_back({q.X * c - q.Z * s, q.X * s + q.Z * c});
        }
    }
    return outline;
}

// Centred in the square and scaled so that its larger extent reaches Fill of the limit.
bool FitToLimit(std::vector<Point>& points, float fill)
{
    float minX = points[0].X, maxX = minX, minZ = points[0].Z, maxZ = minZ;
    for (const Point& p : points) {
        minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
        minZ = std::min(minZ, p.Z), maxZ = std::max(maxZ, p.Z);
    }
    const float extent = std::max(maxX - minX, maxZ - minZ) * 0.5f;
    // Written as a negation so that a NaN extent is rejected along with zero.
    if (!(extent > 0)) return false;
    // One scale serves both axes, which preserves the shape. Chicanes are added later and may push
    // points outward, so CheckTrackLayout tests the limit again.
    const float scale = kLayoutLimit * fill / extent;
    const float midX = (minX + maxX) * 0.5f, midZ = (minZ + maxZ) * 0.5f;
    for (Point& p : points) p = {(p.X - midX) * scale, (p.Z - midZ) * scale};
    return true;
}

// Evenly spaced points along the closed polyline.
std::vector<Point> Resample(const std::vector<Point>& points, float spacing)
{
    const size_t n = points.size();
    // One entry more than there are points: the last holds the full length, including the segment
    // back to the start.
    std::vector<float> along(n + 1, 0.0f);
    for (size_t i = 0; i < n; ++i) along[i + 1] = along[i] + Distance(points[i], points[(i + 1) % n]);
    const float length = along[n];
    // Rounding to a whole count makes the closing step equal to the others. A length of 1003 at
    // spacing 4 gives 251 points 3.996 apart. The floor of 8 matches the minimum in
    // CheckTrackLayout.
    const int count = std::max(8, static_cast<int>(std::lround(length / spacing)));
    const float step = length / count;
    std::vector<Point> result;
    result.reserve(count);
    // Targets only grow, so the segment index moves forward and the whole pass stays linear.
    size_t segment = 0;
    for (int k = 0; k < count; ++k) {
        const float target = k * step;
        while (segment + 1 < n && along[segment + 1] < target) ++segment;
        const float span = along[segment + 1] - along[segment];
        const float t = span > 0 ? (target - along[segment]) / span : 0.0f;
        const Point a = points[segment], b = points[(segment + 1) % n];
        result.push_back({a.X + (b.X - a.X) * t, a.Z + (b.Z - a.Z) * t});
    }
    return result;
}

// The inverse radius of the circle through three points, positive for a left turn. For (0,0),
// (1,0), (1,-1) the cross term is 1 and the product 1.414, giving 1.414, a radius of 0.707.
// Coincident points count as straight.
float SignedCurvature(Point a, Point b, Point c)
{
    const float abX = b.X - a.X, abZ = b.Z - a.Z, bcX = c.X - b.X, bcZ = c.Z - b.Z;
    const float cross = bcX * abZ - bcZ * abX;   // > 0 when c lies to the left of a->b
    const float product = Distance(a, b) * Distance(b, c) * Distance(a, c);
    return product > 0 ? 2 * cross / product : 0.0f;
}

TrackLayout MakeLayout(const std::vector<Point>& points)
{
    TrackLayout layout;
    const size_t n = points.size();
    layout.Samples.resize(n);
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point prev = points[(i + n - 1) % n], here = points[i], next = points[(i + 1) % n];
        LayoutSample& sample = layout.Samples[i];
        sample.X = here.X;
        sample.Z = here.Z;
        // The tangent runs from the previous point to the next, so it is centred on this sample
        // rather than leaning toward one segment.
        const float dx = next.X - prev.X, dz = next.Z - prev.Z, length = std::hypot(dx, dz);
        sample.TangentX = length > 0 ? dx / length : 1.0f;
        sample.TangentZ = length > 0 ? dz / length : 0.0f;
        sample.Curvature = SignedCurvature(prev, here, next);
        sample.Distance = along;
        along += Distance(here, next);
    }
    layout.Length = along;
    return layout;
}

// An S-bend where the lap is nearly straight: the road steps aside to the left and back to
// the right over Length units.
void AddChicanes(std::vector<Point>& points, int count, uint64_t seed)
{
    constexpr float kLength = 160.0f, kOffset = 16.0f;
    ContentRandom random(seed);
    const int span = static_cast<int>(kLength / kLayoutSpacing);
    std::vector<bool> used(points.size(), false);
    for (int c = 0; c < count; ++c) {
        // Rebuilt for each chicane so that the search sees the bends already added. Points are
        // moved but never added, so the indices in used stay valid.
        const TrackLayout layout = MakeLayout(points);
        const int n = static_cast<int>(points.size());
        int best = -1;
        float bestBend = 1e9f;
        // A random start spreads the choice, since among equally straight places the first one met
        // wins.
        const int start = random.Int(0, n - 1);
        for (int k = 0; k < n; k += 3) {
            const int first = (start + k) % n;
            float bend = 0;
            bool free = true;
            // The stretch examined reaches half a span beyond both ends, so the chicane also gets
            // a calm entry and exit.
            for (int j = -span / 2; j < span + span / 2 && free; ++j) {
                const int at = ((first + j) % n + n) % n;
                bend = std::max(bend, std::fabs(layout.Samples[at].Curvature));
                free = !used[at];
            }
            if (free && bend < bestBend) bestBend = bend, best = first;
        }
        // With no free stretch left, the lap keeps the chicanes it has.
        if (best < 0) return;
        for (int j = 0; j <= span; ++j) {
            const int at = (best + j) % n;
            const float u = float(j) / span;
            // The sine gives the left and right swing, and the second factor fades it to zero
            // offset and slope at both ends, so the road joins smoothly. The real peak is about
            // 10.4 units, at a third and two thirds of the way.
            const float offset = kOffset * std::sin(2 * kPi * u) * 0.5f * (1 - std::cos(2 * kPi * u));
            const LayoutSample& sample = layout.Samples[at];
            points[at].X += sample.TangentZ * offset;   // the left of (tx, tz) is (tz, -tx)
            points[at].Z -= sample.TangentX * offset;
        }
        // A full span is reserved on both sides; with the search margin, this leaves about one and
        // a half spans between chicanes.
        for (int j = -span; j <= 2 * span; ++j) used[((best + j) % n + n) % n] = true;
    }
}

float Cross(Point o, Point a, Point b)
{
    return (a.X - o.X) * (b.Z - o.Z) - (a.Z - o.Z) * (b.X - o.X);
}

// Crossing or touching; collinear segments only when they overlap.
bool SegmentsCross(Point a, Point b, Point c, Point d)
{
    // Each value tells on which side of one segment's line an endpoint of the other lies; zero
    // means on the line.
    const float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (d1 == 0 && d2 == 0 && d3 == 0 && d4 == 0) {
        // Collinear segments are compared as intervals along the longer axis of a-b, since on the
        // other axis they could shrink to a point.
        const bool alongX = std::fabs(b.X - a.X) >= std::fabs(b.Z - a.Z);
        const float a0 = alongX ? a.X : a.Z, a1 = alongX ? b.X : b.Z, c0 = alongX ? c.X : c.Z, c1 = alongX ? d.X : d.Z;
        return std::max(std::min(a0, a1), std::min(c0, c1)) <= std::min(std::max(a0, a1), std::max(c0, c1));
    }
    return ((d1 <= 0 && d2 >= 0) || (d1 >= 0 && d2 <= 0)) && ((d3 <= 0 && d4 >= 0) || (d3 >= 0 && d4 <= 0));
}

float PointSegmentDistance(float x, float z, const LayoutSample& a, const LayoutSample& b)
{
    const float dx = b.X - a.X, dz = b.Z - a.Z, lengthSquared = dx * dx + dz * dz;
    float t = lengthSquared > 0 ? ((x - a.X) * dx + (z - a.Z) * dz) / lengthSquared : 0.0f;
    // Clamping makes positions past either end measure to the endpoint instead of the infinite
    // line.
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(x - (a.X + dx * t), z - (a.Z + dz * t));
}

// A drifting track needs at least one hairpin: the heading turns through more than 150 degrees
// within 220 units of road.
bool HasHairpin(const TrackLayout& layout)
{
    const std::vector<LayoutSample>& s = layout.Samples;
    const int n = static_cast<int>(s.size());
    const int window = static_cast<int>(220.0f / kLayoutSpacing);
    for (int i = 0; i < n; ++i) {
        float turned = 0;
        for (int j = 0; j < window; ++j) {
            // Curvature times spacing is the angle turned in radians, which relies on evenly
            // resampled points. The sum is signed, so an S-bend of 60 degrees left and 60 right
            // cancels out.
            turned += s[(i + j) % n].Curvature * kLayoutSpacing;
            if (std::fabs(turned) > 150.0f * kPi / 180.0f) return true;
        }
    }
    return false;
}

}  // namespace

// The points are used as given, with no resampling or checking. The last joins the first by
// itself, so the first need not be repeated.
TrackLayout LayoutFromCentreline(const std::vector<std::array<float, 2>>& points)
{
    std::vector<Point> centreline;
    for (const std::array<float, 2>& p : points) centreline.push_back({p[0], p[1]});
    return MakeLayout(centreline);
}

float DistanceToCentreline(const TrackLayout& layout, float x, float z)
{
    float best = 1e30f;
    const size_t n = layout.Samples.size();
    for (size_t i = 0; i < n; ++i) best = std::min(best, PointSegmentDistance(x, z, layout.Samples[i], layout.Samples[(i + 1) % n]));
    return best;
}

bool IsOnRoad(const TrackLayout& layout, float x, float z)
{
    return DistanceToCentreline(layout, x, z) <= kRoadHalfWidth;
}

// Needs at least one sample and a positive length. Any distance is accepted, including negative
// ones and those beyond a lap.
LayoutSample SampleAtDistance(const TrackLayout& layout, float distance)
{
    const size_t n = layout.Samples.size();
    float wrapped = std::fmod(distance, layout.Length);
    // fmod keeps the sign: on a lap of 1000, -30 stays -30 and becomes 970 here.
    if (wrapped < 0) wrapped += layout.Length;
    size_t i = 0;
    while (i + 1 < n && layout.Samples[i + 1].Distance <= wrapped) ++i;
    const LayoutSample& a = layout.Samples[i];
    const LayoutSample& b = layout.Samples[(i + 1) % n];
    // After the last sample comes the first, whose distance is 0, so the lap length stands in as
    // the end of that span.
    const float span = (i + 1 < n ? b.Distance : layout.Length) - a.Distance;
    const float t = span > 0 ? (wrapped - a.Distance) / span : 0.0f;
    // Tangent and curvature stay those of the sample behind; only position and distance are
    // interpolated.
    LayoutSample result = a;
    result.X = a.X + (b.X - a.X) * t;
    result.Z = a.Z + (b.Z - a.Z) * t;
    result.Distance = wrapped;
    return result;
}

bool CheckTrackLayout(const TrackLayout& layout, std::string* why)
{
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    const std::vector<LayoutSample>& s = layout.Samples;
    const size_t n = s.size();
    if (n < 8) return fail("too few centreline samples");
    const float closingGap = std::hypot(s[0].X - s[n - 1].X, s[0].Z - s[n - 1].Z);
    if (closingGap > 2 * kLayoutSpacing) return fail("the centreline does not close");
    for (const LayoutSample& sample : s) {
        if (std::fabs(sample.X) > kLayoutLimit || std::fabs(sample.Z) > kLayoutLimit)
            return fail("the centreline leaves the track square");
        if (std::fabs(sample.Curvature) > 1.0f / kMinTurnRadius) return fail("a turn is too tight");
    }
    auto at = [&](size_t i) { return Point{s[i % n].X, s[i % n].Z}; };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;   // the closing segment meets the first one
            if (SegmentsCross(at(i), at(i + 1), at(j), at(j + 1))) return fail("the centreline crosses itself");
        }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const float along = std::fabs(s[i].Distance - s[j].Distance);
            // The shorter way round the lap: on a length of 1000, samples at 50 and 950 are 100
            // apart, not 900.
            const float apart = std::min(along, layout.Length - along);
            const float gap = Distance(at(i), at(j));
            // Beyond a hairpin's own turn the two roads must not overlap; further on, the
            // parts of the lap keep a wide gap.
            if (apart > 100 && gap < 2 * kRoadHalfWidth + 6) return fail("two parts of the road overlap");
            if (apart > 260 && gap < kMinRoadGap) return fail("two parts of the lap run too close");
        }
    return true;
}

// On failure the layout still holds the last candidate that was measured, so it is valid only when
// this returns true.
bool GenerateTrackLayout(int track, TrackLayout* layout)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const LayoutShape shape = ChooseShape(track, attempt);
        std::vector<Point> outline = SplineOutline(shape);
        if (!FitToLimit(outline, shape.Fill)) continue;
        std::vector<Point> points = Resample(outline, kLayoutSpacing);
        AddChicanes(points, shape.Chicanes, static_cast<uint64_t>(track) * 31 + attempt);
        // The sidestep stretches the spacing inside a chicane; the hairpin test needs it even
        // again.
        points = Resample(points, kLayoutSpacing);
        *layout = MakeLayout(points);
        // The hairpin test runs first because it is far cheaper than the pairwise comparisons in
        // CheckTrackLayout.
        if (HasHairpin(*layout) && CheckTrackLayout(*layout, nullptr)) return true;
    }
    return false;
}
