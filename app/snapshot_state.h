// The render copies of the race frame that every folder reads: the cameras, the light's view
// and the clocks as the last step left them, copied by the frame snapshot (app/frame_snapshot.h)
// once the step is done. Drawing, the HUD, the drift judge and the clipping points read these,
// never what the running step is changing. They need nothing above foundation/;
// app/frame_snapshot.cpp keeps them.
#pragma once
#include <cstdint>

#include "foundation/vector_math.h"

extern Matrix4 LightProjection;     // kept as they are while shadows are off
extern Matrix4 LightView;
extern Vector3 RaceCameraUp;
extern Vector3 RenderCameraEye;
extern Vector3 RaceCameraCentre;
extern Vector3 RenderCameraCentre;  // the view direction (a unit vector), not a place
extern double RenderSessionElapsed;
extern double RenderRaceClock;
extern double RenderFinishBannerTimer;
// Race frames drawn since the start: the last one stays behind the pause menu as its frozen
// picture, and the menu keeps what it builds from that picture while this count stands.
extern uint32_t RaceFramesDrawn;
