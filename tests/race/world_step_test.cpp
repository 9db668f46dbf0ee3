// The world step and the race step: sub-step counts, slow frames, photo mode, car detail by
// distance, damaged racer slots, and the step copies.
#include <gtest/gtest.h>

#include "app/clocks.h"
#include "career/settings_file.h"
#include "input/photo_camera.h"
#include "online/online_race.h"
#include "race/physics_world.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/test_lift.h"
#include "race/world_step.h"
#include "render/render_targets.h"
#include "screens/screen_driver.h"
#include "tests/race/car_fixture.h"

namespace {

// The clock's time in these tests: it moves only when a test adds to it, so frame lengths are
// exact and do not depend on the machine.
uint32_t FakeMilliseconds = 0;
uint32_t FakeTimer() { return FakeMilliseconds; }

// One player's car on a flat track in a running race screen, silent and on the fake clock. Tests
// either advance whole frames with WorldStepAfter or call RunSimulationStep directly with a length
// in seconds.
class WorldStep : public CarWorldTest {
protected:
    void SetUp() override
    {
        CarWorldTest::SetUp();
        ApplyDefaultSettings();
        SoundVolume = EngineVolume = 0.0f;
        ShadowMapSize = 16;
        MakeFlatTrack(400.0f, 0.0f, 300.0f);
        // The track and the racer must be in place before InitRacePhysics, which builds the world
        // from them.
        AddRacer(0, 0, 0);
        CurrentSession.Racers[0].MemberState = 3;
        ASSERT_TRUE(InitRacePhysics());
        TargetScreen = CurrentScreen = ScreenRace;
        PhotoMode = 0;
        FakeMilliseconds = 1000;
        SetClockTimer(FakeTimer);
    }

    void TearDown() override
    {
        // Takes the fake timer out again, so that no later test runs on a clock that stands still.
        SetClockTimer(nullptr);
        PhotoMode = 0;
        CarWorldTest::TearDown();
    }

