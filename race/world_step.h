// The worker's race step, once per drawn frame while both screen ids are the race, and the step
// copies it writes at its very end. The frame snapshot turns the step copies into the render
// copies the main thread draws (app/frame_snapshot.h); the cars' own copies are the Step*
// fields of CSampleCar.
#pragma once
#include <cstdint>

#include "content/track_quadtree.h"
#include "foundation/vector_math.h"
#include "race/race_records.h"

extern QuadTreeLeafList WorkerVisibleLeaves;
extern QuadTreeLeafList WorkerShadowLeaves;
extern Matrix4 WorkerLightProjection;       // written only while shadows are on
extern Matrix4 WorkerLightView;
extern Vector3 SnapshotRaceCameraUp;
extern Vector3 SnapshotCameraEye;
extern Vector3 SnapshotRaceCameraCentre;
extern Vector3 SnapshotCameraCentre;        // the view direction: unit, from the eye to the centre
extern int32_t WorkerCarLod[kMaxRacers];    // -1 culled, 0 nearest .. 3 farthest
// The session's clocks as of the step.
extern double StepSessionElapsed;
extern double StepRaceClock;
extern double StepFinishBannerTimer;

// Worker thread: one step of the race world.
void UpdateWorldStep();
// The step's last act: every racer's car and the session clocks into their step copies.
void WriteStepCopies();
