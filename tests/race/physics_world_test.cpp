/*
 * Checks how the showroom and race worlds are built, what cars and rays meet in them, and how
 * contacts become crash sounds and a failed drift. A test fills the track, the spawn points and
 * the racers first, since InitRacePhysics reads them when it builds the scene and the car bodies;
 * then it steps the world or casts rays and reads the results from Cars and the scene. The contact
 * tests instead call the contact handler directly with made-up pairs, which gives exact impulses,
 * and one test drops a car to follow the whole path. Worlds, cars and crash state are global, so
 * tests reset or release them between builds.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/track_points.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "tests/race/car_fixture.h"

namespace {

class PhysicsWorldTest : public CarWorldTest {};

// The lowest point of the car's hull sits 0.5 above the body origin.
constexpr float kHullBottom = 0.5f;

TEST_F(PhysicsWorldTest, ShowroomIsOneFloorAndCarZeroHoweverOftenItIsBuilt)
{
    // The steering lock depends on the upgrade level, so a level is chosen and the same table row
    // is used for the expected value below.
    SetMaskedInt(&ActiveCar.PartLevels[SteeringUpgrade], 2);
    // Set by hand so that the check below shows the build clearing it.
    MenuPhysicsDirty = 1;
    ASSERT_TRUE(InitMenuPhysics());
    // The kit holds one scene at a time, so a second build only succeeds after a full release.
    ASSERT_TRUE(InitMenuPhysics());
    EXPECT_NE(PhysicsScene, nullptr);
    EXPECT_NE(MenuGroundPlane, nullptr);
    EXPECT_EQ(TrackActor, nullptr);
    EXPECT_EQ(MenuPhysicsDirty.load(), 0);

    const CSampleCar& car = Cars[0];
    ASSERT_NE(car.Body, nullptr);
    EXPECT_EQ(car.CarIndex, 0);
    EXPECT_EQ(car.Record, &ActiveCar);
    // The lock grows linearly with the row's factor: a factor of 1 would give 0.204 + 0.816 =
    // 1.02. The steering value and both wheel angles start at this full lock.
    const float lock = 0.204f * PartRowAt(SteeringUpgrade, 2).Factor1 + 0.816f;
    EXPECT_FLOAT_EQ(car.Steering, lock);
    EXPECT_FLOAT_EQ(car.SteerAngleLeft, lock);
    EXPECT_FLOAT_EQ(car.SteerAngleRight, lock);
    // The car is placed above its resting height and drops to the floor once the world is stepped.
    EXPECT_TRUE(Near(car.Body->getGlobalPose().p, PxVec3(0.0f, 0.9f, 0.0f), 1e-5f));

    // One floor: a ray from above meets it at y = 0, and the car settles on it.
    PhysRaycastBuffer hit;
    // Cast 30 to the side of the car, straight down from y = 5, so a distance of 5 puts the floor
    // at y = 0.
    ASSERT_TRUE(PhysicsScene->raycast(PxVec3(30.0f, 5.0f, 0.0f), PxVec3(0.0f, -1.0f, 0.0f), 10.0f, hit));
    EXPECT_NEAR(hit.block.distance, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(hit.block.shape->getMaterialFromInternalFaceIndex(hit.block.faceIndex)->getStaticFriction(),
                    kRoadFriction);
    Simulate(3.0f);
    // The origin comes to rest below the floor, at -0.5, because the lowest point of the hull lies
    // above the origin.
    EXPECT_NEAR(car.Body->getGlobalPose().p.y, -kHullBottom, 0.05f);
    EXPECT_LT(car.Body->getLinearVelocity().magnitude(), 0.05f);
}

TEST_F(PhysicsWorldTest, RaceCarsRestOnTheTrackAtTheirStartSlots)
{
    MakeFlatTrack(200.0f, 1.0f, 150.0f);
    AddRacer(0, 3, 0);
    // Car 2 is the second racer added, so its record is Racers[1]: the car number and the racer's
    // place in the session differ. No racer uses car 1, which must stay without a body.
    AddRacer(2, 5, 7);
    SpawnPoints[5].Heading = Vector3(0.0f, 0.0f, -1.0f);
    ASSERT_TRUE(InitRacePhysics());
    ASSERT_NE(TrackActor, nullptr);
    ASSERT_NE(Cars[0].Body, nullptr);
    ASSERT_NE(Cars[2].Body, nullptr);
    EXPECT_EQ(Cars[1].Body, nullptr);
    EXPECT_EQ(Cars[2].Record, &CurrentSession.Racers[1].Car);
    // The body's own x axis is its forward direction, so it has to point along the spawn heading.
    EXPECT_TRUE(Near(Cars[2].Body->getGlobalPose().q.getBasisVector0(), PxVec3(0.0f, 0.0f, -1.0f), 1e-5f));

    Simulate(3.0f);
    for (int car : {0, 2}) {
        const PxTransform pose = Cars[car].Body->getGlobalPose();
        EXPECT_NEAR(pose.p.y, 1.0f - kHullBottom, 0.05f) << "car " << car;
        EXPECT_LT(Cars[car].Body->getLinearVelocity().magnitude(), 0.05f) << "car " << car;
        // An up axis with y above 0.999 means a tilt of less than about 2.6 degrees, so the car
        // stands on its wheels and not on its side.
        EXPECT_GT(pose.q.getBasisVector1().y, 0.999f) << "car " << car;
    }
    EXPECT_NEAR(Cars[0].Body->getGlobalPose().p.x, SpawnPoints[3].Position.x, 0.05f);
    // A car landing on the track is not a crash that voids the drift.
    EXPECT_EQ(DriftFailed.load(), 0);
}

TEST_F(PhysicsWorldTest, StaticRaysReadRoadAndOffRoadFriction)
{
    MakeFlatTrack(100.0f, 0.0f, 50.0f);
    AddRacer(0, 0, 0);
    ASSERT_TRUE(InitRacePhysics());
    struct Case {
        float X;
        float Friction;
    };
    // The road ends at x = 50, the third argument of MakeFlatTrack; 49 and 51 test either side of
    // that edge.
    for (const Case& c : {Case{-80.0f, kRoadFriction}, Case{49.0f, kRoadFriction}, Case{51.0f, kOffRoadFriction},
                          Case{99.0f, kOffRoadFriction}}) {
        PhysRaycastBuffer hit;
        ASSERT_TRUE(PhysicsScene->raycast(PxVec3(c.X, 3.0f, 7.0f), PxVec3(0.0f, -1.0f, 0.0f), 5.0f, hit)) << c.X;
        // One track actor carries both frictions, so the material has to be looked up by the face
        // that was hit.
        const PhysMaterial* material = hit.block.shape->getMaterialFromInternalFaceIndex(hit.block.faceIndex);
        ASSERT_NE(material, nullptr);
        EXPECT_FLOAT_EQ(material->getStaticFriction(), c.Friction) << c.X;
        EXPECT_EQ(hit.block.actor, TrackActor);
    }
    // The car's own body never stops a ray.
    const PxVec3 above = Cars[0].Body->getGlobalPose().p + PxVec3(0.0f, 10.0f, 0.0f);
    PhysRaycastBuffer hit;
    // Starts 10 above the car and is 20 long, so it runs through the car's body and still reaches
    // the track.
    ASSERT_TRUE(PhysicsScene->raycast(above, PxVec3(0.0f, -1.0f, 0.0f), 20.0f, hit));
    EXPECT_EQ(hit.block.actor, TrackActor);
}

// Two cars driven at each other: with collisions off they pass, with collisions on they meet.
TEST_F(PhysicsWorldTest, CarsOfASessionWithoutCollisionsPassThroughEachOther)
{
    for (int collisions : {0, 1}) {
        MakeFlatTrack(200.0f, 0.0f, 150.0f);
        // AddRacer appends, so without this the second round would add its cars behind those of
        // the first.
        CurrentSession.RacerCount = 0;
        // Set before the world is built, which is when the cars take on whether they collide.
        CurrentSession.CollisionsEnabled = collisions;
        SpawnPoints[0].Position = Vector3(-6.0f, 0.0f, 0.0f);
        SpawnPoints[1].Position = Vector3(6.0f, 0.0f, 0.0f);
        AddRacer(0, 0, 0);
        AddRacer(1, 1, 0);
        ASSERT_TRUE(InitRacePhysics());
        // Lets both cars drop onto the track before they are pushed at each other.
        Simulate(0.5f);
        Cars[0].Body->setLinearVelocity(PxVec3(15.0f, 0.0f, 0.0f));
        Cars[1].Body->setLinearVelocity(PxVec3(-15.0f, 0.0f, 0.0f));
        // The cars start 12 apart and close at 30 a second, so they meet after about 0.4 s.
        // Unhindered they would end near x = 9 and x = -9, less what friction takes, which leaves
        // ample room for the margin of 5.
        Simulate(1.0f);
        const float x0 = Cars[0].Body->getGlobalPose().p.x, x1 = Cars[1].Body->getGlobalPose().p.x;
        if (collisions == 0)
            EXPECT_GT(x0, x1 + 5.0f) << "the cars passed through each other";
        else
            EXPECT_LT(x0, x1) << "the cars met";
        // Either way both still stand on the track.
        EXPECT_NEAR(Cars[0].Body->getGlobalPose().p.y, -kHullBottom, 0.3f);
        EXPECT_NEAR(Cars[1].Body->getGlobalPose().p.y, -kHullBottom, 0.3f);
    }
}

TEST_F(PhysicsWorldTest, FilterSuppressesOnlyPairsOfCarsWithoutCollisions)
{
    struct Case {
        uint32_t Word0A, Word0B;
        bool Suppressed;
    };
    // A pair is suppressed when word 0 is 2 on both sides; a 2 against any other value here still
    // makes contact, which keeps such cars standing on the track.
    for (const Case& c : {Case{2, 2, true}, Case{2, 4, false}, Case{4, 4, false}, Case{0, 2, false}, Case{0, 0, false}}) {
        PhysFilterData a, b;
        a.word0 = c.Word0A;
        b.word0 = c.Word0B;
        a.word1 = 2;   // only word 0 counts
        uint32_t flags = 0;
        const PhysFilterResult result = FilterContactPair(a, b, flags);
        EXPECT_EQ(result == PhysFilterResult::Suppress, c.Suppressed) << c.Word0A << "," << c.Word0B;
        if (!c.Suppressed) {
            // A pair that is kept has to ask for touch reports and contact points, because the
            // contact handler works from the impulses at those points.
            EXPECT_EQ(flags, uint32_t(kPhysNotifyTouchFound | kPhysNotifyTouchPersists | kPhysNotifyContactPoints));
        }
    }
}

// Reports handed to the contact handler as the kit would hand them over.
class ContactReportTest : public CarWorldTest {
protected:
    void SetUp() override
    {
        CarWorldTest::SetUp();
        MakeFlatTrack(100.0f, 0.0f, 50.0f);
        AddRacer(0, 0, 0);
        AddRacer(1, 1, 0);
        ASSERT_TRUE(InitRacePhysics());
    }

    // Passes one pair with a contact point per impulse to the handler. The normal has length 1, so
    // each point's impulse has exactly the given size; an empty list makes a pair without points.
    void Report(PhysActor* a, PhysActor* b, std::initializer_list<float> impulses)
    {
        std::vector<PhysContactPairPoint> points;
        for (float impulse : impulses) {
            PhysContactPairPoint point;
            point.normal = PxVec3(0.0f, 1.0f, 0.0f);
            point.impulse = point.normal * impulse;
            points.push_back(point);
        }
        PhysContactPairHeader header;
        header.actors[0] = a;
        header.actors[1] = b;
        PhysContactPair pair;
        pair.contactCount = static_cast<uint32_t>(points.size());
        // Taken after the last push_back, since a growing vector may move its points.
        pair.points = points.data();
        ContactCallback.onContact(header, &pair, 1);
    }

    void Reset()
    {
        // The handler's results stay until something overwrites them, so a value left from one
        // report could pass for the result of the next.
        DriftFailed = 0;
        CrashImpulseLast[0] = CrashImpulseLast[1] = 0.0f;
    }
};

TEST_F(ContactReportTest, ImpulsesChooseTheSoundAndWhetherTheDriftFails)
{
    struct Case {
        float Impulse;
        // The impulse expected in CrashImpulseLast[0] and [1]; zero means that sound was not
        // started.
        float SoftStarted, HardStarted;
        bool DriftFails;
    };
    // The values sit on both sides of two limits: the drift fails above 750, not at it, and from
    // 1500 on, that value included, the hard sound replaces the soft one.
    const Case cases[] = {
        {100.0f, 100.0f, 0.0f, false},  {750.0f, 750.0f, 0.0f, false},   {751.0f, 751.0f, 0.0f, true},
        {1499.0f, 1499.0f, 0.0f, true}, {1500.0f, 0.0f, 1500.0f, true}, {4000.0f, 0.0f, 4000.0f, true},
    };
    for (const Case& c : cases) {
        Reset();
        Report(Cars[0].Body, TrackActor, {c.Impulse});
        EXPECT_FLOAT_EQ(CrashImpulseLast[0], c.SoftStarted) << c.Impulse;
        EXPECT_FLOAT_EQ(CrashImpulseLast[1], c.HardStarted) << c.Impulse;
        EXPECT_EQ(DriftFailed.load() == 1, c.DriftFails) << c.Impulse;
    }
}

TEST_F(ContactReportTest, OnlyThePlayersCarHittingTheWorldFailsTheDrift)
{
    // Two points in one pair are judged one by one: 3000 starts the hard sound and 1000 the soft
    // one.
    Report(Cars[0].Body, Cars[1].Body, {3000.0f, 1000.0f});
    EXPECT_EQ(DriftFailed.load(), 0) << "car against car";
    EXPECT_FLOAT_EQ(CrashImpulseLast[1], 3000.0f) << "still heard";
    EXPECT_FLOAT_EQ(CrashImpulseLast[0], 1000.0f);

    Reset();
    Report(TrackActor, Cars[1].Body, {3000.0f});
    EXPECT_EQ(DriftFailed.load(), 0) << "another car against the world";
    EXPECT_FLOAT_EQ(CrashImpulseLast[1], 3000.0f);

    Reset();
    // The track comes first here and the car second, the reverse of the earlier reports, since the
    // order of actors in a pair must not matter.
    Report(TrackActor, Cars[0].Body, {1000.0f});
    EXPECT_EQ(DriftFailed.load(), 1) << "the player's car, either side of the pair";
}

TEST_F(ContactReportTest, SilentSettingsAndEmptyPairsPlayNothing)
{
    SoundVolume = 0.0f;
    Report(Cars[0].Body, TrackActor, {2000.0f});
    EXPECT_FLOAT_EQ(CrashImpulseLast[1], 0.0f);
    EXPECT_EQ(DriftFailed.load(), 1) << "the drift fails whatever the volume";

    SoundVolume = 1.0f;
    Reset();
    Report(Cars[0].Body, TrackActor, {});
    EXPECT_EQ(DriftFailed.load(), 0);
    // A pair that holds no car of the race is no one's crash.
    CurrentSession.RacerCount = 1;
    // Car 1 still has its body, but with one racer counted it no longer belongs to the race.
    Report(Cars[1].Body, TrackActor, {2000.0f});
    EXPECT_FLOAT_EQ(CrashImpulseLast[1], 0.0f);
}

TEST_F(ContactReportTest, AHardLandingInTheWorldIsReportedDuringTheStep)
{
    // Nothing is reported by hand here: the scene itself has to filter the pair and call the
    // handler. At 60 a second the car covers the 30 or so to the ground in about half a second,
    // well within the 1.5 s simulated.
    Cars[0].Body->setGlobalPose(PxTransform(PxVec3(0.0f, 30.0f, 0.0f)));
    Cars[0].Body->setLinearVelocity(PxVec3(0.0f, -60.0f, 0.0f));
    Simulate(1.5f);
    EXPECT_GE(CrashImpulseLast[1], 1500.0f);
    EXPECT_EQ(DriftFailed.load(), 1);
}

TEST_F(PhysicsWorldTest, RaceWorldSetUpStopsWhenTheTrackMeshCannotBeCooked)
{
    // No track is made, so the collision mesh is empty and cooking it has to fail.
    AddRacer(0, 0, 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(InitRacePhysics());   // an empty collision mesh
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[Error] gCooking->cookTriangleMesh faild!"), std::string::npos) << log;
    EXPECT_EQ(TrackActor, nullptr);
    EXPECT_EQ(Cars[0].Body, nullptr) << "no car is set up in an empty world";

    // The kit itself taken by someone else: no world at all.
    ReleasePhysics();
    // While this instance is held, the game cannot create its own, so the menu world fails at its
    // first step.
    PhysSdk* other = PhysCreateSdk();
    ASSERT_NE(other, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(InitMenuPhysics());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[Error] PxCreateCooking failed!"), std::string::npos);
    EXPECT_EQ(PhysicsScene, nullptr);
    EXPECT_EQ(Cars[0].Body, nullptr);
    // Given back so that later tests can create the kit again.
    other->release();
}

TEST_F(PhysicsWorldTest, RacersOutsideTheTablesAreLeftOutAndGhostsBringTheirRecording)
{
    MakeFlatTrack(200.0f, 0.0f, 150.0f);
    // Car 7 lies outside the car table, and the next racer's start slot 12 outside the spawn
    // points. Both keep their places in the session, so the ghost added third is Racers[2].
    AddRacer(7, 0, 0);
    AddRacer(1, 12, 0);
    AddRacer(3, 2, 4, RacerGhost);
    RacerRecord& ghost = CurrentSession.Racers[2];
    ghost.Frames[17].Valid = 1;
    ghost.Frames[17].Time = 17.0 / 30.0;
    ghost.Frames[17].Gear = 3;
    // Takes anything logged about the racers left out away from the test output; the text itself
    // is not checked.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(InitRacePhysics());
    testing::internal::GetCapturedStderr();
    for (int car = 0; car < 3; ++car)
        EXPECT_EQ(Cars[car].Body, nullptr) << car;
    ASSERT_NE(Cars[3].Body, nullptr);
    // The whole recording is compared, so the empty slots around frame 17 must be copied as well.
    EXPECT_EQ(std::memcmp(Cars[3].Recording, ghost.Frames, sizeof ghost.Frames), 0);
}

TEST_F(PhysicsWorldTest, ReleaseIsSafeWhenNothingExistsAndTakesTheBodies)
{
    // Called before any world was built in this test, and twice in a row further down: a release
    // has to clear its pointers so that the next one finds nothing left to free.
    ReleasePhysics();
    ASSERT_TRUE(InitMenuPhysics());
    ASSERT_NE(Cars[0].Body, nullptr);
    ReleasePhysics();
    ReleasePhysics();
    EXPECT_EQ(PhysicsSdk, nullptr);
    EXPECT_EQ(PhysicsScene, nullptr);
    EXPECT_EQ(MenuGroundPlane, nullptr);
    EXPECT_EQ(Cars[0].Body, nullptr);
}

}  // namespace
