// The race camera: the world step's eye, centre and up, and what the drawing reads back from
// the view it places on the main thread.
#pragma once
#include "foundation/vector_math.h"

extern Vector3 CameraEye;                 // this world step's camera (worker thread)
extern Vector3 CameraCentre;
extern Vector3 CameraUp;
extern Matrix4 CameraMatrixTransposed;    // the GL view read back transposed
extern float CameraRotation[9];           // its upper-left 3 x 3 block, row by row
extern Matrix4 CameraInverseRotation;     // inverse of the GL view; translation = the eye

// Reads the current GL modelview and stores its inverse in CameraInverseRotation.
void ComputeCameraBasis();
