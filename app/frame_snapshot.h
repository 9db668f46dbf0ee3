// The render copies the main thread draws a race frame from, taken by the frame snapshot from
// the world step's copies.
//
// Stand-in until the frame snapshot lands: only the copies the race camera, the clipping-point
// flags and the drift judge read are declared here.
#pragma once
#include "foundation/vector_math.h"

extern Vector3 RenderCameraEye;
extern Vector3 RaceCameraCentre;     // the look-at centre
extern Vector3 RaceCameraUp;
extern Vector3 RenderCameraCentre;   // the unit view direction
extern Vector3 RenderCameraUp;
extern double RenderSessionElapsed;
