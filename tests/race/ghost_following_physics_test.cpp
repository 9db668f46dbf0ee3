// The recorder, the ghost player and the remote-car follower together on the physics kit: car 0
// drives a sliding loop, its recording is played back on car 1, and the same frames, sent as a
// network would deliver them, steer a remote car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/remote_cars.h"
#include "race/sample_car.h"
#include "tests/race/car_fixture.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 20 * 60;
constexpr uint64_t kSenderId = 0x0110000100000ccdull;

class GhostFollowingPhysicsTest : public CarWorldTest {
protected:
    void SetUp() override
    {
        CarWorldTest::SetUp();
        CurrentSession.CollisionsEnabled = 0;
        MakeFlatTrack(400.0f, 0.0f, 350.0f);
        AddRacer(0, 0, 0);
        Cars[0].RacerSlot = 0;
    }

    // The physics of one race step of length s: the sub-steps of the race step, then the read-back.
    static void StepWorld(float s)
    {
        const int n = static_cast<int>(s / 0.1f * 16.0f + 8.0f);
        for (int k = 0; k < n; ++k) {
            PhysicsScene->simulate(0.78f * s / n);
            PhysicsScene->fetchResults();
        }
        for (CSampleCar& car : Cars)
            if (car.Body)
                car.Pose = car.Body->getGlobalPose();
    }

    // A loop with the car swinging its tail out and back, speed rising and falling.
    static void DriveCar0(double t)
    {
        CSampleCar& car = Cars[0];
        const float heading = static_cast<float>(0.25 * t), speed = static_cast<float>(15.0 + 5.0 * std::sin(0.5 * t));
        const float fall = car.Body->getLinearVelocity().y;
        car.Body->setLinearVelocity(PxVec3(speed * std::cos(heading), fall, -speed * std::sin(heading)));
        car.Body->setAngularVelocity(PxVec3(0.0f, static_cast<float>(0.3 + 0.6 * std::sin(0.7 * t)), 0.0f));
        car.Steering = static_cast<float>(0.3 * std::sin(t));
        car.Throttle = static_cast<float>(0.5 + 0.5 * std::cos(t));
    }

    // Car 0 driven for 20 s and recorded; its position after each step.
    std::vector<PxVec3> RecordDrive()
    {
        Simulate(1.0f);
        std::vector<PxVec3> path(kSteps + 1);
        path[0] = Cars[0].Body->getGlobalPose().p;
        CurrentSession.SessionElapsed = 0.0;
        for (int i = 1; i <= kSteps; ++i) {
            CurrentSession.SessionElapsed += kStep;
            DriveCar0(CurrentSession.SessionElapsed);
            StepWorld(kStep);
            Cars[0].RecordGhostSample();
            path[i] = Cars[0].Pose.p;
        }
        return path;
    }
};

TEST_F(GhostFollowingPhysicsTest, AGhostStaysWithinOneStepOfItsRecording)
{
    AddRacer(1, 1, 0, RacerGhost);
    ASSERT_TRUE(InitRacePhysics());
    Cars[1].RacerSlot = 1;
    const std::vector<PxVec3> path = RecordDrive();
    ASSERT_GT((path[kSteps] - path[0]).magnitude(), 10.0f) << "car 0 went somewhere";

    std::memcpy(Cars[1].Recording, Cars[0].Recording, sizeof Cars[1].Recording);
    CurrentSession.SessionElapsed = 0.0;
    for (int i = 1; i <= kSteps; ++i) {
        CurrentSession.SessionElapsed += kStep;
        Cars[1].PlayGhost();
        const float travel = (path[i] - path[i - 1]).magnitude();
        const float off = (Cars[1].Body->getGlobalPose().p - path[i]).magnitude();
        ASSERT_LE(off, travel) << "step " << i;
        StepWorld(kStep);
    }
}

struct Delivery {
    double Arrival;
    CarFrame Frame;
};

TEST_F(GhostFollowingPhysicsTest, ARemoteCarKeepsCloseThroughLossJitterAndAGap)
{
    AddRacer(1, 1, 0, RacerRemote);
    ASSERT_TRUE(InitRacePhysics());
    RacerRecord& remote = CurrentSession.Racers[1];
    remote.SteamId = kSenderId;
    Cars[1].RacerSlot = 1;
    const std::vector<PxVec3> path = RecordDrive();

    // The recording's frames leave 30 times a second: a fifth are lost, the rest arrive 50 ms
    // later give or take 20 ms, and nothing comes for 0.3 s from 8 s on.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> jitter(-0.02, 0.02), chance(0.0, 1.0);
    std::vector<Delivery> deliveries;
    for (int k = 1; k < kSteps / 2; ++k) {
        const CarFrame& frame = Cars[0].Recording[k];
        ASSERT_TRUE(frame.Valid);
        const bool lost = chance(random) < 0.2;
        if (lost || (frame.Time > 8.0 && frame.Time <= 8.3))
            continue;
        deliveries.push_back({frame.Time + 0.05 + jitter(random), frame});
    }
    std::sort(deliveries.begin(), deliveries.end(),
              [](const Delivery& a, const Delivery& b) { return a.Arrival < b.Arrival; });

    CurrentSession.RaceStarted = 1;
    CurrentSession.SessionElapsed = 0.0;
    std::vector<double> snaps;
    size_t next = 0;
    for (int i = 1; i <= kSteps; ++i) {
        CurrentSession.SessionElapsed += kStep;
        remote.NetClock += kStep;
        for (; next < deliveries.size() && deliveries[next].Arrival <= CurrentSession.SessionElapsed; ++next) {
            const double snapBefore = remote.SnapTime;
            ReceiveCarFrame(&deliveries[next].Frame, sizeof(CarFrame), kSenderId);
            if (remote.SnapTime != snapBefore)
                snaps.push_back(remote.SnapTime);
        }
        Cars[1].FollowNetworkState();
        StepWorld(kStep);
        if (snaps.empty())
            continue;
        const float off = (Cars[1].Pose.p - path[i]).magnitude();
        ASSERT_LE(off, kSnapDistance) << "at " << CurrentSession.SessionElapsed << " s";
    }
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_LT(snaps[0], 0.2) << "the first frame";
    EXPECT_GT(snaps[1], 8.3) << "the first frame after the gap";
    EXPECT_LT(snaps[1], 8.5);
}

}  // namespace
