/*
 * Checks how a recorded drive is replayed on a second car. SetUp builds a race world with a ghost
 * in car 1, empties its recording and parks its body at Start; a test then stores neighbouring
 * frames, sets the session clock through PlayAt and reads back what PlayGhost did to the body, the
 * controls and the racer's points. No physics step runs in between, so what is read is what the
 * playback set. A slot stands for a thirtieth of a second, so a frame has to be stored at about
 * thirty times its time to be found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "tests/race/car_fixture.h"

namespace {

class GhostPlaybackTest : public CarWorldTest {
protected:
    void SetUp() override
    {
        CarWorldTest::SetUp();
        MakeFlatTrack(200.0f, 0.0f, 150.0f);
        AddRacer(0, 0, 0);
        AddRacer(1, 1, 0, RacerGhost);
        ASSERT_TRUE(InitRacePhysics());
        ASSERT_NE(Ghost().Body, nullptr);
        Ghost().RacerSlot = 1;
        // Race set-up copies the ghost racer's frames into the car, so the slots are emptied here
        // and a test plays just the frames it stores itself.
        for (CarFrame& frame : Ghost().Recording)
            frame = CarFrame{};
        Ghost().Body->setGlobalPose(Start);
        Ghost().Body->setLinearVelocity(PxVec3());
        Ghost().Body->setAngularVelocity(PxVec3());
    }

    static CSampleCar& Ghost() { return Cars[1]; }

    // A valid frame at time t, x along the road, its other values rising with x.
    static CarFrame Frame(double t, float x)
    {
        // Neighbouring frames are made with x one apart, so blending them with weight w gives x +
        // w for the position, and the other blended values follow by their factor.
        CarFrame frame{};
        frame.Valid = 1;
        frame.Time = t;
        frame.Position[0] = x;
        frame.Position[1] = 2.0f;
        // x, y and z stay zero, so this is the identity rotation; without it the rotation would
        // have no length and playback would refuse the frame.
        frame.Rotation[3] = 1.0f;
        frame.LinearVelocity[0] = x;
        frame.AngularVelocity[1] = 0.1f * x;
        frame.Steering = 0.01f * x;
        frame.Throttle = 0.002f * x;
        frame.Brake = 0.001f * x;
        frame.Handbrake = 0.003f * x;
        // Gives 5 for x = 299, 6 for 300 and 0 for 301, so the gear tells which frame of a pair
        // was used.
        frame.Gear = static_cast<int32_t>(x) % 7;
        frame.TotalPoints = 100.0 * x;
        return frame;
    }

    static void PlayAt(double elapsed)
    {
        CurrentSession.SessionElapsed = elapsed;
        Ghost().PlayGhost();
    }

    void ExpectBodyUntouched(const char* what) const
    {
        const PxTransform pose = Ghost().Body->getGlobalPose();
        EXPECT_EQ(pose.p.x, Start.p.x) << what;
        EXPECT_EQ(pose.p.y, Start.p.y) << what;
        EXPECT_EQ(Ghost().Body->getLinearVelocity().x, 0.0f) << what;
    }

    // No frame in these tests lies at x = -50, so a body still standing here was not moved by
    // playback.
    const PxTransform Start{PxVec3(-50.0f, 3.0f, 10.0f)};
};

TEST_F(GhostPlaybackTest, PlaysThePairAroundTheSessionTime)
{
    struct Case {
        double Frame300Time;
        int First;              // the earlier frame of the pair played
    };
    // Both cases play 10.01 s, which falls in slot 300. With frame 300 at 10.005 s the pair is 300
    // and 301, and w = 0.005 / 0.035, about 0.14. With it at 10.02 s that frame is still ahead, so
    // the pair is 299 and 300, and w = 0.02 / 0.03, about 0.67.
    for (const Case& c : {Case{10.005, 300}, Case{10.02, 299}}) {
        CarFrame* recording = Ghost().Recording;
        recording[299] = Frame(9.99, 299.0f);
        recording[300] = Frame(c.Frame300Time, 300.0f);
        recording[301] = Frame(10.04, 301.0f);
        PlayAt(10.01);

        const CarFrame& a = recording[c.First];
        const CarFrame& b = recording[c.First + 1];
        const float t0 = static_cast<float>(a.Time), t1 = static_cast<float>(b.Time);
        // Single-precision times near 10 lie about 1e-6 apart, which over a gap of 0.03 s can
        // shift w by some 3e-5; the tolerances below leave room for that.
        const float w = (10.01f - t0) / (t1 - t0);
        const PxTransform pose = Ghost().Body->getGlobalPose();
        EXPECT_NEAR(pose.p.x, a.Position[0] + w, 1e-4f) << c.Frame300Time;
        EXPECT_NEAR(Ghost().Body->getLinearVelocity().x, a.LinearVelocity[0] + w, 1e-4f);
        EXPECT_NEAR(Ghost().Body->getAngularVelocity().y, a.AngularVelocity[1] + 0.1f * w, 1e-5f);
        EXPECT_NEAR(Ghost().Steering, 0.01f * (a.Position[0] + w), 1e-6f);
        EXPECT_NEAR(Ghost().Throttle, 0.002f * (a.Position[0] + w), 1e-6f);
        EXPECT_NEAR(Ghost().Brake, 0.001f * (a.Position[0] + w), 1e-6f);
        EXPECT_NEAR(Ghost().Handbrake, 0.003f * (a.Position[0] + w), 1e-6f);
        EXPECT_EQ(Ghost().Gear, a.Gear) << "the gear of the earlier frame";
        // Like the gear, the points are taken whole from the earlier frame and not blended.
        EXPECT_EQ(GetMaskedInt(&CurrentSession.Racers[1].TotalPoints), static_cast<int>(a.TotalPoints));
        EXPECT_TRUE(Ghost().DrivenByGhost);
    }
}

TEST_F(GhostPlaybackTest, TurnsBetweenTheFramesOrientations)
{
    CarFrame a = Frame(1.0, 10.0f), b = Frame(1.1, 11.0f);
    const PxQuat turned(1.0f, PxVec3(0.0f, 1.0f, 0.0f));
    b.Rotation[0] = turned.x, b.Rotation[1] = turned.y, b.Rotation[2] = turned.z, b.Rotation[3] = turned.w;
    Ghost().Recording[30] = a;
    Ghost().Recording[31] = b;
    PlayAt(1.05);
    const PxQuat halfway(0.5f, PxVec3(0.0f, 1.0f, 0.0f));
    const PxQuat q = Ghost().Body->getGlobalPose().q;
    // A quaternion and its negative describe the same turn, so the absolute value of the dot
    // product is compared; 1 means equal orientations.
    EXPECT_NEAR(std::fabs(q.x * halfway.x + q.y * halfway.y + q.z * halfway.z + q.w * halfway.w), 1.0f, 1e-5f);
}

TEST_F(GhostPlaybackTest, APairThatCannotBePlayedLeavesTheCarToTheCarModel)
{
    struct Case {
        const char* What;
        void (*Damage)(CarFrame& a, CarFrame& b);
    };
    const Case cases[] = {
        {"earlier frame not valid", [](CarFrame& a, CarFrame&) { a.Valid = 0; }},
        {"later frame not valid", [](CarFrame&, CarFrame& b) { b.Valid = 0; }},
        {"position not a number", [](CarFrame& a, CarFrame&) { a.Position[1] = std::numeric_limits<float>::quiet_NaN(); }},
        {"rotation of no length", [](CarFrame&, CarFrame& b) { b.Rotation[3] = 0.0f; }},
        {"equal times", [](CarFrame& a, CarFrame& b) { b.Time = a.Time; }},
        {"times running backwards", [](CarFrame& a, CarFrame& b) { std::swap(a.Time, b.Time); }},
    };
    for (const Case& c : cases) {
        // Undamaged, this pair would play at 3.01 s and set gear 6 (90 % 7), so a gear still at 0
        // shows that the controls were left alone too.
        CarFrame a = Frame(3.0, 90.0f), b = Frame(3.03, 91.0f);
        c.Damage(a, b);
        Ghost().Recording[90] = a;
        Ghost().Recording[91] = b;
        Ghost().Gear = 0;
        PlayAt(3.01);
        ExpectBodyUntouched(c.What);
        EXPECT_EQ(Ghost().Gear, 0) << c.What;
    }
}

TEST_F(GhostPlaybackTest, PastTheRecordingNothingIsPlayed)
{
    // The last valid frame lies behind the playback time.
    Ghost().Recording[100] = Frame(3.3333, 100.0f);
    Ghost().Recording[101] = Frame(3.3666, 101.0f);
    // 4.0 s falls in slot 120, which SetUp emptied.
    PlayAt(4.0);
    ExpectBodyUntouched("past the last valid frame");

    // A lobby may ask for sessions beyond the six minutes the recording holds.
    CurrentSession.SessionTime = 400;
    Ghost().Recording[kRecordedFrames - 2] = Frame(359.93, 10.0f);
    Ghost().Recording[kRecordedFrames - 1] = Frame(359.97, 11.0f);
    // At thirty slots a second this would be slot 10950, beyond the end of the array, so the index
    // has to be bounded before a frame is read.
    PlayAt(365.0);
    ExpectBodyUntouched("past the last frame");
    // The playback time still follows the session time when no frame is played.
    EXPECT_EQ(Ghost().PlaybackTime, 365.0);
}

TEST_F(GhostPlaybackTest, AGearBeyondTheGearboxIsClamped)
{
    // Gears run from -1 to 6: 99 becomes 6 and -5 becomes -1.
    for (int gear : {99, -5}) {
        CarFrame a = Frame(5.0, 150.0f), b = Frame(5.03, 151.0f);
        a.Gear = gear;
        Ghost().Recording[150] = a;
        Ghost().Recording[151] = b;
        PlayAt(5.01);
        EXPECT_EQ(Ghost().Gear, gear > 0 ? 6 : -1);
    }
}

TEST_F(GhostPlaybackTest, PointsStayOnceTheRaceIsFinished)
{
    Ghost().Recording[60] = Frame(2.0, 60.0f);
    Ghost().Recording[61] = Frame(2.03, 61.0f);
    SetMaskedInt(&CurrentSession.Racers[1].TotalPoints, 77);
    CurrentSession.RaceFinished = 1;
    PlayAt(2.01);
    EXPECT_EQ(GetMaskedInt(&CurrentSession.Racers[1].TotalPoints), 77);
    CurrentSession.RaceFinished = 0;
    // The same moment is played again with the flag cleared, and now frame 60's points, 100 * 60,
    // replace the 77; so it was the flag that held them.
    PlayAt(2.01);
    EXPECT_EQ(GetMaskedInt(&CurrentSession.Racers[1].TotalPoints), 6000);
}

}  // namespace
