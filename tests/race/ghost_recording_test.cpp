#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "career/profile_file.h"
#include "input/driving_controls.h"
#include "online/platform/platform_objects.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "tests/race/car_fixture.h"
#include "tests/support/peer_backend.h"

namespace {

constexpr uint64_t kOtherA = 0x0110000100000a01ull, kOtherB = 0x0110000100000b02ull;

class GhostRecordingTest : public CarWorldTest {
protected:
    void SetUp() override
    {
        CarWorldTest::SetUp();
        MakeFlatTrack(200.0f, 0.0f, 150.0f);
        AddRacer(0, 0, 0);
        AddRacer(1, 1, 0, RacerGhost);
        ASSERT_TRUE(InitRacePhysics());
        ASSERT_NE(Cars[0].Body, nullptr);
        ASSERT_NE(Cars[1].Body, nullptr);
        Cars[0].RacerSlot = 0;
        Cars[1].RacerSlot = 1;
        // The profile and racer 0 share one id, which makes racer 0 the local player whose points
        // go into the frames.
        PlayerProfile.ProfileSteamId = kPeerTestPlayerId;
        CurrentSession.Racers[0].SteamId = kPeerTestPlayerId;
        // Offline, samples are recorded but not sent; the sending fixture switches the mode
        // afterwards.
        CurrentSession.GameMode = GameModeOfflinePractice;
        HornPressed = 0;
    }

    static void RecordAt(double elapsed)
    {
        CurrentSession.SessionElapsed = elapsed;
        Cars[0].RecordGhostSample();
    }

