#include "race/world_step.h"

#include <algorithm>
#include <cmath>

#include "app/clocks.h"
#include "app/snapshot_state.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "input/driving_controls.h"
#include "input/motion_telemetry.h"
#include "input/photo_camera.h"
#include "online/online_race.h"
#include "platform/steam/steam_api.h"
#include "race/physics_math.h"
#include "race/physics_world.h"
#include "race/race_camera.h"
#include "race/remote_cars.h"
#include "race/sample_car.h"
#include "race/test_lift.h"
#include "render/pass_views.h"
#include "render/render_targets.h"
#include "screens/screen_state.h"

int32_t PhysicsSubsteps = 0;
int32_t WorkerCarLod[kMaxRacers] = {-1, -1, -1, -1, -1};
QuadTreeLeafList WorkerVisibleLeaves = {};
QuadTreeLeafList WorkerShadowLeaves = {};
Matrix4 WorkerLightProjection;
Matrix4 WorkerLightView;
Vector3 SnapshotRaceCameraUp(0.0f, 1.0f, 0.0f);
Vector3 SnapshotCameraEye;
Vector3 SnapshotRaceCameraCentre;
Vector3 SnapshotCameraCentre;
double StepSessionElapsed = 0.0;
double StepRaceClock = 0.0;
double StepFinishBannerTimer = 0.0;

namespace {

constexpr float kLongestSimulatedStep = 0.1f;
// Sub-steps a second at 60 frames a second (ten a frame). The car model integrates its wheel
// spin explicitly, so a longer sub-step changes how it drives: the rear tyres, held at free
// rolling by the road and then pushed on by the engine, start every sub-step slipping by the
// engine's push over one sub-step, and their grip falls with that slip.
constexpr float kSubstepsPerSecond = 600.0f;
constexpr float kKitTimeShare = 0.78f;
constexpr int kShadowsOff = 16;
constexpr float kFarthestLeafDistance = 2.0e9f;   // an eye far off the track stays a valid int

int RacersInUse()
{
    return std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
}

// The car of racer slot i, or null when its car index is damaged.
CSampleCar* RacerCar(int slot)
{
    const int32_t index = CurrentSession.Racers[slot].CarIndex;
    return index >= 0 && index < kMaxRacers ? &Cars[index] : nullptr;
}

bool RaceIsTarget()
{
    return TargetScreen.load(std::memory_order_acquire) == ScreenRace;
}

void AdvanceNetClocks()
{
    RaceSession& session = CurrentSession;
    if (!session.RaceStarted.load(std::memory_order_acquire) || session.RaceFinished.load(std::memory_order_acquire))
        return;
    for (int k = 0; k < RacersInUse(); ++k) {
        RacerRecord& racer = session.Racers[k];
        if (racer.SteamId != PlayerProfile.ProfileSteamId)
            racer.NetClock += 0.01 * FrameTime;
    }
}

// Every waiting car frame of the peer channel, each through the reception rule.
void DrainPeerPackets()
{
    ISteamNetworking* networking = SteamNetworking();
    if (networking == nullptr)
        return;
    uint8_t packet[sizeof(CarFrame)];
    uint32_t size = 0;
    CSteamID sender;
    while (networking->ReadP2PPacket(packet, sizeof packet, &size, &sender, 0))
        ReceiveCarFrame(packet, size, sender.ConvertToUint64());
}

void RunControllers()
{
    for (int k = 0; k < RacersInUse(); ++k) {
        CSampleCar* car = RacerCar(k);
        if (car == nullptr)
            continue;
        car->DrivenByPlayer = car->DrivenByNetwork = car->DrivenByGhost = 0;
        switch (CurrentSession.Racers[k].Kind) {
        case RacerLocal: car->ApplyControls(); break;
        case RacerRemote: car->FollowNetworkState(); break;
        case RacerGhost: car->PlayGhost(); break;
        default: break;
        }
    }
}

// The cars a step drives: every racer's in a race, car 0 alone in the garage. Only cars with a
// body are driven.
template <class Drive>
void ForEachDrivenCar(bool allRacers, Drive drive)
{
    if (!allRacers) {
        if (Cars[0].Body != nullptr)
            drive(Cars[0]);
        return;
    }
    for (int k = 0; k < RacersInUse(); ++k) {
        if (CSampleCar* car = RacerCar(k); car != nullptr && car->Body != nullptr)
            drive(*car);
    }
}

void RunSubsteps(int count, float stepSeconds, bool allRacers)
{
    const float modelStep = 100.0f * stepSeconds / static_cast<float>(count);
    const float kitStep = kKitTimeShare * stepSeconds / static_cast<float>(count);
    // The centre of mass follows the car's turn once a step, not at every sub-step: within one
    // frame a car turns too little for it to move noticeably, and moving it in the kit is costly.
    ForEachDrivenCar(allRacers, [](CSampleCar& car) {
        car.CentreOfMassOffset = car.PlaceCentreOfMass(car.Body->getGlobalPose().q);
    });
    for (int n = 0; n < count; ++n) {
        ForEachDrivenCar(allRacers, [modelStep](CSampleCar& car) { car.UpdateDynamics(modelStep); });
        if (PhysicsScene != nullptr) {
            PhysicsScene->simulate(kitStep);
            PhysicsScene->fetchResults();
        }
    }
    ForEachDrivenCar(allRacers, [](CSampleCar& car) { car.UpdateTireSounds(); });
}

void ReadBackCars()
{
    for (int k = 0; k < RacersInUse(); ++k) {
        CSampleCar* car = RacerCar(k);
        if (car == nullptr || car->Body == nullptr)
            continue;
        car->Pose = car->Body->getGlobalPose();
        car->ForwardAxis = car->Pose.q.getBasisVector0().getNormalized();
        car->Speed = car->LinearVelocity.magnitude();
    }
}

void CollectVisibleLeaves()
{
    SetupPassView(CameraPass);
    WorkerVisibleLeaves.Count = 0;
    if (TrackQuadTree == nullptr)
        return;
    TrackQuadTree->CollectVisibleLeaves(FrustumPlanes, &WorkerVisibleLeaves);
    // The eye the drawing uses: the previous step's, as the snapshot copied it.
    const Vector3 eye = RenderCameraEye;
    for (int i = 0; i < WorkerVisibleLeaves.Count; ++i) {
        const int32_t leaf = WorkerVisibleLeaves.Leaves[i];
        if (TrackLeaves == nullptr || leaf < 0 || leaf >= kQuadTreeLeafCount)
            continue;
        QuadTreeList& record = TrackLeaves[leaf];
        const float dx = eye.x - record.CentreX, dz = eye.z - record.CentreZ;
        const float squared = std::min(dx * dx + dz * dz, kFarthestLeafDistance);
        std::atomic_ref<int32_t>(record.CameraDistance).store(static_cast<int32_t>(squared), std::memory_order_relaxed);
    }
}

void ChooseCarDetail()
{
    for (int k = 0; k < RacersInUse(); ++k) {
        const CSampleCar& car = Cars[k];
        if (car.Body == nullptr) {
            WorkerCarLod[k] = -1;
            continue;
        }
        const Vector3 position = ToVector3(car.Pose.p);
        const float distance = (position - CameraEye).Length();
        WorkerCarLod[k] = CarDetailLevel(distance, IsCubeVisible(FrustumPlanes, position.x, position.y, position.z));
    }
}

void CollectShadowLeaves()
{
    if (ShadowMapSize <= kShadowsOff)
        return;
    SetupPassView(SunPass);
    WorkerShadowLeaves.Count = 0;
    if (TrackQuadTree != nullptr)
        TrackQuadTree->CollectShadowLeaves(FrustumPlanes, &WorkerShadowLeaves);
}

}  // namespace

