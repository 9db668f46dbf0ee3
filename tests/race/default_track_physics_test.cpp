// The race world on every default track: its collision mesh cooks, each start slot stands on
// road, and a car body dropped at a start slot comes to rest on the track.
#include <gtest/gtest.h>

#include "content/track_loading.h"
#include "content/track_points.h"
#include "race/physics_math.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "tests/race/car_fixture.h"

namespace {

constexpr int kDefaultTrackCount = 15;

// The parameter is the track number. Models and start slots are loaded in SetUp, but the physics
// world is built in each test, after its racer has been added.
class DefaultTrackPhysics : public CarWorldTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        CarWorldTest::SetUp();
        const std::string folder = TrackFolder(GetParam());
        // What the loader prints to stderr is captured and dropped.
        testing::internal::CaptureStderr();
        LoadTrackModelsFrom(&Track, folder, false);
        testing::internal::GetCapturedStderr();
        ReadTrackPointsFile(folder + "points.pnt", SpawnPoints);
    }
};

TEST_P(DefaultTrackPhysics, EveryStartSlotStandsOnRoad)
{
    AddRacer(0, 0, 0);
    ASSERT_TRUE(InitRacePhysics());
    for (int slot = 0; slot < kTrackPointCount; ++slot) {
        const PxVec3 start = ToPxVec3(SpawnPoints[slot].Position);
        PhysRaycastBuffer hit;
        // The ray starts 2 units above the slot and runs 10 down, so it finds ground from 2 above
        // to 8 below the slot.
        ASSERT_TRUE(PhysicsScene->raycast(start + PxVec3(0.0f, 2.0f, 0.0f), PxVec3(0.0f, -1.0f, 0.0f), 10.0f, hit))
            << "start slot " << slot;
        // One mesh shape can hold several materials, so the triangle that was hit decides whether
        // this is road.
        const PhysMaterial* material = hit.block.shape->getMaterialFromInternalFaceIndex(hit.block.faceIndex);
        ASSERT_NE(material, nullptr) << "start slot " << slot;
        EXPECT_FLOAT_EQ(material->getStaticFriction(), kRoadFriction) << "start slot " << slot;
        // Allows a slope of up to about 25 degrees.
        EXPECT_GT(hit.block.normal.y, 0.9f) << "start slot " << slot;
    }
}

TEST_P(DefaultTrackPhysics, ACarBodyDroppedOnTheStartComesToRest)
{
    // The remainder varies the slot from track to track and keeps it within the slot table.
    AddRacer(0, GetParam() % kTrackPointCount, 0);
    ASSERT_TRUE(InitRacePhysics());
    const PxVec3 start = Cars[0].Body->getGlobalPose().p;
    Simulate(3.0f);
    const PxTransform pose = Cars[0].Body->getGlobalPose();
    EXPECT_LT(Cars[0].Body->getLinearVelocity().magnitude(), 0.1f);
    EXPECT_LT((pose.p - start).magnitude(), 3.0f) << "it stays where it was dropped";
    // The body's own up axis may lean about 18 degrees at most.
    EXPECT_GT(pose.q.getBasisVector1().y, 0.95f) << "on its wheels' side";
}

// Range leaves out its end, so the tracks are 0 to 14.
INSTANTIATE_TEST_SUITE_P(Tracks, DefaultTrackPhysics, testing::Range(0, kDefaultTrackCount));

}  // namespace
