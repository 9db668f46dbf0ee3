/*
 * Turns headings and poses into the rotation and matrix forms that the race code uses.
 */
#include "race/physics_math.h"

// Heading (1, 0, 0) gives no turn.
PxQuat HeadingRotation(const PxVec3& heading)
{
    const float angle = static_cast<float>(ComputeSignedAngle(Vector3(1.0f, 0.0f, 0.0f), ToVector3(heading)));
    return PxQuat(angle, PxVec3(0.0f, 1.0f, 0.0f));
}

Matrix4 PoseMatrix(const PxTransform& pose)
{
    // Needs a unit quaternion. A half turn about y, (0, 1, 0, 0), gives the diagonal -1, 1, -1.
    const PxQuat& q = pose.q;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return Matrix4(1.0f - 2.0f * (yy + zz), 2.0f * (xy - wz), 2.0f * (xz + wy), pose.p.x,
                   2.0f * (xy + wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz - wx), pose.p.y,
                   2.0f * (xz - wy), 2.0f * (yz + wx), 1.0f - 2.0f * (xx + yy), pose.p.z,
                   0.0f, 0.0f, 0.0f, 1.0f);
}
