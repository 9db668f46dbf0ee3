// The default cars driven on Bullet through the keyboard's default keys: they stand through the
// countdown, pull away and shift up, stop and reverse, and hold a drift that leaves marks and
// smoke; a crowded recovery still ends. Track 0 at 60 and 30 steps a second, and every default
// track at 60.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/track_points.h"
#include "input/driving_controls.h"
#include "input/input_device.h"
#include "race/physics_world.h"
#include "race/physics_math.h"
#include "race/sample_car.h"
#include "race/tire_marks.h"
#include "tests/race/race_drive.h"

namespace {

constexpr int kDefaultTrackCount = 15;

float DriftAngle(const CSampleCar& car)
{
    return std::fabs(SignedHeadingAngle(car.ForwardAxis, car.LinearVelocity));
}

// What one run of the drift pattern showed.
struct DriftRun {
    double LongestHold = 0.0;   // seconds at 0.3..1.6 rad and 20 units/s or more
    int MarkPieces = 0;
    int LiveSmoke = 0;
};

class CarDrive : public RaceDriveTest {
protected:
    // Full throttle for up to ten seconds: the top gear and the speed it reached by then.
    void FullThrottle(float stepSeconds, int* topGear, float* speedInSecond)
    {
        DriveKeys keys;
        keys.Throttle = true;
        Press(keys);
        *topGear = 0;
        *speedInSecond = 0.0f;
        for (int k = 0; k * stepSeconds < 10.0f; ++k) {
            Step(stepSeconds);
            if (Cars[0].Gear >= 2 && *topGear < 2)
                *speedInSecond = Cars[0].Speed;
            *topGear = std::max(*topGear, Cars[0].Gear);
        }
    }

    DriftRun RunDriftPattern(float stepSeconds)
    {
        DriftRun run;
        double hold = 0.0;
        for (int k = 0; k * stepSeconds < kDriftPatternLength; ++k) {
            Press(DriftPatternKeys(k * stepSeconds));
            const int headBefore = Cars[0].TrackHead[2] + Cars[0].TrackHead[3];
            Step(stepSeconds);
            run.MarkPieces += (Cars[0].TrackHead[2] + Cars[0].TrackHead[3] - headBefore + 800) % 400;
            const float angle = DriftAngle(Cars[0]);
            hold = angle >= 0.3f && angle <= 1.6f && Cars[0].Speed >= 20.0f ? hold + stepSeconds : 0.0;
            run.LongestHold = std::max(run.LongestHold, hold);
            Path.push_back(Cars[0].Pose.p);
        }
        for (int k = 0; k < 4 * kSmokeEntries; ++k)
            run.LiveSmoke += SmokeParticles[k].Alive;
        return run;
    }

