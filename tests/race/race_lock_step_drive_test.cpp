// The race as the game runs it: the worker loop stepping the real world step on Bullet while the
// main thread presses the drift pattern's keys and takes one snapshot per frame. Every snapshot
// shows exactly the step that ran since the one before, and the worker is never more than the
// one released step ahead of the drawing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "app/worker_thread.h"
#include "content/track_points.h"
#include "input/device_states.h"
#include "input/driving_controls.h"
#include "input/input_device.h"
#include "race/physics_math.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/world_step.h"
#include "screens/screen_driver.h"
#include "tests/race/race_drive.h"
#include "tests/support/drift_pattern.h"

namespace {

constexpr uint32_t kStepMilliseconds = 17;   // about 60 world steps a second
constexpr int kFrames = 30 * 60;              // 30 simulated seconds

// The frame clock advances one step's length at every reading, so simulated time does not wait
// for the wall clock; each world step reads it once, so the readings count the steps.
std::atomic<uint32_t> TimerReadings{0};
uint32_t SteppingTimer()
{
    return (TimerReadings.fetch_add(1) + 1) * kStepMilliseconds;
}

// Race time as a step leaves it: the countdown clock, then the session time.
double RaceTimeOf(double raceClock, double sessionElapsed)
{
    return raceClock + sessionElapsed;
}

class RaceLockStepDrive : public RaceDriveTest {
protected:
    void SetUp() override
    {
        RaceDriveTest::SetUp();
        SetClockTimer(SteppingTimer);
        GetFrameClockSeconds();
        TimerReadings.store(0);
        QuitRequested.store(0);
        StepToggleWorker.store(0);
        StepToggleMain.store(0);
        LoadStage.store(LoadRaceDone);
        SetWorkerJobs(nullptr);
        TargetScreen.store(ScreenRaceLoading);   // the race begins with BeginRaceFrames
        CurrentScreen.store(ScreenRaceLoading);
    }
    void TearDown() override
    {
        RequestQuit();
        if (Worker.joinable())
            Worker.join();
        QuitRequested.store(0);
        SetClockTimer(nullptr);
        TargetScreen.store(ScreenStartup);
        CurrentScreen.store(ScreenStartup);
        RaceDriveTest::TearDown();
    }
    std::thread Worker;
};

}  // namespace

TEST_F(RaceLockStepDrive, ThirtySecondsOfDrivingShowOneStepPerSnapshot)
{
    StartRace(0);
    CurrentSession.SessionTime = 1000.0;   // no finish inside the run
    const PxVec3 start = Cars[0].Pose.p;
    Worker = std::thread(RunWorkerThread);
    BeginRaceFrames();

    double drivenSeconds = 0.0;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (CurrentSession.RaceStarted.load(std::memory_order_acquire))
            drivenSeconds += kStepMilliseconds / 1000.0;
        Press(DriftPatternKeys(std::fmod(drivenSeconds, kDriftPatternLength)));
        PublishDeviceStates();
        ASSERT_TRUE(SpinWaitUntil([] { return StepToggleWorker.load() != StepToggleMain.load(); }));
        // The worker now waits for this frame's snapshot: what it left is stable.
        ASSERT_EQ(TimerReadings.load(), static_cast<uint32_t>(frame + 1)) << "frame " << frame;
        const double stepped = RaceTimeOf(CurrentSession.RaceClock, CurrentSession.SessionElapsed);
        CopyStepResults();
        ASSERT_EQ(RaceTimeOf(RenderRaceClock, RenderSessionElapsed), stepped) << "frame " << frame;
        ASSERT_TRUE(std::isfinite(Cars[0].RenderPose.p.x) && std::isfinite(Cars[0].RenderPose.p.z));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(TimerReadings.load(), static_cast<uint32_t>(kFrames + 1)) << "the worker ran ahead of the drawing";
    RequestQuit();
    Worker.join();

    EXPECT_TRUE(CurrentSession.RaceStarted.load());
    const float dx = Cars[0].Pose.p.x - start.x, dz = Cars[0].Pose.p.z - start.z;
    EXPECT_GT(std::sqrt(dx * dx + dz * dz), 20.0f) << "the car was driven";
}

// The player asks to be put back on the track while the main thread draws the previous frame:
// the wheels and the tyre marks the drawing reads change only at the next snapshot. As in the
// game, a frame's keys are published before the drawing reads the copies.
TEST_F(RaceLockStepDrive, ARecoveryReachesTheDrawingThroughTheSnapshot)
{
    StartRace(0);
    CurrentSession.SessionTime = 1000.0;
    PxVec3 lastPosition = Cars[0].Pose.p;   // read before the worker steps the car
    Worker = std::thread(RunWorkerThread);
    BeginRaceFrames();

    const auto onAStartPlace = [](const PxVec3& p) {
        for (const TrackPoint& point : SpawnPoints)
            if ((p - ToPxVec3(point.Position)).magnitude() < 2.0f)
                return true;
        return false;
    };
    const int pressFrame = static_cast<int>((kDriftPatternLength + 2.0) * 1000.0 / kStepMilliseconds);
    double drivenSeconds = 0.0;
    const auto pressKeys = [&](int frame) {
        if (CurrentSession.RaceStarted.load(std::memory_order_acquire))
            drivenSeconds += kStepMilliseconds / 1000.0;
        Press(DriftPatternKeys(std::fmod(drivenSeconds, kDriftPatternLength)));
        // Held for three frames, so a step that starts after the press sees it; it acts once.
        if (frame >= pressFrame && frame < pressFrame + 3)
            InputDevices[kKeyboardSlot]->KeyState[kKeyRecover] = kControlDown;
        PublishDeviceStates();
    };
    double drawnRotation[kCarWheelCount];
    int32_t drawnHeads[kCarWheelCount];
    const auto draw = [&] {
        for (int w = 0; w < kCarWheelCount; ++w) {
            drawnRotation[w] = Cars[0].RenderWheelRotation[w];
            drawnHeads[w] = Cars[0].TrackHeadRender[w];
        }
    };
    pressKeys(0);
    draw();
    int recoveredAt = -1;
    for (int frame = 0; frame < pressFrame + 30; ++frame) {
        ASSERT_TRUE(SpinWaitUntil([] { return StepToggleWorker.load() != StepToggleMain.load(); }));
        for (int w = 0; w < kCarWheelCount; ++w) {
            ASSERT_EQ(Cars[0].RenderWheelRotation[w], drawnRotation[w]) << "frame " << frame << " wheel " << w;
            ASSERT_EQ(Cars[0].TrackHeadRender[w], drawnHeads[w]) << "frame " << frame << " wheel " << w;
        }
        const PxVec3 position = Cars[0].Pose.p;
        if (recoveredAt < 0 && frame >= pressFrame && (position - lastPosition).magnitude() > 5.0f &&
            onAStartPlace(position)) {
            recoveredAt = frame;
            ASSERT_NE(drawnRotation[2], 0.0) << "the wheels were turning before the recovery";
        }
        lastPosition = position;
        CopyStepResults();
        // The worker runs the next step now.
        pressKeys(frame + 1);
        draw();
    }
    EXPECT_GE(recoveredAt, 0) << "the car was put back on a start place";
}
