// The race lock-step with two real threads: the worker loop with a fake world step, the main
// thread's frame wait and the frame snapshot's copies.
#include <chrono>
#include <thread>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "app/worker_thread.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/world_step.h"
#include "render/render_targets.h"
#include "screens/screen_driver.h"
#include <gtest/gtest.h>

namespace {

// Step n writes n into the step copies the snapshot takes.
std::atomic<int> StepsRun{0};
int StepSerial = 0;    // worker only; the race it belongs to in the hundreds

void NumberedStep()
{
    const int n = ++StepSerial;
    StepsRun.store(n);
    Cars[0].StepPose.p.x = static_cast<float>(n);
    WorkerFrameTime = 1.0;
    StepSessionElapsed = n;
}

void Nothing() {}
void NoRace(int) {}
const WorkerJobs kNumberedSteps = {NumberedStep, Nothing, NoRace, Nothing, Nothing};

void SetBothScreens(int32_t screen)
{
    TargetScreen.store(screen);
    CurrentScreen.store(screen);
}

// The main thread's race frame without drawing: the wait of the frame function, then the copies.
bool TakeRaceFrame()
{
    const bool stepped = SpinWaitUntil([] { return StepToggleWorker.load() != StepToggleMain.load(); });
    if (stepped)
        CopyStepResults();
    return stepped;
}

class RaceLockStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuitRequested.store(0);
        LoadStage.store(LoadMenuReady);
        StepToggleWorker.store(0);
        StepToggleMain.store(0);
        StepsRun.store(0);
        StepSerial = 0;
        CurrentSession.RacerCount = 1;
        SetBothScreens(ScreenRaceLoading);
        SetWorkerJobs(&kNumberedSteps);
    }
    void TearDown() override
    {
        StopRunningWorker();
        SetWorkerJobs(nullptr);
        QuitRequested.store(0);
        SetBothScreens(ScreenStartup);
    }
    void StartWorker() { Worker = std::thread(RunWorkerThread); }
    void StopRunningWorker()
    {
        RequestQuit();
        if (Worker.joinable())
            Worker.join();
    }
    std::thread Worker;
};

} // namespace

// Every snapshot shows the step after the one before it, pauses or not.
TEST_F(RaceLockStep, EverySnapshotTakesExactlyOneNewStepAcrossPauses)
{
    StartWorker();
    BeginRaceFrames();
    int snapshots = 0;
    for (int frame = 1; frame <= 1000; ++frame) {
        if (frame % 100 == 50) {
            SetBothScreens(ScreenPause);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const int during = StepsRun.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            EXPECT_EQ(StepsRun.load(), during) << "a step ran during the pause at frame " << frame;
            SetBothScreens(ScreenRace);
        }
        ASSERT_TRUE(TakeRaceFrame());
        ++snapshots;
        ASSERT_EQ(Cars[0].RenderPose.p.x, static_cast<float>(snapshots)) << "frame " << frame;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int steps = StepsRun.load();
    EXPECT_GE(steps, snapshots);
    EXPECT_LE(steps, snapshots + 1);
}

// Whatever a previous race left in the toggles, the first frame waits for a step of this race.
TEST_F(RaceLockStep, TheFirstFrameOfARaceShowsAStepOfThatRace)
{
    for (uint8_t worker : {0, 1}) {
        for (uint8_t main : {0, 1}) {
            StopRunningWorker();
            QuitRequested.store(0);
            SetBothScreens(ScreenRaceLoading);
            StepToggleWorker.store(worker);
            StepToggleMain.store(main);
            Cars[0].StepPose.p.x = -1.0f;   // the last step of the previous race
            StepSerial = 0;
            StartWorker();
            BeginRaceFrames();
            ASSERT_TRUE(TakeRaceFrame());
            EXPECT_EQ(Cars[0].RenderPose.p.x, 1.0f) << int(worker) << int(main);
        }
    }
}

TEST_F(RaceLockStep, TheLightMatricesAreCopiedOnlyWhileShadowsAreOn)
{
    const int shadowSize = ShadowMapSize;
    for (int size : {16, 1024}) {
        ShadowMapSize = size;
        LightProjection = Matrix4();
        WorkerLightProjection = Matrix4() * 2.0f;
        WorkerLightView = Matrix4() * 3.0f;
        StepToggleWorker.store(1);
        CopyStepResults();
        EXPECT_EQ(LightProjection.At(0, 0), size > 16 ? 2.0f : 1.0f) << size;
        EXPECT_EQ(LightView.At(1, 1), size > 16 ? 3.0f : LightView.At(1, 1)) << size;
    }
    ShadowMapSize = shadowSize;
}

TEST_F(RaceLockStep, OnlyTheRacersCarsAreCopiedAndTheSessionClocksGoAlong)
{
    CurrentSession.RacerCount = 2;
    for (int k = 0; k < kMaxRacers; ++k) {
        Cars[k].RenderPose.p.y = -5.0f;
        Cars[k].StepPose.p.y = static_cast<float>(k);
        Cars[k].StepGear = k + 1;
        Cars[k].StepEmitterPoints[4] = PxVec3(1.0f, 2.0f, 3.0f);
        Cars[k].RenderEmitterPoints[4] = PxVec3();
        WorkerCarLod[k] = k;
        CarLod[k] = -1;
    }
    StepRaceClock = 4.5;
    StepSessionElapsed = 12.0;
    CopyStepResults();
    for (int k = 0; k < kMaxRacers; ++k) {
        const bool racer = k < 2;
        EXPECT_EQ(Cars[k].RenderPose.p.y, racer ? static_cast<float>(k) : -5.0f) << k;
        EXPECT_EQ(Cars[k].RenderGear, racer ? k + 1 : Cars[k].RenderGear) << k;
        EXPECT_EQ(Cars[k].RenderEmitterPoints[4].z, racer ? 3.0f : 0.0f) << k;
        EXPECT_EQ(CarLod[k], racer ? k : -1) << k;
    }
    EXPECT_EQ(RenderRaceClock, 4.5);
    EXPECT_EQ(RenderSessionElapsed, 12.0);
}

TEST_F(RaceLockStep, MenuClockAdvancesByTheStepsFrameTime)
{
    MenuClock = 1.0f;
    WorkerFrameTime = 50.0;   // half a second
    CopyStepResults();
    EXPECT_EQ(RenderFrameTime, 50.0);
    EXPECT_FLOAT_EQ(MenuClock, 1.5f);
    CopyStepResults();
    EXPECT_FLOAT_EQ(MenuClock, 2.0f);
}
