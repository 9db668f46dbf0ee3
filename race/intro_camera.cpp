/*
 * Turns the race clock into a camera position between the two ends of a chosen path. The ends are
 * stored relative to the car and put into the world with its current render pose on each call, so
 * no camera state carries over from one call to the next.
 */
#include "race/intro_camera.h"

#include <algorithm>

#include "input/driving_controls.h"
#include "race/physics_math.h"
#include "race/race_camera.h"
#include "race/sample_car.h"

int32_t IntroCameraPreset = 0;

// Row order matters: IntroCameraPreset indexes this table and reaches only rows 0 to 5.
const IntroCameraPath IntroCameraPaths[kCarFramePathCount] = {
    {{12.57f, 4.3f, 7.42f}, {-7.0f, 0.5f, 9.89f}, {2.5f, 0.57f, -0.07f}, {-1.2f, 0.0f, 0.01f}},
    {{13.75f, 7.18f, -3.46f}, {-2.07f, 8.4f, 0.05f}, {1.66f, -0.92f, -0.82f}, {-6.02f, -0.85f, 1.15f}},
    {{9.9f, 7.94f, -9.89f}, {-14.99f, 7.98f, -13.16f}, {0.3f, -0.26f, 0.06f}, {-0.38f, -0.19f, 0.21f}},
    {{-10.41f, 1.27f, 5.0f}, {-3.99f, 1.28f, 5.0f}, {-4.81f, 0.0f, 0.06f}, {4.86f, 0.0f, 0.04f}},
    {{-10.85f, 11.03f, -7.75f}, {4.63f, 7.57f, -8.83f}, {-7.63f, 1.05f, 0.06f}, {5.05f, -0.35f, 0.17f}},
    {{-11.59f, 1.17f, 6.01f}, {-13.05f, 5.18f, 1.78f}, {-2.32f, 0.31f, 0.06f}, {0.69f, -0.43f, -0.75f}},
    {{10.25f, 2.4f, 8.83f}, {-13.05f, 5.18f, 1.78f}, {1.5f, 0.31f, 0.06f}, {0.69f, -0.43f, -0.75f}},
    {{12.97f, 2.4f, 11.62f}, {12.71f, 3.18f, 0.02f}, {1.5f, 0.31f, 0.06f}, {-1.77f, 0.35f, 0.87f}},
    {{2.7f, 9.53f, 3.54f}, {-12.46f, 8.12f, 6.14f}, {5.6f, 2.03f, 0.72f}, {-5.81f, -0.18f, -1.16f}},
    {{11.23f, 0.91f, 3.54f}, {11.29f, 2.57f, 1.07f}, {0.06f, 0.23f, -0.01f}, {0.02f, 0.09f, -0.01f}},
    {{14.69f, 6.98f, 7.54f}, {11.83f, 6.44f, 1.07f}, {-0.06f, 0.23f, 5.29f}, {1.97f, 0.27f, -3.64f}},
};

namespace {

Vector3 IntoWorld(const PxTransform& pose, const Vector3& local)
{
    // Applies the car's rotation and then its position, so the offsets turn with the car.
    return ToVector3(pose.transform(ToPxVec3(local)));
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float u) { return a + (b - a) * u; }

} // namespace

void UpdateIntroCamera()
{
    // One fifth per second: 2.5 s gives 0.5 and 5 s gives 1.
    const float u = 0.2f * static_cast<float>(CurrentSession.RaceClock);
    const IntroCameraPath& path = IntroCameraPaths[std::clamp(IntroCameraPreset, 0, kIntroCameraPresets - 1)];
    const int32_t car = CameraCar;
    const PxTransform& pose = Cars[std::clamp(car, 0, kMaxRacers - 1)].RenderPose;
    // Only the eye offsets are scaled; the centres are used as stored. On path 0 the eye's height
    // runs from 4.3 × 0.625 = 2.6875 down to 0.3125, so halfway it is 1.5.
    const Vector3 eyeStart = IntoWorld(pose, path.EyeStart * kIntroEyeScale);
    const Vector3 eyeEnd = IntoWorld(pose, path.EyeEnd * kIntroEyeScale);
    CameraEye = Lerp(eyeStart, eyeEnd, u);
    CameraCentre = Lerp(IntoWorld(pose, path.CentreStart), IntoWorld(pose, path.CentreEnd), u);
}
