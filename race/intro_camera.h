// The fly-by before the start: for the first 5 s of the race clock the camera glides past the
// followed car on one of six fixed paths, given in the car's own frame so the shot moves with it.
#pragma once
#include <cstdint>

#include "foundation/vector_math.h"

constexpr int kIntroCameraPresets = 6;
constexpr float kIntroEyeScale = 0.625f;

// The path in use; the race loader draws it, the waiting race draws a different one every 5 s.
extern int32_t IntroCameraPreset;

// Eye and centre at the start and end of the shot, in the car's frame (x forward, y up, z side).
// The fly-by uses the first six paths, the showroom's cinematic shots all eleven.
constexpr int kCarFramePathCount = 11;
struct IntroCameraPath {
    Vector3 EyeStart, EyeEnd, CentreStart, CentreEnd;
};
extern const IntroCameraPath IntroCameraPaths[kCarFramePathCount];

// On the worker, inside the race camera's world step: writes CameraEye and CameraCentre from
// RaceClock, the preset and the render pose of CameraCar.
void UpdateIntroCamera();
