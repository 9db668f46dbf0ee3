// The main thread's half of the race lock-step: once the worker has finished a step, the frame
// snapshot copies the step's results into the render copies, lets the worker start the next
// step and draws the race frame from the copies. Drawing, the HUD, the drift judge and the
// clipping points read only render copies, never what the running step is changing.
#pragma once
#include <cstdint>

#include "app/snapshot_state.h"
#include "content/track_quadtree.h"
#include "race/race_records.h"

// The render copies whose types are the quadtree's and the race's; the others are in
// app/snapshot_state.h.
extern QuadTreeLeafList VisibleLeaves;
// Each visible leaf's squared horizontal distance to the camera as the step left it (the next
// step rewrites the leaves' own).
extern int32_t RenderLeafDistances[kQuadTreeLeafCount];
extern QuadTreeLeafList ShadowLeaves;
extern int32_t CarLod[kMaxRacers];

// One race frame: CopyStepResults, then DrawSnapshotFrame.
void SnapshotPreviousFrame();
// The copies, the frame time and MenuClock, then the flip of StepToggleMain that releases the
// worker; nothing after the flip reads a step copy.
void CopyStepResults();
// The cube map when it is dirty, the shadow map, the projection and the race camera, then the
// race view.
void DrawSnapshotFrame();