int SubstepCount(float stepSeconds)
{
    const int byFrame = static_cast<int>(stepSeconds / kLongestSimulatedStep * 16.0f + 8.0f);
    // A long frame takes as many sub-steps as the same time takes at 60 frames a second, so the
    // car drives alike at every frame rate.
    const int bySecond = static_cast<int>(std::lround(stepSeconds * kSubstepsPerSecond));
    return std::max(byFrame, bySecond);
}

int CarDetailLevel(float distance, bool cubeVisible)
{
    if (!(distance < 500.0f) || !cubeVisible)
        return -1;
    if (distance < 25.0f)
        return 0;
    if (distance < 80.0f)
        return 1;
    if (distance < 150.0f)
        return 2;
    return 3;
}

void RunSimulationStep(float stepSeconds)
{
    AdvanceNetClocks();
    DrainPeerPackets();
    if (stepSeconds <= kLongestSimulatedStep) {
        RunControllers();
        PhysicsSubsteps = SubstepCount(stepSeconds);
        ApplyRequestedTuning();
        ApplyTestLift();
        RunSubsteps(PhysicsSubsteps, stepSeconds, true);
        ReadBackCars();
        Cars[0].RecordGhostSample();
    }
    if (TelemetryEnabled)
        SendMotionTelemetry(stepSeconds);
}

void RunGarageSimulationStep(float stepSeconds)
{
    if (stepSeconds > kLongestSimulatedStep)
        return;
    PhysicsSubsteps = SubstepCount(stepSeconds);
    ApplyTestLift();
    RunSubsteps(PhysicsSubsteps, stepSeconds, false);
}

void WriteStepCopies()
{
    if (ShadowMapSize > kShadowsOff) {
        WorkerLightProjection = StepLightProjection;
        WorkerLightView = StepLightView;
    }
    SnapshotRaceCameraUp = CameraUp;
    SnapshotCameraEye = CameraEye;
    SnapshotRaceCameraCentre = CameraCentre;
    SnapshotCameraCentre = CameraViewDirection;
    for (int k = 0; k < RacersInUse(); ++k)
        Cars[k].TakeStepCopies();
    StepSessionElapsed = CurrentSession.SessionElapsed;
    StepRaceClock = CurrentSession.RaceClock;
    StepFinishBannerTimer = CurrentSession.FinishBannerTimer;
}

void UpdateWorldStep()
{
    UpdateFrameTiming(false);
    const bool photo = PhotoMode.load(std::memory_order_relaxed) != 0;
    if (!photo && RaceIsTarget())
        UpdateOnlineRace(FrameTime);
    if (RaceIsTarget()) {
        if (photo)
            UpdatePhotoCamera();
        else
            RunSimulationStep(static_cast<float>(FrameSecondsClamped));
    }
    UpdateRaceCamera(CameraCar.load(std::memory_order_relaxed), 0);
    CollectVisibleLeaves();
    ChooseCarDetail();
    CollectShadowLeaves();
    WriteStepCopies();
    WorkerFrameTime = FrameTime;
}
