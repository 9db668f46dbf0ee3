// The render copies: what the main thread draws a race frame from, copied from the worker's
// step copies by SnapshotPreviousFrame before each race frame.
#pragma once
#include <cstdint>

#include "content/track_quadtree.h"
#include "foundation/vector_math.h"
#include "race/race_records.h"

extern int32_t ShadowLeafCount;
extern int32_t ShadowLeaves[kQuadTreeLeafCount];
extern Matrix4 LightProjection;           // the sun's view of the shadow map
extern Matrix4 LightView;
extern Vector3 RenderCameraEye;
extern Vector3 RaceCameraCentre;          // the look-at centre
extern Vector3 RaceCameraUp;
extern Vector3 RenderCameraCentre;        // the unit view direction
extern int32_t CarLod[kMaxRacers];        // -1 culled, 0..3 detail level
extern float MenuClock;
extern double RenderSessionElapsed;
// Seconds since the finish, as the last step left the session's FinishBannerTimer.
extern double RenderFinishBannerTimer;

// The worker's visible leaves of the step drawn, and each leaf's squared horizontal distance
// to the camera as that step left it (the next step rewrites the leaves' own).
extern QuadTreeLeafList VisibleLeaves;
extern int32_t RenderLeafDistances[kQuadTreeLeafCount];
