#include "race/physics_math.h"

PxQuat HeadingRotation(const PxVec3& heading)
{
    const float angle = static_cast<float>(ComputeSignedAngle(Vector3(1.0f, 0.0f, 0.0f), ToVector3(heading)));
    return PxQuat(angle, PxVec3(0.0f, 1.0f, 0.0f));
}
