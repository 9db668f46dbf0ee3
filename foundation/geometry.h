// Orientation blending for ghosts and remote cars, the signed heading between two directions,
// clamps, and the segment and projection helpers the race code shares. Every function that
// writes out accepts out being one of its own inputs.
#pragma once
#include "foundation/vector_math.h"

// Four floats x, y, z, w: the layout of the physics kit's rotation and of a car frame's
// orientation.
struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};
static_assert(sizeof(Quaternion) == 16);

Quaternion& SlerpQuaternion(Quaternion& out, const Quaternion& q0, const Quaternion& q1, float t);
Quaternion& BlendQuaternion(Quaternion& out, const Quaternion& q0, const Quaternion& q1, float t);

// Heading of to minus heading of from about the vertical axis, in radians within [-pi, pi];
// 0 when either direction has no heading.
double ComputeSignedAngle(Vector3 from, Vector3 to);

// lo is applied first, then hi: with lo > hi the result is hi.
inline int ClampInt(int v, int lo, int hi)
{
    if (lo > v) v = lo;
    if (v > hi) v = hi;
    return v;
}
inline float ClampFloat(float v, float lo, float hi)
{
    if (lo > v) v = lo;
    if (v > hi) v = hi;
    return v;
}
inline double ClampDouble(double v, double lo, double hi)
{
    if (lo > v) v = lo;
    if (v > hi) v = hi;
    return v;
}

inline int TruncateFloatToInt(float x)   // toward zero
{
    return static_cast<int>(x);
}

Vector3& FindClosestPointOnSegment(Vector3& out, const Vector3& a, const Vector3& b, const Vector3& p);
// Unit direction toward p from the nearest point of the segment running from h to -h.
Vector3& ComputeSegmentPointDirection(Vector3& out, const Vector3& h, const Vector3& p);
// The part of a along b (which need not be unit length; a zero b gives zero).
inline Vector3& ProjectOntoDirection(Vector3& out, Vector3 a, Vector3 b)
{
    b.Normalize();
    out = b * ComputeDotProduct(b, a);
    return out;
}
