// Full throttle from a standstill on track 0 through the real world step, its clock reading each
// frame's length: the car pulls away alike at every frame rate the race step simulates, and ends
// ten seconds at 60 frames a second where it always has.
#include <gtest/gtest.h>

#include <cmath>

#include "app/clocks.h"
#include "input/device_states.h"
#include "input/driving_controls.h"
#include "race/sample_car.h"
#include "race/world_step.h"
#include "tests/race/race_drive.h"

namespace {

uint32_t FrameMilliseconds = 0;
uint32_t FrameClock() { return FrameMilliseconds; }

struct PullAway {
    float Speed = 0.0f;
    int Gear = 0;
};

class FullThrottleDrive : public RaceDriveTest {
protected:
    void SetUp() override
    {
        RaceDriveTest::SetUp();
        FrameMilliseconds = 1000;
        SetClockTimer(FrameClock);
        GetFrameClockSeconds();
    }
    void TearDown() override
    {
        SetClockTimer(nullptr);
        RaceDriveTest::TearDown();
    }

    // World steps of frameSeconds for seconds, on the game's millisecond clock (1/60 s as 16,
    // 17, 17 ms).
    void Frames(double frameSeconds, double seconds)
    {
        const uint32_t start = FrameMilliseconds;
        const int frames = static_cast<int>(std::lround(seconds / frameSeconds));
        for (int k = 1; k <= frames; ++k) {
            FrameMilliseconds = start + static_cast<uint32_t>(std::lround(k * frameSeconds * 1000.0));
            PublishDeviceStates();
            UpdateWorldStep();
        }
    }

    // Five seconds of full throttle from the start, the key pressed at the start or held
    // through the countdown as a player would.
    PullAway FullThrottleFromStandstill(double frameSeconds, bool heldThroughCountdown)
    {
        StartRace(0);
        DriveKeys keys;
        keys.Throttle = heldThroughCountdown;
        Press(keys);
        for (int k = 0; k * frameSeconds < 10.0 && !CurrentSession.RaceStarted; ++k)
            Frames(frameSeconds, frameSeconds);
        EXPECT_TRUE(CurrentSession.RaceStarted);
        keys.Throttle = true;
        Press(keys);
        Frames(frameSeconds, 5.0);
        return PullAway{Cars[0].Speed, Cars[0].Gear};
    }
};

TEST_F(FullThrottleDrive, FiveSecondsOfFullThrottleEndAtTheSameSpeedAndGear)
{
    for (bool held : {false, true}) {
        const PullAway reference = FullThrottleFromStandstill(1.0 / 60.0, held);
        ASSERT_GE(reference.Gear, 2);
        for (double frame : {1.0 / 30.0, 1.0 / 15.0, 0.099}) {
            const PullAway run = FullThrottleFromStandstill(frame, held);
            EXPECT_NEAR(run.Speed, reference.Speed, 0.05f * reference.Speed) << "frame " << frame << " s, held " << held;
            EXPECT_EQ(run.Gear, reference.Gear) << "frame " << frame << " s, held " << held;
        }
    }
}

// Where ten seconds (600 steps at 60 a second) of full throttle from the start of track 0 took the
// stock car before the car model and the kit were made cheaper: they must keep it there, and at
// that speed, within 1 %.
TEST_F(FullThrottleDrive, SixHundredStepsEndWhereTheyAlwaysHave)
{
    const PxVec3 kStart(831.2297f, 0.1350f, 921.6306f);
    const PxVec3 kEnd(541.2451f, 1.9489f, 1217.4927f);
    const float kSpeed = 92.498f;
    const int kGear = 3;

    StartRace(0);
    for (int k = 0; k < 600 && !CurrentSession.RaceStarted; ++k)
        Frames(1.0 / 60.0, 1.0 / 60.0);
    ASSERT_TRUE(CurrentSession.RaceStarted);
    // Settled on its springs through the countdown, where the car always stood.
    EXPECT_LT((Cars[0].Pose.p - kStart).magnitude(), 0.05f)
        << Cars[0].Pose.p.x << " " << Cars[0].Pose.p.y << " " << Cars[0].Pose.p.z;
    DriveKeys keys;
    keys.Throttle = true;
    Press(keys);
    Frames(1.0 / 60.0, 10.0);
    const CSampleCar& car = Cars[0];
    EXPECT_LT((car.Pose.p - kEnd).magnitude(), 0.01f * (kEnd - kStart).magnitude())
        << car.Pose.p.x << " " << car.Pose.p.y << " " << car.Pose.p.z;
    EXPECT_NEAR(car.Speed, kSpeed, 0.01f * kSpeed);
    EXPECT_EQ(car.Gear, kGear);
}

}  // namespace
