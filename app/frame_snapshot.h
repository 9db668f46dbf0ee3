// The render copies: what a race frame draws, copied from the last world step before the frame.
//
// Stand-in until the frame snapshot lands: only the copies the finish banner, the race camera,
// the clipping-point flags and the drift judge read are declared here.
#pragma once
#include "foundation/vector_math.h"

// Seconds since the finish, as the last step left the session's FinishBannerTimer.
extern double RenderFinishBannerTimer;
extern Vector3 RenderCameraEye;
extern Vector3 RaceCameraCentre;     // the look-at centre
extern Vector3 RaceCameraUp;
extern Vector3 RenderCameraCentre;   // the unit view direction
extern double RenderSessionElapsed;
