/*
 * Checks how a remote racer's car is driven by frames from the network. ReceiveCarFrame filters a
 * packet, stores its frame in the racer's record and, when the car has fallen too far out of step,
 * snaps the body onto it; FollowNetworkState later blends the body toward the stored frame. The
 * two share the record's LatestFrame, SnapTime, NetClock and FollowStart, which the tests set by
 * hand in place of a running race. No physics step is taken here, so a body moves only when one of
 * these calls, or the test itself, places it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "foundation/geometry.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/remote_cars.h"
#include "race/sample_car.h"
#include "tests/race/car_fixture.h"

namespace {

// The first three ids go to the racers in slots 0 to 2; kStrangerId is given to none of them.
constexpr uint64_t kOwnId = 0x0110000100000001ull, kRemoteId = 0x0110000100000002ull,
                   kGhostId = 0x0110000100000003ull, kStrangerId = 0x0110000100000009ull;

// Racer 0 drives car 0 here, racer 1 is remote on car 1, racer 2 a ghost on car 2.
class RemoteCarsTest : public CarWorldTest {
protected:
    void SetUp() override
    {
        CarWorldTest::SetUp();
        MakeFlatTrack(200.0f, 0.0f, 150.0f);
        AddRacer(0, 0, 0);
        AddRacer(1, 1, 0, RacerRemote);
        AddRacer(2, 2, 0, RacerGhost);
        // The racers are added first, and the bodies whose poses the loop below reads exist only
        // after this call.
        ASSERT_TRUE(InitRacePhysics());
        const uint64_t ids[] = {kOwnId, kRemoteId, kGhostId};
        for (int i = 0; i < 3; ++i) {
            CurrentSession.Racers[i].SteamId = ids[i];
            Cars[i].RacerSlot = i;
            // Frame() measures from Pose, and with no race step running nothing else brings it up
            // to date, so it is filled here and again in Snaps().
            Cars[i].Pose = Cars[i].Body->getGlobalPose();
        }
    }

    static RacerRecord& Remote() { return CurrentSession.Racers[1]; }
    static CSampleCar& RemoteCar() { return Cars[1]; }

    // A frame of time t at the remote car's read-back position moved by dx along the road.
    static CarFrame Frame(double t, float dx = 0.0f)
    {
        // Valid stays 0 in the packet. The stored copy is expected to be valid, so receiving must
        // set the flag itself.
        CarFrame frame{};
        const PxTransform pose = RemoteCar().Pose;
        frame.Time = t;
        frame.Position[0] = pose.p.x + dx;
        frame.Position[1] = pose.p.y;
        frame.Position[2] = pose.p.z;
        frame.Rotation[0] = pose.q.x, frame.Rotation[1] = pose.q.y;
        frame.Rotation[2] = pose.q.z, frame.Rotation[3] = pose.q.w;
        frame.LinearVelocity[0] = 10.0f;
        frame.AngularVelocity[1] = 0.5f;
        // The wheels get 2, 4, 6 and 8, so a value that lands on the wrong wheel is noticed.
        for (int k = 0; k < 4; ++k)
            frame.WheelSpin[k] = frame.WheelRotation[k] = 2.0f * (k + 1);
        frame.Steering = 0.4f;
        frame.Throttle = 0.9f;
        frame.Brake = 0.2f;
        frame.Handbrake = 1.0f;
        frame.Gear = 3;
        frame.ClutchHeld = 1;
        frame.TotalPoints = 5000.0;
        frame.CurrentDriftPoints = 250.0;
        return frame;
    }

    static void Receive(const CarFrame& frame, uint64_t sender = kRemoteId, size_t size = sizeof(CarFrame))
    {
        // The buffer is 8 bytes longer than a frame, so a packet announced as 145 bytes still lies
        // within it. The frame is copied whole whatever size is announced, which leaves the size
        // as the only thing wrong with the short and long packets.
        unsigned char packet[sizeof(CarFrame) + 8] = {};
        std::memcpy(packet, &frame, sizeof frame);
        ReceiveCarFrame(packet, size, sender);
    }

    // Receives a frame and reads the body back, as the race step would before the next packet.
    static bool Snaps(const CarFrame& frame)
    {
        // A snap is recognised by a changed SnapTime. One onto a frame whose time equals the old
        // SnapTime would therefore go unnoticed, and a test that repeats a time has to reset
        // SnapTime first.
        const double snapBefore = Remote().SnapTime;
        Receive(frame);
        RemoteCar().Pose = RemoteCar().Body->getGlobalPose();
        return Remote().SnapTime != snapBefore;
    }
};

// A copy of a body's motion, compared byte by byte. The slightest change counts, and a value that
// is not a number still equals its own copy, which operator== on floats would deny.
struct BodyState {
    PxTransform Pose;
    PxVec3 Linear, Angular;
    static BodyState Of(const CSampleCar& car)
    {
        return {car.Body->getGlobalPose(), car.Body->getLinearVelocity(), car.Body->getAngularVelocity()};
    }
    bool operator==(const BodyState& o) const
    {
        return std::memcmp(&Pose, &o.Pose, sizeof Pose) == 0 && std::memcmp(&Linear, &o.Linear, sizeof Linear) == 0 &&
               std::memcmp(&Angular, &o.Angular, sizeof Angular) == 0;
    }
};

TEST_F(RemoteCarsTest, PacketsThatAreNotARemoteRacersNewerFrameChangeNothing)
{
    // Leaves the remote racer at time 1.0. A frame of 1.5 from the right sender would now be
    // accepted and would snap, so each row below fails for its own reason alone.
    ASSERT_TRUE(Snaps(Frame(1.0)));
    RacerRecord& local = CurrentSession.Racers[0];
    local.CarIndex = 0;
    struct Case {
        const char* What;
        CarFrame Packet;
        uint64_t Sender;
        size_t Size;
    };
    CarFrame nanFrame = Frame(1.5);
    nanFrame.LinearVelocity[1] = std::numeric_limits<float>::quiet_NaN();
    CarFrame noRotation = Frame(1.5);
    std::memset(noRotation.Rotation, 0, sizeof noRotation.Rotation);
    // Finite values that no car reaches, which the physics would turn into a place that is not a number.
    CarFrame spinning = Frame(1.5);
    spinning.AngularVelocity[2] = 1.9e28f;
    CarFrame wheelsSpinning = Frame(1.5);
    wheelsSpinning.WheelSpin[1] = 1.1e21f;
    CarFrame hugeRotation = Frame(1.5);
    hugeRotation.Rotation[0] = 1e20f;
    // Most rows lie 20 units off, well past the distance that snaps, so a packet let through by
    // mistake would visibly move the car. 144 is the one size accepted.
    const Case cases[] = {
        {"a sender who does not race", Frame(1.5, 20.0f), kStrangerId, 144},
        {"the local racer", Frame(1.5, 20.0f), kOwnId, 144},
        {"a ghost racer", Frame(1.5, 20.0f), kGhostId, 144},
        {"143 bytes", Frame(1.5, 20.0f), kRemoteId, 143},
        {"145 bytes", Frame(1.5, 20.0f), kRemoteId, 145},
        {"the same time", Frame(1.0, 20.0f), kRemoteId, 144},
        {"an older time", Frame(0.9, 20.0f), kRemoteId, 144},
        {"a parking frame", Frame(-10.0, 20.0f), kRemoteId, 144},
        {"a velocity that is not a number", nanFrame, kRemoteId, 144},
        {"a rotation of no length", noRotation, kRemoteId, 144},
        {"a turn rate no car reaches", spinning, kRemoteId, 144},
        {"a wheel spin no car reaches", wheelsSpinning, kRemoteId, 144},
        {"a rotation whose square overflows", hugeRotation, kRemoteId, 144},
    };
    for (const Case& c : cases) {
        // The whole racer array is compared, not only the remote racer, so a packet that is
        // credited to the wrong slot is caught as well.
        const auto racersBefore = std::make_unique<RacerRecord[]>(kMaxRacers);
        std::memcpy(racersBefore.get(), CurrentSession.Racers, sizeof CurrentSession.Racers);
        const BodyState bodies[3] = {BodyState::Of(Cars[0]), BodyState::Of(Cars[1]), BodyState::Of(Cars[2])};
        Receive(c.Packet, c.Sender, c.Size);
        EXPECT_EQ(std::memcmp(racersBefore.get(), CurrentSession.Racers, sizeof CurrentSession.Racers), 0) << c.What;
        for (int car = 0; car < 3; ++car)
            EXPECT_TRUE(BodyState::Of(Cars[car]) == bodies[car]) << c.What << ", car " << car;
    }
}

TEST_F(RemoteCarsTest, ARacerOnACarOutsideTheCarsIsNotFollowed)
{
    // The index is out of range for both ways in: receiving must store nothing, and following must
    // leave the car alone.
    Remote().CarIndex = 7;
    Receive(Frame(1.0, 20.0f));
    EXPECT_EQ(Remote().LatestFrame.Time, 0.0);
    EXPECT_EQ(Remote().SnapTime, 0.0);

    // Receiving refused the frame, so it is written directly. With the clock at 0.5 it lies ahead
    // and would be followed if the car index were good.
    Remote().LatestFrame = Frame(1.0, 20.0f);
    Remote().NetClock = 0.5;
    const BodyState before = BodyState::Of(RemoteCar());
    RemoteCar().FollowNetworkState();
    EXPECT_TRUE(BodyState::Of(RemoteCar()) == before);
}

TEST_F(RemoteCarsTest, ASnapPlacesTheCarOnTheFrameAndSetsTheClocksBehindIt)
{
    const CarFrame frame = Frame(2.0, 30.0f);
    Receive(frame);
    EXPECT_EQ(Remote().SnapTime, 2.0);
    // The clock is set behind the frame so that there is time left to blend over. FollowStart gets
    // the same value, so the first blend starts from the snap.
    EXPECT_EQ(Remote().NetClock, 2.0 - NetSnapTime);
    EXPECT_EQ(Remote().FollowStart, 2.0 - NetSnapTime);
    EXPECT_TRUE(Remote().LatestFrame.Valid);
    EXPECT_EQ(std::memcmp(&Remote().LatestFrame.Position, &frame.Position, sizeof frame.Position), 0);
    const CSampleCar& car = RemoteCar();
    // The comparisons are exact because a snap copies the frame's values and does not blend them.
    EXPECT_EQ(car.Body->getGlobalPose().p.x, frame.Position[0]);
    EXPECT_EQ(car.Body->getLinearVelocity().x, 10.0f);
    EXPECT_EQ(car.Body->getAngularVelocity().y, 0.5f);
    EXPECT_EQ(car.WheelSpin[3], 8.0);
    EXPECT_EQ(car.WheelRotation[0], 2.0);
    EXPECT_EQ(car.Steering, 0.4f);
    EXPECT_EQ(car.Throttle, 0.9f);
    EXPECT_EQ(car.Brake, 0.2f);
    EXPECT_EQ(car.Handbrake, 1.0f);
    EXPECT_EQ(car.Gear, 3);
    EXPECT_EQ(car.ClutchHeld, 1);
    EXPECT_EQ(GetMaskedInt(&Remote().TotalPoints), 5000);
    EXPECT_EQ(GetMaskedInt(&Remote().CurrentDriftPoints), 250);
}

TEST_F(RemoteCarsTest, TimelyFramesCloseByNeverSnap)
{
    const double t = 5.0;
    ASSERT_TRUE(Snaps(Frame(t)));
    for (int k = 1; k <= 60; ++k) {
        // The clock is kept 0.1 s behind each frame, and the frames come 1/30 s apart. The body
        // never moves, so each frame stays 7.5 units away, just inside the 8 allowed. Sixty of
        // them make the 2 s expected at the end.
        Remote().NetClock = t - 0.1 + k / 30.0;
        ASSERT_FALSE(Snaps(Frame(t + k / 30.0, 7.5f))) << k;
    }
    EXPECT_EQ(Remote().LatestFrame.Time, t + 2.0);
}

TEST_F(RemoteCarsTest, AGapALateClockOrADistantFrameSnaps)
{
    struct Case {
        const char* What;
        double Time;            // after a snap to 5.0, clock 4.9
        double NetClock;
        float Offset;
        bool Snap;
    };
    // A snap has three causes: the gap since the last frame, a clock that has run past the frame,
    // and the distance from the body. Each has a row at its limit, which does not snap, and one
    // beyond it, which does. For the clock, 5.2 against a frame of 5.1 is still tolerated, while
    // 5.21 is 0.11 s past and snaps.
    const Case cases[] = {
        {"timely", 5.0 + 1 / 30.0, 4.9 + 1 / 30.0, 0.0f, false},
        {"0.2 s after the last frame", 5.2, 4.9, 0.0f, false},
        {"more than 0.2 s after the last frame", 5.21, 4.9, 0.0f, true},
        {"clock 0.1 s past the frame", 5.1, 5.2, 0.0f, false},
        {"clock more than 0.1 s past the frame", 5.1, 5.21, 0.0f, true},
        {"8 units away", 5.0 + 1 / 30.0, 4.9 + 1 / 30.0, 8.0f, false},
        {"8.5 units away", 5.0 + 1 / 30.0, 4.9 + 1 / 30.0, 8.5f, true},
    };
    for (const Case& c : cases) {
        // Without this the frame of 5.0 would be older than the one the previous row stored and be
        // refused. SnapTime is cleared too, because Snaps() sees a snap only as a change of it.
        Remote().LatestFrame.Time = Remote().SnapTime = 0.0;
        ASSERT_TRUE(Snaps(Frame(5.0))) << c.What;
        Remote().NetClock = c.NetClock;
        EXPECT_EQ(Snaps(Frame(c.Time, c.Offset)), c.Snap) << c.What;
        EXPECT_EQ(Remote().LatestFrame.Time, c.Time) << c.What << ": stored either way";
    }
}

TEST_F(RemoteCarsTest, AFrameJustAfterASnapIsStoredButNotFollowed)
{
    ASSERT_TRUE(Snaps(Frame(5.0)));
    // The clock goes from 4.9 to 4.92, still behind the frame, so the only thing holding the car
    // back is that 5.05 is so soon after the snap at 5.0.
    Remote().NetClock += 0.02;
    ASSERT_FALSE(Snaps(Frame(5.05, 2.0f)));
    const BodyState before = BodyState::Of(RemoteCar());
    RemoteCar().FollowNetworkState();
    EXPECT_TRUE(BodyState::Of(RemoteCar()) == before);
    // FollowStart moves along with the clock even though nothing is blended. Otherwise the waiting
    // time would count toward the first blend and make it jump.
    EXPECT_EQ(Remote().FollowStart, Remote().NetClock);
    EXPECT_TRUE(RemoteCar().DrivenByNetwork);

    // This frame is 0.15 s after the snap, late enough to be followed.
    ASSERT_FALSE(Snaps(Frame(5.15, 2.0f)));
    Remote().NetClock += 0.02;
    RemoteCar().FollowNetworkState();
    EXPECT_GT(RemoteCar().Body->getGlobalPose().p.x, before.Pose.p.x) << "pulled toward the frame";
}

// The share is the time passed since FollowStart over the time from FollowStart to the frame:
// (10.125 - 10.0) / (10.5 - 10.0) = 0.25. With the clock still at FollowStart it is 0, and the
// body stays where it is while pedals, gear and points are taken over all the same.
TEST_F(RemoteCarsTest, FollowingBlendsByTheShareOfTimeLeft)
{
    struct Case {
        double NetClock;
        float Share;
    };
    for (const Case& c : {Case{10.125, 0.25f}, Case{10.0, 0.0f}}) {
        RacerRecord& racer = Remote();
        CSampleCar& car = RemoteCar();
        // Both rounds start from the same state, set by hand, so that the expected values below
        // can be worked out from known ends.
        car.Body->setGlobalPose(PxTransform(PxVec3(0.0f, 2.0f, 0.0f)));
        car.Body->setLinearVelocity(PxVec3(2.0f, 0.0f, 0.0f));
        car.Body->setAngularVelocity(PxVec3(0.0f, 1.0f, 0.0f));
        for (int k = 0; k < 4; ++k)
            car.WheelSpin[k] = car.WheelRotation[k] = 0.0;
        car.Steering = 0.0f;
        // The snap lies 1.5 s before the frame, so the wait after a snap does not apply.
        racer.SnapTime = 9.0;
        racer.FollowStart = 10.0;
        racer.NetClock = c.NetClock;
        CarFrame frame = Frame(10.5);
        frame.Position[0] = 40.0f, frame.Position[1] = 6.0f, frame.Position[2] = -8.0f;
        const PxQuat turned(1.2f, PxVec3(0.0f, 1.0f, 0.0f));
        frame.Rotation[0] = turned.x, frame.Rotation[1] = turned.y, frame.Rotation[2] = turned.z;
        frame.Rotation[3] = turned.w;
        // Written straight into the record, past the clamp on receiving, so following has to clamp
        // the gear itself.
        frame.Gear = 9;
        racer.LatestFrame = frame;
        car.FollowNetworkState();

        const float f = c.Share;
        const PxTransform pose = car.Body->getGlobalPose();
        EXPECT_NEAR(pose.p.x, 40.0f * f, 1e-4f) << f;
        EXPECT_NEAR(pose.p.y, 2.0f + 4.0f * f, 1e-4f);
        EXPECT_NEAR(pose.p.z, -8.0f * f, 1e-4f);
        Quaternion expected;
        BlendQuaternion(expected, Quaternion{}, Quaternion{turned.x, turned.y, turned.z, turned.w}, f);
        // Normalised because a body's rotation has unit length, which the blended one need not
        // have.
        const PxQuat q = PxQuat(expected.x, expected.y, expected.z, expected.w).getNormalized();
        EXPECT_NEAR(pose.q.y, q.y, 1e-5f);
        EXPECT_NEAR(pose.q.w, q.w, 1e-5f);
        // The frame's speed is 10, so a share of 0.25 gives 2 + 8 * 0.25 = 4; the turn rate goes
        // from 1 toward 0.5 and reaches 0.875.
        EXPECT_NEAR(car.Body->getLinearVelocity().x, 2.0f + 8.0f * f, 1e-4f);
        EXPECT_NEAR(car.Body->getAngularVelocity().y, 1.0f - 0.5f * f, 1e-5f);
        EXPECT_NEAR(car.WheelSpin[1], 4.0 * f, 1e-5);
        EXPECT_NEAR(car.WheelRotation[3], 8.0 * f, 1e-5);
        EXPECT_NEAR(car.Steering, 0.4f * f, 1e-6f);
        EXPECT_EQ(car.Throttle, 0.9f) << "pedals are copied, not blended";
        EXPECT_EQ(car.Handbrake, 1.0f);
        EXPECT_EQ(car.Gear, 6) << "a gear beyond the box is clamped wherever it comes from";
        // The next blend is measured from here. After a share of 0.25, 0.375 s remain to the
        // frame, and a further step of 0.02 s would cover 0.02 / 0.375 of what is left.
        EXPECT_EQ(racer.FollowStart, c.NetClock);
        EXPECT_EQ(GetMaskedInt(&racer.TotalPoints), 5000);
    }
}

TEST_F(RemoteCarsTest, AReceivedGearIsClampedToTheGearbox)
{
    CarFrame frame = Frame(1.0);
    frame.Gear = 99;
    Receive(frame);
    // The gear is clamped in the stored frame too, not only on the car, so whatever reads the
    // record later sees a gear in the box.
    EXPECT_EQ(Remote().LatestFrame.Gear, 6);
    EXPECT_EQ(RemoteCar().Gear, 6);
    // Half a second after the first frame, so this one snaps as well and its gear reaches the car
    // at once.
    frame = Frame(1.5);
    frame.Gear = -40;
    Receive(frame);
    EXPECT_EQ(RemoteCar().Gear, -1);
}

TEST_F(RemoteCarsTest, ACarWithoutABodyIsNeitherPlacedNorFollowed)
{
    // The body is only unhooked from the car, not released. The pointer is kept so that it can be
    // put back for the teardown and looked at afterwards.
    PhysRigidDynamic* body = RemoteCar().Body;
    RemoteCar().Body = nullptr;
    Receive(Frame(1.0, 20.0f));
    EXPECT_EQ(Remote().SnapTime, 1.0) << "the frame and the clocks are kept";
    // Puts the stored frame well ahead of the clock, so that following has something to do and
    // only the missing body stops it.
    Remote().LatestFrame.Time = 2.0;
    RemoteCar().FollowNetworkState();
    RemoteCar().Body = body;
    EXPECT_NE(body->getGlobalPose().p.x, Remote().LatestFrame.Position[0]);
}

}  // namespace
