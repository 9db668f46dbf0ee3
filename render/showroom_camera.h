// The camera behind the menus: eleven cinematic shots round the player's car, a fixed view from
// across the showroom on the store screens, an orbit the player turns on the car and paint
// screens, and close-ups of the part being changed. The pose is worked out by pure functions of
// the state below, so it can be checked without a GL.
#pragma once
#include <cstdint>

#include "foundation/geometry.h"
#include "foundation/vector_math.h"
#include "race/intro_camera.h"

constexpr int kGarageShotCount = kCarFramePathCount;
constexpr float kGarageShotSeconds = 15.0f;

extern float GarageViewParams[3];    // orbit height 0..0.95, yaw (radians), distance 1..10
extern float GarageOrbitSpeed[3];    // speeds of the yaw, the height and the distance
extern int32_t GarageShotIndex;      // the cinematic shot being shown, 0..10
extern float GarageShotTimer;        // seconds into the shot
extern float GarageSwayTime;         // phase of the look-at sway

// Places the orbit at (height, yaw, distance), at rest.
void SetGarageOrbit(float height, float yaw, float distance);

// The cinematic shots are the car-frame camera paths of the race's fly-by (IntroCameraPaths),
// before the showroom's scaling.

enum class GarageCameraMode { Shots, StoreView, Orbit, PartView };
GarageCameraMode GarageCameraModeOf(int32_t screen);

// The orbit controls held this frame (keys or controller flags).
struct GarageOrbitControls {
    bool YawDown, YawUp, HeightUp, HeightDown, CloserUp, CloserDown;
};

struct GarageCameraPose {
    Vector3 Eye, Centre;
};

// A new cinematic shot, never the one before, from the calling thread's random sequence.
int32_t PickGarageShot(int32_t previous);

// The pose of the cinematic shot (or the part view of screen) at time shotTimer and sway phase
// swayTime, for a car at pose (rotation carRotation, position carPosition).
GarageCameraPose GarageShotPose(int32_t screen, int32_t shot, float shotTimer, float swayTime,
                                const Quaternion& carRotation, const Vector3& carPosition);
// The store screens' fixed view, whatever the car's pose.
GarageCameraPose GarageStoreViewPose();
// The orbit pose of params = (height, yaw, distance) about a car at carPosition.
GarageCameraPose GarageOrbitPose(const float params[3], const Vector3& carPosition);
// One frame of the orbit's controls, friction and motion.
void StepGarageOrbit(float params[3], float speeds[3], const GarageOrbitControls& held, float frameTime);

// Advances the clocks and the orbit and places RenderCameraEye, RenderCameraCentre and
// RenderCameraUp for this showroom frame, from car 0's pose and the screen shown.
void UpdateGarageCamera();
