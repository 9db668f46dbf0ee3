// The main thread's half of the race lock-step: once the worker has finished a step, the frame
// snapshot copies the step's results into the render copies, lets the worker start the next
// step and draws the race frame from the copies. Drawing, the HUD, the drift judge and the
// clipping points read only render copies, never what the running step is changing.
#pragma once
#include <cstdint>

#include "content/track_quadtree.h"
#include "foundation/vector_math.h"
#include "race/race_records.h"

extern QuadTreeLeafList VisibleLeaves;
// Each visible leaf's squared horizontal distance to the camera as the step left it (the next
// step rewrites the leaves' own).
extern int32_t RenderLeafDistances[kQuadTreeLeafCount];
extern QuadTreeLeafList ShadowLeaves;
extern Matrix4 LightProjection;     // kept as they are while shadows are off
extern Matrix4 LightView;
extern Vector3 RaceCameraUp;
extern Vector3 RenderCameraEye;
extern Vector3 RaceCameraCentre;
extern Vector3 RenderCameraCentre;  // the view direction (a unit vector), not a place
extern int32_t CarLod[kMaxRacers];
extern double RenderSessionElapsed;
extern double RenderRaceClock;
extern double RenderFinishBannerTimer;
// Race frames drawn since the start: the last one stays behind the pause menu as its frozen
// picture, and the menu keeps what it builds from that picture while this count stands.
extern uint32_t RaceFramesDrawn;

// One race frame: CopyStepResults, then DrawSnapshotFrame.
void SnapshotPreviousFrame();
// The copies, the frame time and MenuClock, then the flip of StepToggleMain that releases the
// worker; nothing after the flip reads a step copy.
void CopyStepResults();
// The cube map when it is dirty, the shadow map, the projection and the race camera, then the
// race view.
void DrawSnapshotFrame();
