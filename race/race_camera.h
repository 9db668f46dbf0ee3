// The race camera: its world-step half runs on the worker for CameraCar, its render half on the
// main thread from the frame snapshot's render copies.
#pragma once
#include "foundation/vector_math.h"

extern float ActionCameraSwing;         // pull-in of the ACTION camera, 0..6
extern Vector3 RenderCameraUp;          // the up vector the cube map is rendered with
extern Matrix4 CameraInverseRotation;   // inverse of the GL view; its translation is the eye

// renderMode 0: the world-step half for car; any other value: the render half (car is ignored).
void UpdateRaceCamera(int car, int renderMode);
// Reads the current GL model-view matrix into CameraInverseRotation.
void ComputeCameraBasis();
