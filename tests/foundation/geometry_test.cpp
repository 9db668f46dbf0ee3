/*
 * Checks the quaternion interpolation, signed heading angle, clamping, truncation and segment
 * helpers against values worked out by hand or recomputed in double precision. Inputs are chosen
 * around the places where the result changes form: opposite signs, nearly equal rotations, angle
 * wrapping, reversed bounds and zero-length segments. Several functions write through an output
 * reference, so some tests pass the same object as input and output. The small helpers above the
 * tests compare components within a tolerance.
 */
#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979;

void ExpectQuaternionNear(const Quaternion& q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.x, x, 1e-6f);
    EXPECT_NEAR(q.y, y, 1e-6f);
    EXPECT_NEAR(q.z, z, 1e-6f);
    EXPECT_NEAR(q.w, w, 1e-6f);
}

void ExpectVectorNear(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// Two unit quaternions about y whose dot product is the given cosine.
Quaternion AboutY(double halfAngle)
{
    // The dot product with AboutY(0), which is (0, 0, 0, 1), is just cos(halfAngle), so a test can
    // pick the cosine it needs.
    return {0.0f, static_cast<float>(std::sin(halfAngle)), 0.0f, static_cast<float>(std::cos(halfAngle))};
}
}

TEST(QuaternionTest, SlerpOfOppositeSignsIsTheStartForEveryT)
{
    // q1 is q0 negated, which stands for the same rotation, and their dot product is -1. Once one
    // sign is flipped the two ends coincide, so t no longer matters.
    const Quaternion q0{0.1f, 0.7f, -0.1f, 0.7f}, q1{-0.1f, -0.7f, 0.1f, -0.7f};
    for (float t : {0.0f, 0.3f, 1.0f}) {
        Quaternion out;
        SlerpQuaternion(out, q0, q1, t);
        ExpectQuaternionNear(out, q0.x, q0.y, q0.z, q0.w);
    }
}

TEST(QuaternionTest, SlerpPicksLinearOrSphericalWeightsByTheThreshold)
{
    const Quaternion q0 = AboutY(0.0);
    const float t = 0.25f;
    struct Case { double cosine; bool linear; };
    // The switch to linear weights must lie between these cosines: 0.9995 is close enough for
    // linear, 0.998 is not.
    for (const Case& c : {Case{0.9995, true}, Case{0.998, false}}) {
        const Quaternion q1 = AboutY(std::acos(c.cosine));
        // The angle comes from the rounded float components, not from c.cosine, because acos is so
        // steep near 1 that a tiny rounding error shifts theta noticeably.
        const double theta = std::acos(static_cast<double>(q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w));
        // With t = 0.25 the linear weights are 0.75 and 0.25; the spherical ones differ slightly
        // and need not add up to 1.
        const double w0 = c.linear ? 1.0 - t : std::sin((1 - t) * theta) / std::sin(theta);
        const double w1 = c.linear ? t : std::sin(t * theta) / std::sin(theta);
        Quaternion out;
        SlerpQuaternion(out, q0, q1, t);
        SCOPED_TRACE(c.cosine);
        EXPECT_FLOAT_EQ(out.y, static_cast<float>(q0.y * w0 + q1.y * w1));
        EXPECT_FLOAT_EQ(out.w, static_cast<float>(q0.w * w0 + q1.w * w1));
        for (float end : {0.0f, 1.0f}) {
            SlerpQuaternion(out, q0, q1, end);
            const Quaternion& expected = end == 0.0f ? q0 : q1;
            ExpectQuaternionNear(out, expected.x, expected.y, expected.z, expected.w);
        }
    }
}

TEST(QuaternionTest, SlerpAndBlendMayWriteIntoAnInput)
{
    Quaternion q0 = AboutY(0.0);
    const Quaternion q1 = AboutY(kPi / 4);
    Quaternion separate;
    SlerpQuaternion(separate, q0, q1, 0.5f);
    // Writing a component of the output before the input has been fully read would make this
    // differ from the separate result.
    SlerpQuaternion(q0, q0, q1, 0.5f);
    ExpectQuaternionNear(q0, separate.x, separate.y, separate.z, separate.w);
    EXPECT_NEAR(q0.y, std::sin(kPi / 8), 1e-6);   // halfway in angle

    Quaternion blended = AboutY(0.0);
    BlendQuaternion(blended, blended, q1, 0.5f);
    EXPECT_NEAR(blended.y, q1.y / 2, 1e-6);   // a plain component blend, not renormalised
}

TEST(QuaternionTest, BlendFlipsTheSignOfAnOppositeEnd)
{
    Quaternion out;
    // Without the flip the two halves would cancel to all zeros at t = 0.5; with it, w is 0.5 +
    // 0.5 = 1.
    BlendQuaternion(out, {0, 0, 0, 1}, {0, 0, 0, -1}, 0.5f);
    ExpectQuaternionNear(out, 0, 0, 0, 1);
}

