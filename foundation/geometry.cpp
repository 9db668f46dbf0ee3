/*
 * Blends orientations, measures signed headings and finds nearest points on a segment. Both blends
 * flip the second quaternion when it lies on the far side and share one weighted sum in double;
 * they differ in how the weights are chosen. Inputs that are still needed are copied before the
 * output is written.
 */
#include "foundation/geometry.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

float DotFloat(const Quaternion& a, const Quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quaternion Negated(const Quaternion& q)
{
    return {-q.x, -q.y, -q.z, -q.w};
}

Quaternion Weighted(const Quaternion& q0, double w0, const Quaternion& q1, double w1)
{
    return {static_cast<float>(q0.x * w0 + q1.x * w1), static_cast<float>(q0.y * w0 + q1.y * w1),
            static_cast<float>(q0.z * w0 + q1.z * w1), static_cast<float>(q0.w * w0 + q1.w * w1)};
}

// Positive z turns the heading negative.
float Heading(const Vector3& v)
{
    const float heading = std::acos(v.x / v.Length());
    return v.z > 0.0f ? -heading : heading;
}
}

Quaternion& SlerpQuaternion(Quaternion& out, const Quaternion& q0, const Quaternion& q1, float t)
{
    double cosine = DotFloat(q0, q1);
    Quaternion target = q1;
    // q and -q are the same rotation, so a negative dot product means the negated target lies on
    // the shorter arc.
    if (cosine < 0.0) {
        cosine = -cosine;
        target = Negated(q1);
    }
    double w0 = 1.0 - t, w1 = t;
    // Near-parallel inputs bring the sine close to zero, where the quotients break down, so the
    // linear weights stay.
    if (1.0 - cosine > 0.001) {
        const double theta = std::acos(cosine), sine = std::sin(theta);
        w0 = std::sin((1.0 - t) * theta) / sine;
        w1 = std::sin(t * theta) / sine;
    }
    out = Weighted(q0, w0, target, w1);
    return out;
}

Quaternion& BlendQuaternion(Quaternion& out, const Quaternion& q0, const Quaternion& q1, float t)
{
    const Quaternion target = static_cast<double>(DotFloat(q0, q1)) < 0.0 ? Negated(q1) : q1;
    // The sum is not normalized: between differing unit inputs it comes out shorter than one.
    out = Weighted(q0, 1.0 - t, target, t);
    return out;
}

double ComputeSignedAngle(Vector3 from, Vector3 to)
{
    double d = static_cast<double>(Heading(to)) - Heading(from);
    if (d > kPi) {
        // A difference of 6 becomes -(two pi - 6), about -0.28: the shorter way round.
        d = -std::fabs(static_cast<float>(kTwoPi - d));
    }
    if (d < -kPi) {
        d = std::fabs(static_cast<float>(kTwoPi - std::fabs(d)));
    }
    // A zero-length direction makes its heading NaN, which fails both comparisons above and
    // arrives here.
    return std::isnan(d) ? 0.0 : d;
}

Vector3& FindClosestPointOnSegment(Vector3& out, const Vector3& a, const Vector3& b, const Vector3& p)
{
    const Vector3 start = a, end = b;
    const Vector3 toPoint = p - start;
    Vector3 along = end - start;
    // Taken before Normalize, because s is a distance along the unit direction and is compared
    // with the real length.
    const float length = along.Length();
    along.Normalize();
    const float s = ComputeDotProduct(along, toPoint);
    if (s < 0.0f) {
        out = start;
    } else if (s > length) {
        out = end;
    } else {
        out = start + along * s;
    }
    return out;
}

Vector3& ComputeSegmentPointDirection(Vector3& out, const Vector3& h, const Vector3& p)
{
    const Vector3 point = p;
    Vector3 closest;
    FindClosestPointOnSegment(closest, h, -h, point);
    out = point - closest;
    out.Normalize();
    return out;
}
