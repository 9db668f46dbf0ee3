#include "app/frame_snapshot.h"

double RenderFinishBannerTimer = 0.0;
Vector3 RenderCameraEye;
Vector3 RaceCameraCentre;
Vector3 RaceCameraUp;
Vector3 RenderCameraCentre;
double RenderSessionElapsed = 0.0;
