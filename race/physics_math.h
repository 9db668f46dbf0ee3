// The race code mixes the physics kit's vectors and rotations with the game's own: both have the
// same layout (three floats; four floats x, y, z, w), so the conversions are plain copies.
#pragma once
#include "foundation/geometry.h"
#include "foundation/vector_math.h"
#include "platform/physics.h"

inline Vector3 ToVector3(const PxVec3& v) { return Vector3(v.x, v.y, v.z); }
inline PxVec3 ToPxVec3(const Vector3& v) { return PxVec3(v.x, v.y, v.z); }
inline Quaternion ToQuaternion(const PxQuat& q) { return Quaternion{q.x, q.y, q.z, q.w}; }
inline PxQuat ToPxQuat(const Quaternion& q) { return PxQuat(q.x, q.y, q.z, q.w); }

// The turn about the vertical axis that makes a car's forward axis (+x) face heading.
PxQuat HeadingRotation(const PxVec3& heading);

// The 4x4 matrix of a pose (rotation, then the position), as glMultMatrixf takes it.
Matrix4 PoseMatrix(const PxTransform& pose);

// The part of a along direction (which need not be unit length; a zero direction gives zero).
inline PxVec3 ProjectOnto(const PxVec3& a, const PxVec3& direction)
{
    Vector3 out;
    return ToPxVec3(ProjectOntoDirection(out, ToVector3(a), ToVector3(direction)));
}
// The same in two halves, for several vectors projected onto one direction: the direction made
// unit as ProjectOnto makes it, then the projection onto that axis.
inline PxVec3 ProjectionAxis(const PxVec3& direction)
{
    Vector3 axis = ToVector3(direction);
    axis.Normalize();
    return ToPxVec3(axis);
}
inline PxVec3 ProjectOntoAxis(const PxVec3& a, const PxVec3& axis)
{
    const Vector3 b = ToVector3(axis);
    return ToPxVec3(b * ComputeDotProduct(b, ToVector3(a)));
}
// The heading of to minus the heading of from about the vertical axis, radians.
inline float SignedHeadingAngle(const PxVec3& from, const PxVec3& to)
{
    return static_cast<float>(ComputeSignedAngle(ToVector3(from), ToVector3(to)));
}