    static void MoveCar0To(float x)
    {
        Cars[0].Body->setGlobalPose(PxTransform(PxVec3(x, 2.0f, 0.0f)));
    }
};

TEST_F(GhostRecordingTest, EachThirtiethIsRecordedOnceByItsFirstSample)
{
    const CarFrame* recording = Cars[0].Recording;
    MoveCar0To(1.0f);
    // The slot is thirty times the time, rounded down: 0.0166 s gives 0.498 and 0.03 s gives 0.9,
    // so both samples belong to slot 0 and the first one keeps it.
    RecordAt(0.0166);
    MoveCar0To(2.0f);
    RecordAt(0.03);
    EXPECT_TRUE(recording[0].Valid);
    EXPECT_EQ(recording[0].Time, 0.0) << "frame 0 always holds the time 0";
    EXPECT_EQ(recording[0].Position[0], 1.0f) << "a filled slot is never rewritten";
    EXPECT_FALSE(recording[1].Valid);

    // 10.01 s gives 300.3 and 10.02 s gives 300.6, so both fall in slot 300. The slots jumped over
    // since the last sample stay empty; nothing fills them in.
    RecordAt(10.01);
    MoveCar0To(3.0f);
    RecordAt(10.02);
    EXPECT_TRUE(recording[300].Valid);
    EXPECT_EQ(recording[300].Time, 10.01);
    EXPECT_EQ(recording[300].Position[0], 2.0f);
    EXPECT_EQ(Cars[0].LastRecordedIndex, 300);
    EXPECT_FALSE(recording[299].Valid);
    EXPECT_FALSE(recording[301].Valid);
}

TEST_F(GhostRecordingTest, AFrameHoldsTheCarsStateAndTheLocalRacersPoints)
{
    CSampleCar& car = Cars[0];
    car.Body->setGlobalPose(PxTransform(PxVec3(5.0f, 3.0f, -2.0f), PxQuat(0.5f, PxVec3(0.0f, 1.0f, 0.0f))));
    car.Body->setLinearVelocity(PxVec3(1.0f, 2.0f, 3.0f));
    car.Body->setAngularVelocity(PxVec3(-1.0f, 0.5f, 0.25f));
    // 12.5 and -7.25 are exact in binary, so they compare equal in the frame whatever precision
    // they pass through.
    car.WheelSpin[2] = 12.5;
    car.WheelRotation[3] = -7.25;
    car.Steering = 0.3f;
    car.Throttle = 0.75f;
    car.Brake = 0.125f;
    car.Handbrake = 1.0f;
    car.Gear = -1;
    car.ClutchHeld = 1;
    HornPressed = 1;
    SetMaskedInt(&CurrentSession.Racers[0].TotalPoints, std::numeric_limits<int32_t>::min());   // 2,147,483,648 unsigned
    SetMaskedInt(&CurrentSession.Racers[0].CurrentDriftPoints, 1234);
    RecordAt(2.0);

    const CarFrame& frame = car.Recording[60];
    // The frame is compared with what the body returns and not with the literals above, so
    // rounding inside the physics kit does not matter.
    const PxTransform pose = car.Body->getGlobalPose();
    EXPECT_EQ(frame.Position[0], pose.p.x);
    EXPECT_EQ(frame.Rotation[1], pose.q.y);
    EXPECT_EQ(frame.Rotation[3], pose.q.w);
    EXPECT_EQ(frame.LinearVelocity[2], car.Body->getLinearVelocity().z);
    EXPECT_EQ(frame.AngularVelocity[0], car.Body->getAngularVelocity().x);
    EXPECT_EQ(frame.WheelSpin[2], 12.5f);
    EXPECT_EQ(frame.WheelRotation[3], -7.25f);
    EXPECT_EQ(frame.Steering, 0.3f);
    EXPECT_EQ(frame.Throttle, 0.75f);
    EXPECT_EQ(frame.Brake, 0.125f);
    EXPECT_EQ(frame.Handbrake, 1.0f);
    EXPECT_EQ(frame.Gear, -1);
    EXPECT_EQ(frame.ClutchHeld, 1);
    EXPECT_EQ(frame.Horn, 1);
    // The signed minimum comes out positive, because the frame holds the points word read as
    // unsigned.
    EXPECT_EQ(frame.TotalPoints, 2147483648.0);
    EXPECT_EQ(frame.CurrentDriftPoints, 1234.0);

    // Played back, the points come back as the same word.
    std::memcpy(Cars[1].Recording, car.Recording, sizeof car.Recording);
    // Playback needs two frames around its time. Slot 59 gets a copy of frame 60 dated 1.96 s, so
    // 1.98 s lies halfway between them and both carry the same points.
    car.Recording[59] = car.Recording[60];
    car.Recording[59].Time = 1.96;
    Cars[1].Recording[59] = car.Recording[59];
    CurrentSession.SessionElapsed = 1.98;
    Cars[1].PlayGhost();
    // 2,147,483,648.0 does not fit a signed 32-bit integer, so the way back has to go through an
    // unsigned value; equal stored words show that the top bit survived.
    EXPECT_EQ(CurrentSession.Racers[1].TotalPoints.Stored, CurrentSession.Racers[0].TotalPoints.Stored);
    EXPECT_EQ(CurrentSession.Racers[1].CurrentDriftPoints.Stored, CurrentSession.Racers[0].CurrentDriftPoints.Stored);
}

TEST_F(GhostRecordingTest, OnlySessionsOfAtMostThreeHundredSecondsAreRecorded)
{
    CurrentSession.SessionTime = 300;
    RecordAt(300.0);
    EXPECT_TRUE(Cars[0].Recording[9000].Valid);
    // Slot 10815 would lie past the end, so the sample lands in the last slot. The limit is on the
    // session's set length, not on the elapsed time, which is why this one is still recorded.
    RecordAt(360.5);
    EXPECT_TRUE(Cars[0].Recording[kRecordedFrames - 1].Valid) << "the last slot takes what lies beyond it";

    // A filled slot is not rewritten and would still count as valid, so the slots are freed before
    // the longer session is tried.
    for (CarFrame& frame : Cars[0].Recording)
        frame.Valid = 0;
    CurrentSession.SessionTime = 301;
    for (double t : {0.0, 1.0, 150.0, 300.0})
        RecordAt(t);
    for (const CarFrame& frame : Cars[0].Recording)
        ASSERT_FALSE(frame.Valid);
}

TEST_F(GhostRecordingTest, ACarWithoutABodyRecordsNothing)
{
    PhysRigidDynamic* body = Cars[0].Body;
    Cars[0].Body = nullptr;
    RecordAt(1.0);
    // The body still exists in the scene, so the car gets its pointer back before anything else
    // works through Cars.
    Cars[0].Body = body;
    EXPECT_FALSE(Cars[0].Recording[30].Valid);
}

class CarFrameSendingTest : public GhostRecordingTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it builds the world and adds racers 0 and 1, the
        // second of which is turned from a ghost into a remote racer below.
        GhostRecordingTest::SetUp();
        ASSERT_TRUE(Platform.Running);
        SteamLobby = new CSteamLobby();
        CurrentSession.GameMode = GameModeOnlineCompetition;
        CurrentSession.Racers[1].SteamId = kOtherA;
        CurrentSession.Racers[1].Kind = RacerRemote;
        // Added after the race world was built, so this racer has no body; sending needs just its
        // entry among the racers.
        AddRacer(2, 2, 0, RacerRemote);
        CurrentSession.Racers[2].SteamId = kOtherB;
    }
    void TearDown() override
    {
        delete SteamLobby;
        SteamLobby = nullptr;
        GhostRecordingTest::TearDown();
    }

    // Platform holds on to Traffic, so Traffic is declared first: it is then constructed before
    // Platform and destroyed after it.
    PeerTraffic Traffic;
    PeerPlatform Platform{Traffic};
};

