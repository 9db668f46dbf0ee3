/*
 * Copies what the worker's finished step left into render copies, flips the toggle that lets the
 * worker go on, and then draws the race frame. Until the flip the worker's results hold still;
 * after it they may change at any moment, so anything drawing needs from a step has to be copied
 * before ReleaseWorker. The copies are plain globals without locks, and the toggle alone keeps the
 * two threads apart.
 */
#include "app/frame_snapshot.h"

#include <GL/glew.h>
#include <algorithm>
#include <atomic>

#include "app/clocks.h"
#include "app/worker_thread.h"
#include "career/settings_file.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "race/race_camera.h"
#include "race/sample_car.h"
#include "race/world_step.h"
#include "render/projection.h"
#include "render/race_view.h"
#include "render/tire_effects.h"
#include "render/render_targets.h"
#include "render/shadow_maps.h"
#include "screens/screen_driver.h"
#include "ui/photo_overlay.h"

QuadTreeLeafList VisibleLeaves = {};
QuadTreeLeafList ShadowLeaves = {};
int32_t RenderLeafDistances[kQuadTreeLeafCount] = {};
Matrix4 LightProjection;
Matrix4 LightView;
Vector3 RaceCameraUp = {0.0f, 1.0f, 0.0f};
Vector3 RenderCameraEye = {};
Vector3 RaceCameraCentre = {};
Vector3 RenderCameraCentre = {};
int32_t CarLod[kMaxRacers] = {-1, -1, -1, -1, -1};
double RenderSessionElapsed = 0.0;
double RenderRaceClock = 0.0;
double RenderFinishBannerTimer = 0.0;
uint32_t RaceFramesDrawn = 0;

namespace {

constexpr int kShadowsOffSize = 16;
constexpr float kRaceViewDistance = 300.0f;

bool ShadowsOn()
{
    // Shadow quality 0 gives a map size of 16, which counts as off here; quality 1 gives 1024,
    // which counts as on.
    return ShadowMapSize > kShadowsOffSize;
}

// A count outside the list is taken as far as the list goes.
void CopyLeafList(const QuadTreeLeafList& from, QuadTreeLeafList& to)
{
    // The count is copied as it came, even when out of range, which is why CopyLeafDistances
    // clamps it again.
    to.Count = from.Count;
    const int count = std::clamp(from.Count, 0, kQuadTreeLeafCount);
    std::copy(from.Leaves, from.Leaves + count, to.Leaves);
}

void CopyLeafLists()
{
    CopyLeafList(WorkerVisibleLeaves, VisibleLeaves);
    CopyLeafList(WorkerShadowLeaves, ShadowLeaves);
}

void CopyLeafDistances()
{
    if (TrackLeaves == nullptr)
        return;
    // Reads the list just copied, so CopyLeafLists has to run first.
    const int count = std::clamp(VisibleLeaves.Count, 0, kQuadTreeLeafCount);
    for (int i = 0; i < count; ++i) {
        // The distance is stored under the leaf's own index, not its place in the list: leaf 37 at
        // place 0 fills slot 37. Slots of leaves that are not listed keep older values.
        const int32_t leaf = VisibleLeaves.Leaves[i];
        if (leaf >= 0 && leaf < kQuadTreeLeafCount)
            RenderLeafDistances[leaf] = std::atomic_ref<int32_t>(TrackLeaves[leaf].CameraDistance).load(std::memory_order_relaxed);
    }
}

void CopyLightMatrices()
{
    if (!ShadowsOn())
        return;
    LightProjection = WorkerLightProjection;
    LightView = WorkerLightView;
}

void CopyCameraVectors()
{
    RaceCameraUp = SnapshotRaceCameraUp;
    RenderCameraEye = SnapshotCameraEye;
    RaceCameraCentre = SnapshotRaceCameraCentre;
    RenderCameraCentre = SnapshotCameraCentre;
}

// Only the racers' cars: the others keep whatever they held.
void CopyCars()
{
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int k = 0; k < racers; ++k) {
        Cars[k].TakeRenderCopies();
        CarLod[k] = WorkerCarLod[k];
    }
    RenderSessionElapsed = StepSessionElapsed;
    RenderRaceClock = StepRaceClock;
    RenderFinishBannerTimer = StepFinishBannerTimer;
    RenderPhotoZoom = PhotoZoom;
    RenderPhotoVignette = PhotoVignette;
    RenderPhotoHelpAlpha = PhotoHelpAlpha;
}

void TakeFrameTime()
{
    RenderFrameTime = WorkerFrameTime;
    // Frame time is in hundredths of a second, so a step of 1.6 moves MenuClock by 0.016 s.
    MenuClock = static_cast<float>(static_cast<double>(MenuClock) + 0.01 * RenderFrameTime);
}

void ReleaseWorker()
{
    // The toggles differ while a finished step waits; flipping this one between 0 and 1 makes them
    // equal again, so RaceStepWaiting is false until the next step is done. The release order
    // keeps the copying above from slipping past the flip.
    StepToggleMain.store(StepToggleMain.load(std::memory_order_relaxed) ^ 1, std::memory_order_release);
    WakeWaiters();
}

void RenderCubeMapIfDirty()
{
    if (CubeMapDirty) {
        // The position comes from the render copy, because by now the worker may be moving the
        // car.
        const PxVec3& p = Cars[0].RenderPose.p;
        RenderEnvironmentCubeMap(true, RenderCameraEye, RenderCameraCentre, RenderCameraUp, Vector3{p.x, p.y, p.z});
    }
    CubeMapDirty = 0;
}

void RenderShadowMapIfOn()
{
    if (ShadowsOn())
        RenderShadowMapWorld();
}

void SetupRaceProjection()
{
    glLoadIdentity();
    ViewDistance = kRaceViewDistance;
    SetupProjection(ScreenWidth, ScreenHeight);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void PlaceRaceCamera()
{
    UpdateRaceCamera(CameraCar, 1);
}

void ComputeCameraBasisIfShadowsOn()
{
    if (ShadowsOn())
        ComputeCameraBasis();
}

} // namespace

void CopyStepResults()
{
    CopyLeafLists();
    CopyLeafDistances();
    CopyLightMatrices();
    CopyCameraVectors();
    CopyCars();
    CopyTireEffectsFromStep();
    TakeFrameTime();
    // Has to stay last: a copy made after it could mix values of two steps.
    ReleaseWorker();
}

void DrawSnapshotFrame()
{
    // The cube map and the shadow map are drawn before the projection and the camera are set, so
    // that DrawRaceView runs with the race's own.
    RenderCubeMapIfDirty();
    RenderShadowMapIfOn();
    SetupRaceProjection();
    PlaceRaceCamera();
    ComputeCameraBasisIfShadowsOn();
    DrawRaceView();
    ++RaceFramesDrawn;
}

void SnapshotPreviousFrame()
{
    CopyStepResults();
    DrawSnapshotFrame();
}