    std::vector<PxVec3> Path;
};

class CarDriveRate : public CarDrive, public testing::WithParamInterface<int> {
protected:
    float StepSeconds() const { return 1.0f / static_cast<float>(GetParam()); }
};

TEST_P(CarDriveRate, StandsThroughTheCountdownThenShiftsUp)
{
    StartRace(0);
    const PxVec3 start = Cars[0].Body->getGlobalPose().p;
    DriveKeys keys;
    keys.Throttle = true;
    Press(keys);
    RunCountdown(StepSeconds());
    ASSERT_TRUE(CurrentSession.RaceStarted);
    const PxVec3 atStart = Cars[0].Body->getGlobalPose().p;
    EXPECT_LT(std::hypot(atStart.x - start.x, atStart.z - start.z), 0.3f) << "the hand brake holds it";
    int topGear = 0;
    float speedAtUpshift = 0.0f;
    FullThrottle(StepSeconds(), &topGear, &speedAtUpshift);
    EXPECT_GE(topGear, 2);
    EXPECT_GT(speedAtUpshift, 25.0f);
}

TEST_P(CarDriveRate, BrakesToAStopAndReversesOnTheBrake)
{
    StartRace(0);
    RunCountdown(StepSeconds());
    DriveKeys keys;
    keys.Throttle = true;
    Press(keys);
    for (int k = 0; k * StepSeconds() < 2.0f; ++k)
        Step(StepSeconds());
    ASSERT_GT(Cars[0].Speed, 15.0f);
    keys = DriveKeys();
    keys.Brake = true;
    Press(keys);
    bool stopped = false, reversing = false;
    for (int k = 0; k * StepSeconds() < 8.0f; ++k) {
        Step(StepSeconds());
        stopped = stopped || Cars[0].Speed < 0.5f;
        if (stopped && Cars[0].Gear == -1 && Cars[0].LinearVelocity.dot(Cars[0].ForwardAxis) < -1.0f)
            reversing = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(reversing);
    EXPECT_EQ(Cars[0].ReverseLight, 1.0f);
}

TEST_P(CarDriveRate, TheDriftPatternHoldsADriftWithMarksAndSmoke)
{
    StartRace(0);
    RunCountdown(StepSeconds());
    const DriftRun run = RunDriftPattern(StepSeconds());
    EXPECT_GE(run.LongestHold, 0.5);
    EXPECT_GT(run.MarkPieces, 10);
    EXPECT_GT(run.LiveSmoke, 0);
}

TEST_P(CarDriveRate, ACrowdedRecoveryEnds)
{
    StartRace(0);
    AddRacer(1, 1, 4, 2);
    ASSERT_TRUE(InitRacePhysics());
    RunCountdown(StepSeconds());
    // Every place taken by car 1.
    const PxVec3 crowd = Cars[1].Body->getGlobalPose().p;
    for (TrackPoint& point : SpawnPoints)
        point.Position = ToVector3(crowd);
    InputDevices[kKeyboardSlot]->KeyState[kKeyRecover] = kControlDown;
    Step(StepSeconds());
    EXPECT_EQ(RecoverRequest, 0);
    EXPECT_LT((Cars[0].Body->getGlobalPose().p - crowd).magnitude(), 5.0f);
}

INSTANTIATE_TEST_SUITE_P(StepRates, CarDriveRate, testing::Values(60, 30));

class CarDriveTrack : public CarDrive, public testing::WithParamInterface<int> {};

TEST_P(CarDriveTrack, StartsShiftsAndDrifts)
{
    StartRace(GetParam());
    RunCountdown(1.0f / 60.0f);
    int topGear = 0;
    float speed = 0.0f;
    FullThrottle(1.0f / 60.0f, &topGear, &speed);
    EXPECT_GE(topGear, 2) << "track " << GetParam();
    EXPECT_GT(speed, 25.0f) << "track " << GetParam();

    StartRace(GetParam());
    RunCountdown(1.0f / 60.0f);
    const DriftRun run = RunDriftPattern(1.0f / 60.0f);
    EXPECT_GE(run.LongestHold, 0.5) << "track " << GetParam();
    EXPECT_GT(run.MarkPieces, 10) << "track " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Tracks, CarDriveTrack, testing::Range(0, kDefaultTrackCount));

}  // namespace

namespace {

// Every default car, each on a different track (the cars share the stock wheels and body
// here; what differs is their engine, gearing and weight).
class CarDriveModel : public CarDrive, public testing::WithParamInterface<int> {};

TEST_P(CarDriveModel, StartsShiftsAndDrifts)
{
    const int model = GetParam();
    const int track = model % kDefaultTrackCount;
    StartRace(track, model);
    RunCountdown(1.0f / 60.0f);
    int topGear = 0;
    float speed = 0.0f;
    FullThrottle(1.0f / 60.0f, &topGear, &speed);
    EXPECT_GE(topGear, 2) << "car " << model << " track " << track;
    EXPECT_GT(speed, 25.0f) << "car " << model << " track " << track;

    StartRace(track, model);
    RunCountdown(1.0f / 60.0f);
    const DriftRun run = RunDriftPattern(1.0f / 60.0f);
    EXPECT_GE(run.LongestHold, 0.5) << "car " << model << " track " << track;
    EXPECT_GT(run.MarkPieces, 10) << "car " << model << " track " << track;
}

INSTANTIATE_TEST_SUITE_P(Cars, CarDriveModel, testing::Range(0, 20));

}  // namespace

#include "tools/picture.h"

namespace {

// Seen from above: track 0's road (grey) and off-road (green) around the drift run, the car's
// path (red) and the rear wheels' mark quads (black, by strength). The picture goes to
// drift_run_track0.tga in the working folder; the marks must lie on the track.
TEST_F(CarDrive, TopDownPictureOfTheDriftRun)
{
    StartRace(0);
    RunCountdown(1.0f / 60.0f);
    RunDriftPattern(1.0f / 60.0f);
    ASSERT_FALSE(Path.empty());
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (const PxVec3& p : Path) {
        lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
        lo[1] = std::min(lo[1], p.z), hi[1] = std::max(hi[1], p.z);
    }
    const float span = std::max(hi[0] - lo[0], hi[1] - lo[1]) + 80.0f;
    const float cx = 0.5f * (lo[0] + hi[0]), cz = 0.5f * (lo[1] + hi[1]);
    constexpr int kSize = 1024;
    auto toPicture = [&](const PxVec3& p) {
        return Point{(p.x - cx) / span * kSize + kSize / 2, (p.z - cz) / span * kSize + kSize / 2};
    };
    Picture picture(kSize, kSize, Colour{0.05f, 0.05f, 0.1f, 1.0f});
    const TrackCollisionMesh& mesh = Track.Collision;
    // Off-road first: the road lies over the ground it crosses.
    for (bool road : {false, true}) {
        for (int t = 0; t < mesh.TriangleCount(); ++t) {
            if ((mesh.MaterialIndices[t] == 0) != road)
                continue;
            std::vector<Point> corners;
            for (int c = 0; c < 3; ++c) {
                const float* v = &mesh.Points[3 * mesh.Triangles[3 * t + c]];
                corners.push_back(toPicture(PxVec3(v[0], v[1], v[2])));
            }
            picture.FillPolygon(corners, road ? Colour{0.45f, 0.45f, 0.47f, 1.0f} : Colour{0.2f, 0.45f, 0.15f, 1.0f});
        }
    }
    int marks = 0, marksOnTrack = 0;
    for (int wheel = 2; wheel < kCarWheelCount; ++wheel) {
        for (int entry = 0; entry < kTireTrackEntries; ++entry) {
            const TireTrackSegment& s = TireTrackRing[TireTrackIndex(0, wheel, entry)];
            if (s.NewAlpha <= 0.0f || !s.NewLeft.isFinite() || std::fabs(s.NewLeft.x) > 1e4f)
                continue;
            ++marks;
            picture.FillPolygon({toPicture(s.OldLeft), toPicture(s.NewLeft), toPicture(s.NewRight), toPicture(s.OldRight)},
                                Colour{0.0f, 0.0f, 0.0f, std::min(1.0f, 0.3f + s.NewAlpha)});
            const PxVec3 centre = (s.NewLeft + s.NewRight) * 0.5f + PxVec3(0.0f, 2.0f, 0.0f);
            PhysRaycastBuffer hit;
            marksOnTrack += PhysicsScene->raycast(centre, PxVec3(0.0f, -1.0f, 0.0f), 4.0f, hit) ? 1 : 0;
        }
    }
    for (size_t k = 1; k < Path.size(); ++k) {
        const Point a = toPicture(Path[k - 1]), b = toPicture(Path[k]);
        picture.Line(a.X, a.Y, b.X, b.Y, 2.0f, Colour{0.9f, 0.1f, 0.1f, 1.0f});
    }
    EXPECT_TRUE(picture.Save("drift_run_track0.tga", 3));
    EXPECT_GT(marks, 10);
    EXPECT_EQ(marksOnTrack, marks) << "every mark lies on the track's surface";
}

}  // namespace