TEST_F(CarFrameSendingTest, AFrameGoesToEveryOtherRacerAtMostThirtyTimesASecond)
{
    RecordAt(1.0 / 30.0);
    EXPECT_TRUE(Traffic.Sent.empty()) << "1/30 in double precision is short of the single-precision thirtieth";

    // 1.0f / 30.0f is slightly larger than 1.0 / 30.0, so this is the first time that reaches the
    // interval.
    RecordAt(static_cast<double>(1.0f / 30.0f));
    ASSERT_EQ(Traffic.Sent.size(), 2u);
    const CarFrame& latest = CurrentSession.Racers[0].LatestFrame;
    EXPECT_TRUE(latest.Valid);
    EXPECT_EQ(latest.Time, static_cast<double>(1.0f / 30.0f));
    EXPECT_EQ(Traffic.Sent[0].Destination, kOtherA);
    EXPECT_EQ(Traffic.Sent[1].Destination, kOtherB);
    for (const SentPeerPacket& packet : Traffic.Sent) {
        EXPECT_EQ(packet.Channel, 0);
        ASSERT_EQ(packet.Bytes.size(), sizeof(CarFrame));
        // The packet is the byte image of the racer's latest frame, so the whole struct is
        // compared, padding included.
        EXPECT_EQ(std::memcmp(packet.Bytes.data(), &latest, sizeof latest), 0);
    }

    RecordAt(0.05);
    EXPECT_EQ(Traffic.Sent.size(), 2u) << "the next frame waits for the next thirtieth";
    // 0.05 s is about 0.017 s after the last sending, too soon; 0.07 s is about 0.037 s after it,
    // so one more packet goes to each of the two others.
    RecordAt(0.07);
    EXPECT_EQ(Traffic.Sent.size(), 4u);
}

TEST_F(CarFrameSendingTest, NothingIsSentOfflineOrForACarOutsideTheRacers)
{
    CurrentSession.GameMode = GameModeOfflinePractice;
    RecordAt(1.0);
    EXPECT_TRUE(Traffic.Sent.empty());

    CurrentSession.GameMode = GameModeOnlineCompetition;
    // There are three racers, so 3 is the first slot past the end; -1 and 7 lie further out on
    // either side.
    for (int slot : {-1, 3, 7}) {
        Cars[0].RacerSlot = slot;
        RecordAt(2.0);
        EXPECT_TRUE(Traffic.Sent.empty()) << slot;
    }
}

}  // namespace
