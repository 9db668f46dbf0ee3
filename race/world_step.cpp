#include "race/world_step.h"

#include <algorithm>

#include "app/clocks.h"
#include "race/sample_car.h"

QuadTreeLeafList WorkerVisibleLeaves = {};
QuadTreeLeafList WorkerShadowLeaves = {};
Matrix4 WorkerLightProjection;
Matrix4 WorkerLightView;
Vector3 SnapshotRaceCameraUp = {0.0f, 1.0f, 0.0f};
Vector3 SnapshotCameraEye = {};
Vector3 SnapshotRaceCameraCentre = {};
Vector3 SnapshotCameraCentre = {};
int32_t WorkerCarLod[kMaxRacers] = {};
double StepSessionElapsed = 0.0;
double StepRaceClock = 0.0;
double StepFinishBannerTimer = 0.0;

// The race simulation arrives with the car dynamics; until then a step times the frame and
// copies the cars as they stand.
void UpdateWorldStep()
{
    UpdateFrameTiming(false);
    WorkerFrameTime = FrameTime;
    WriteStepCopies();
}

void WriteStepCopies()
{
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int k = 0; k < racers; ++k)
        Cars[k].TakeStepCopies();
    StepSessionElapsed = CurrentSession.SessionElapsed;
    StepRaceClock = CurrentSession.RaceClock;
    StepFinishBannerTimer = CurrentSession.FinishBannerTimer;
}
