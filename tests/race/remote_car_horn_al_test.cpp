/*
 * Checks that a remote car's horn sound follows the Horn byte of the frames the car follows. The
 * fixture puts a remote racer in slot 1 on car 1 and gives that car a body. Each step then writes
 * the racer's newest frame straight into the record and calls FollowNetworkState, so no packet is
 * involved.
 */
#include <gtest/gtest.h>

#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "tests/support/al_test.h"

namespace {

class RemoteCarHornAl : public AlTest {
protected:
    void SetUp() override
    {
        AlTest::SetUp();
        InitCarCatalogue();
        SetupNewCar(0, ActiveCar);
        ASSERT_TRUE(InitMenuPhysics());
        ResetRaceSession(CurrentSession);
        CurrentSession.RacerCount = 2;
        RacerRecord& racer = CurrentSession.Racers[1];
        racer.Kind = RacerRemote;
        racer.CarIndex = 1;
        SetupNewCar(0, racer.Car);
        // Needs the physics set up above, which creates the body, and the filled car record it is
        // given.
        Cars[1].Setup(1, PxVec3(0.0f, 5.0f, 0.0f), PxVec3(1.0f, 0.0f, 0.0f), &racer.Car);
        ASSERT_NE(Cars[1].Body, nullptr);
        Cars[1].RacerSlot = 1;
        SoundVolume = 1.0f;
    }
    void TearDown() override
    {
        // Cars are global, so a horn left playing would carry over into the next test.
        Horn().Stop();
        ReleasePhysics();
        CurrentSession.RacerCount = 0;
    }

    static SoundSource& Horn() { return Cars[1].Audio().CarSounds[CarSoundHorn]; }

    // The racer's clock moves on a step and its newest frame, carrying horn, is followed.
    static void FollowFrameWithHorn(double time, uint8_t horn)
    {
        RacerRecord& racer = CurrentSession.Racers[1];
        racer.NetClock += 0.02;
        racer.LatestFrame = CarFrame{};
        racer.LatestFrame.Valid = 1;
        racer.LatestFrame.Time = time;
        racer.LatestFrame.Position[1] = 5.0f;
        racer.LatestFrame.Rotation[3] = 1.0f;
        racer.LatestFrame.Horn = horn;
        Cars[1].FollowNetworkState();
    }
};

TEST_F(RemoteCarHornAl, TheHornSoundsWhileFramesCarryItAndStopsWithTheFirstThatDoesNot)
{
    // Both clocks start at 1.0 and each call adds 0.02. The frame of time 1.0 arrives with the
    // clock at 1.06 and is ignored, so its horn byte of 0 does not silence the horn; the frame of
    // 1.7 is ahead of the clock and does.
    CurrentSession.Racers[1].NetClock = CurrentSession.Racers[1].FollowStart = 1.0;
    FollowFrameWithHorn(1.5, 1);
    EXPECT_TRUE(Horn().IsPlaying());
    FollowFrameWithHorn(1.6, 1);
    EXPECT_TRUE(Horn().IsPlaying());
    FollowFrameWithHorn(1.0, 0);
    EXPECT_TRUE(Horn().IsPlaying()) << "a frame behind the clock is not followed";
    FollowFrameWithHorn(1.7, 0);
    EXPECT_FALSE(Horn().IsPlaying());

    SoundVolume = 0.0f;
    FollowFrameWithHorn(1.8, 1);
    EXPECT_FALSE(Horn().IsPlaying()) << "silent with the sound turned down";
}

}  // namespace
