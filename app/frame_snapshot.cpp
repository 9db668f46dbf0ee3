#include "app/frame_snapshot.h"

Vector3 RenderCameraEye;
Vector3 RaceCameraCentre;
Vector3 RaceCameraUp;
Vector3 RenderCameraCentre;
Vector3 RenderCameraUp;
double RenderSessionElapsed = 0.0;
