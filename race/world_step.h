// The race's world step on the worker, one per drawn frame: the clock, the session logic, the
// race step with its physics sub-steps, the camera, what is visible, and the step copies the
// frame snapshot hands to the drawing. Also the showroom's reduced step on the main thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "content/track_quadtree.h"
#include "foundation/vector_math.h"
#include "race/race_records.h"

extern int32_t PhysicsSubsteps;                  // sub-steps of the last race or garage step
extern int32_t WorkerCarLod[kMaxRacers];         // −1 culled, 0 nearest .. 3 farthest

// Step copies: written at the end of every world step, read only by the frame snapshot.
extern QuadTreeLeafList WorkerVisibleLeaves;
extern QuadTreeLeafList WorkerShadowLeaves;
extern Matrix4 WorkerLightProjection;
extern Matrix4 WorkerLightView;
extern Vector3 SnapshotRaceCameraUp;
extern Vector3 SnapshotCameraEye;
extern Vector3 SnapshotRaceCameraCentre;
extern Vector3 SnapshotCameraCentre;             // the camera's unit view direction
// The session's clocks as of the step.
extern double StepSessionElapsed;
extern double StepRaceClock;
extern double StepFinishBannerTimer;

// Sub-steps of a step of s seconds: 8 at 0, 10 at 1/60, and from there on as many as keep them
// no longer than at 60 steps a second (60 at 0.1).
int SubstepCount(float stepSeconds);
// The detail level of a car d from the camera eye, given whether its cube is in view.
int CarDetailLevel(float distance, bool cubeVisible);

void UpdateWorldStep();
void RunSimulationStep(float stepSeconds);
void RunGarageSimulationStep(float stepSeconds);
// The step's last act: the light matrices, camera vectors, every racer's car and the session
// clocks into their step copies (the leaf lists are collected straight into theirs).
void WriteStepCopies();
