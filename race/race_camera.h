// The race camera: where the viewer stands and looks in a race, and the sound listener and
// car sound sources placed with it.
#pragma once
#include "foundation/vector_math.h"

extern Vector3 CameraEye;
extern Vector3 CameraCentre;
extern Vector3 CameraUp;
extern Vector3 CameraViewDirection;   // unit, from the eye toward the centre

// renderMode 0: the world step's half on the worker (camera, listener, car sound sources and
// the engine mix); 1: the main thread's half from the render copies.
void UpdateRaceCamera(int car, int renderMode);