TEST(SignedAngleTest, HeadingDifferencesAndWrapping)
{
    struct Case { Vector3 from, to; double expected; };
    // Turning from +x towards +z counts as negative and towards -z as positive. An exact half turn
    // gives +pi here, and a zero vector on either side gives 0.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, -kPi / 2},
        {{1, 0, 0}, {0, 0, -1}, kPi / 2},
        {{1, 0, 0}, {-1, 0, 0}, kPi},
        {{0, 0, 1}, {-1, 0, 0}, -kPi / 2},      // 3 pi / 2 before the wrap
        {{0, 0, -1}, {-1, 0, 0.001f}, kPi / 2}, // -3 pi / 2 before the wrap
        {{2, 5, 0}, {2, 5, 0}, 0.0},
        {{0, 0, 0}, {1, 0, 0}, 0.0},
        {{1, 0, 0}, {0, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.from.x << "," << c.from.y << "," << c.from.z << ") to ("
                                        << c.to.x << "," << c.to.y << "," << c.to.z << ")");
        // The tolerance has to cover the 0.001 tilt in one of the targets, which moves the true
        // angle about 0.001 radians away from pi / 2.
        EXPECT_NEAR(ComputeSignedAngle(c.from, c.to), c.expected, 2e-3);
    }
}

TEST(ClampTest, LowerBoundFirstThenUpper)
{
    struct Case { float v, lo, hi, expected; };
    // The last three cases have lo above hi. There -7 is first raised to 2 and then lowered to 1,
    // so the upper bound wins.
    const Case cases[] = {
        {5, 0, 1, 1}, {-1, 0, 1, 0}, {0.5f, 0, 1, 0.5f}, {-7, 2, 1, 1}, {7, 2, 1, 1}, {1.5f, 2, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampFloat(c.v, c.lo, c.hi), c.expected) << c.v << " in [" << c.lo << ", " << c.hi << "]";
        EXPECT_EQ(ClampDouble(c.v, c.lo, c.hi), c.expected);
        // Doubling keeps the halves whole for the integer version: 0.5 in [0, 1] becomes 1 in [0,
        // 2].
        EXPECT_EQ(ClampInt(static_cast<int>(c.v * 2), static_cast<int>(c.lo * 2), static_cast<int>(c.hi * 2)),
                  static_cast<int>(c.expected * 2));
    }
    // NaN compares false with both bounds, so it must come through rather than turn into a limit.
    EXPECT_TRUE(std::isnan(ClampFloat(NAN, 0, 1)));
    EXPECT_TRUE(std::isnan(ClampDouble(NAN, 0, 1)));
}

TEST(TruncateTest, TowardZero)
{
    struct Case { float x; int expected; };
    // Negative values tell truncation from flooring: -2.7 must give -2, not -3.
    for (const Case& c : {Case{-2.7f, -2}, Case{2.7f, 2}, Case{-0.5f, 0}, Case{1e6f, 1000000}}) {
        EXPECT_EQ(TruncateFloatToInt(c.x), c.expected) << c.x;
    }
}

TEST(SegmentTest, ClosestPointOnSegment)
{
    struct Case { Vector3 p, expected; };
    const Vector3 a(0, 0, 0), b(10, 0, 0);
    // The points project before a, beyond b and inside the segment, so the first two are held at
    // the ends.
    for (const Case& c : {Case{{-5, 3, 0}, a}, Case{{15, 1, 0}, b}, Case{{4, 7, 0}, {4, 0, 0}}}) {
        Vector3 out;
        FindClosestPointOnSegment(out, a, b, c.p);
        ExpectVectorNear(out, c.expected.x, c.expected.y, c.expected.z);
    }
    Vector3 degenerate;
    // Both ends are equal, so the squared length is 0; the shared end is expected, not the NaN of
    // a division by zero.
    FindClosestPointOnSegment(degenerate, Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3(9, 9, 9));
    ExpectVectorNear(degenerate, 1, 2, 3);

    Vector3 p(4, 7, 0);
    FindClosestPointOnSegment(p, a, b, p);   // out is the point itself
    ExpectVectorNear(p, 4, 0, 0);
}

TEST(SegmentTest, DirectionFromACentredSegment)
{
    // The segment runs from -h to h. For (3, 1, 0) the nearest point is (0, 1, 0), and the offset
    // (3, 0, 0) has unit direction (1, 0, 0).
    const Vector3 h(0, 2, 0);
    Vector3 out;
    ComputeSegmentPointDirection(out, h, Vector3(3, 1, 0));
    ExpectVectorNear(out, 1, 0, 0);
    ComputeSegmentPointDirection(out, h, Vector3(0, 6, 0));   // past the end at h
    ExpectVectorNear(out, 0, 1, 0);
    ComputeSegmentPointDirection(out, h, Vector3(0, -1, 0));  // on the segment
    ExpectVectorNear(out, 0, 0, 0);
}

TEST(SegmentTest, ProjectionOntoADirection)
{
    Vector3 out;
    // The direction need not have unit length: the dot product 40 over the squared length 100
    // gives 0.4, and 0.4 * 10 = 4.
    ProjectOntoDirection(out, Vector3(3, 4, 0), Vector3(0, 10, 0));
    ExpectVectorNear(out, 0, 4, 0);
    ProjectOntoDirection(out, Vector3(3, 4, 0), Vector3(0, 0, 0));
    ExpectVectorNear(out, 0, 0, 0);
    Vector3 a(3, 4, 0);
    // A reversed direction gives the same projection: -6 / 4 = -1.5, and -1.5 * -2 = 3. The output
    // is also the input vector here.
    ProjectOntoDirection(a, a, Vector3(-2, 0, 0));
    ExpectVectorNear(a, 3, 0, 0);
}