    // One world step after ms milliseconds of frame.
    void WorldStepAfter(uint32_t ms)
    {
        // The clock moves before the update, which measures the frame as the time since the last
        // reading.
        FakeMilliseconds += ms;
        UpdateWorldStep();
    }
};

TEST(RaceStep, SubStepsByStepLength)
{
    // Ten at 60 frames a second on the millisecond clock; a longer frame as many as the same time
    // takes at 60 frames a second.
    const struct { float Seconds; int Substeps; } cases[] = {
        {1.0f / 60.0f, 10}, {0.016f, 10}, {0.017f, 10}, {0.0f, 8}, {0.005f, 8}, {1.0f / 30.0f, 20}, {0.1f, 60}};
    // The counts follow 600 sub-steps a second, rounded, with a floor of 8: 0.016 s gives 9.6 and
    // 0.017 s gives 10.2, both 10, while 0.005 s would give 3 and is raised to 8.
    for (const auto& c : cases)
        EXPECT_EQ(SubstepCount(c.Seconds), c.Substeps) << c.Seconds;
}

TEST(RaceStep, DetailByDistanceFromTheEye)
{
    const struct { float Distance; bool Visible; int Level; } cases[] = {
        {500.0f, true, -1}, {499.0f, true, 3}, {150.0f, true, 3}, {149.0f, true, 2},
        {79.0f, true, 1},   {24.9f, true, 0},  {10.0f, false, -1},
    };
    // A distance on a limit belongs to the coarser side: 150 is still level 3 and 500 is no longer
    // drawn. Level -1 stands for not drawn, whether too far or not visible.
    for (const auto& c : cases)
        EXPECT_EQ(CarDetailLevel(c.Distance, c.Visible), c.Level) << c.Distance;
}

TEST_F(WorldStep, SlowStepsSkipPhysicsAndControllersButZeroStepsRunThem)
{
    const struct { float Seconds; int Substeps; bool Controlled; } cases[] = {
        {1.0f / 60.0f, 10, true}, {0.1f, 60, true}, {0.1001f, -7, false}, {0.0f, 8, true}};
    for (const auto& c : cases) {
        // No step can produce -7, so finding it afterwards proves that physics left the count
        // alone. The driver flag is cleared for the same reason: only a controller that runs sets
        // it again. A step of 0.1 s is still accepted, 0.1001 s is not.
        PhysicsSubsteps = -7;
        Cars[0].DrivenByPlayer = 0;
        RunSimulationStep(c.Seconds);
        EXPECT_EQ(PhysicsSubsteps, c.Substeps) << c.Seconds;
        EXPECT_EQ(Cars[0].DrivenByPlayer != 0, c.Controlled) << c.Seconds;
    }
}

TEST_F(WorldStep, PhotoModeMovesNothing)
{
    // About half a second lets the car settle first, so a later change of position could not be
    // blamed on photo mode's start.
    for (int k = 0; k < 30; ++k)
        WorldStepAfter(16);
    // The race is started so that there is a running session time for photo mode to hold. It is
    // compared exactly, since not even a tiny addition is allowed.
    CurrentSession.RaceStarted = 1;
    const PxVec3 position = Cars[0].Body->getGlobalPose().p;
    const double elapsed = CurrentSession.SessionElapsed;
    PhotoMode = 1;
    for (int k = 0; k < 30; ++k)
        WorldStepAfter(16);
    EXPECT_TRUE(Near(Cars[0].Body->getGlobalPose().p, position, 1e-5f));
    EXPECT_EQ(CurrentSession.SessionElapsed, elapsed);
}

TEST_F(WorldStep, CopiesTheStepForTheDrawing)
{
    for (int k = 0; k < 20; ++k)
        WorldStepAfter(16);
    const CSampleCar& car = Cars[0];
    // The tolerance is zero because the drawing must get copies of the finished step; values
    // worked out anew could differ in the last bits.
    EXPECT_TRUE(Near(car.StepPose.p, car.Pose.p, 0.0f));
    EXPECT_TRUE(Near(car.StepForwardAxis, car.ForwardAxis, 0.0f));
    EXPECT_EQ(car.StepSteerAngleLeft, car.SteerAngleLeft);
    EXPECT_EQ(car.StepRunningLight, 1.0f);
    EXPECT_EQ(car.StepEngineLoad, car.EngineLoad);
    for (int wheel = 0; wheel < kCarWheelCount; ++wheel) {
        EXPECT_EQ(car.StepWheelDrop[wheel], car.WheelDrop[wheel]);
        EXPECT_EQ(car.TrackHeadStep[wheel], car.TrackHead[wheel]);
    }
    EXPECT_EQ(SnapshotCameraEye.x, CameraEye.x);
    EXPECT_EQ(WorkerFrameTime, FrameTime);
    EXPECT_NEAR(WorkerFrameTime, 1.6, 1e-6) << "16 ms in hundredths";
    EXPECT_EQ(WorkerCarLod[0], 0) << "the chase camera is close behind the car";
}

TEST_F(WorldStep, DamagedOrEmptyCarsAreNeitherSteppedNorShown)
{
    AddRacer(1, 1, 0, RacerRemote);
    CurrentSession.Racers[1].CarIndex = 7;   // a damaged racer record
    AddRacer(2, 2, 0, RacerGhost);
    // Physics is built again because the set-up ran before these two racers existed. The body is
    // removed only afterwards, since this call would make it anew.
    ASSERT_TRUE(InitRacePhysics());
    Cars[2].Body = nullptr;                  // a car whose body could not be made
    for (int k = 0; k < 10; ++k)
        WorldStepAfter(16);
    EXPECT_EQ(WorkerCarLod[2], -1);
    EXPECT_EQ(Cars[2].DrivenByGhost, 1) << "its controller still runs";
    EXPECT_EQ(Cars[0].DrivenByPlayer, 1);
}

}  // namespace

namespace {

// Tuning committed from the pause screen waits for the race step: car 0 and its record change
// only when the step that simulates them runs.
TEST_F(WorldStep, PausedTuningReachesCarZeroAtTheNextStep)
{
    ASSERT_NE(Cars[0].Record, nullptr);
    CarRecord tuned;
    CopyCarRecord(tuned, *Cars[0].Record);
    // The new values differ from the record's, so each check below can tell the old setting from
    // the tuned one.
    tuned.FrontTirePressure = 3.1f;
    tuned.FinalDrive = Cars[0].Record->FinalDrive * 1.05f;
    RequestCarTuning(tuned);
    // The request only stores the tuning; the record still has its 2.5 until a step takes it over.
    EXPECT_FLOAT_EQ(Cars[0].Record->FrontTirePressure, 2.5f);
    RunSimulationStep(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Cars[0].Record->FrontTirePressure, 3.1f);
    EXPECT_FLOAT_EQ(Cars[0].FrontTirePressure, 3.1f);
    EXPECT_FLOAT_EQ(Cars[0].FinalDrive, tuned.FinalDrive);
    // A cleared flag means the request was used up, so the following step will not apply it again.
    EXPECT_EQ(TuningRequested.load(), 0);
}

} // namespace
