// A car world for the race tests: the catalogue, a session of racers with stock cars, each car
// slot holding model 0's collision model from the default content and stock wheel markers.
#pragma once
#include <gtest/gtest.h>

#include "career/car_record.h"
#include "content/track_quadtree.h"
#include "platform/physics.h"

class CarWorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A racer of the session on start slot, with a new car of model.
    void AddRacer(int carIndex, int startSlot, int model, int kind = 0);
    // The track's collision mesh: a flat square of road (material 0) of half-size half at height y,
    // with an off-road strip (material 1) beyond x > offRoadFrom.
    void MakeFlatTrack(float half, float y, float offRoadFrom);
    // Steps the world for the given time in the race's sub-step length.
    void Simulate(float seconds);

    QuadTreeModel Track;
};

bool Near(const PxVec3& a, const PxVec3& b, float tolerance);

class CSampleCar;
// Car 0 set up from a new car of model with stock wheels but no physics world (so no body):
// its constants and a fresh driving state, standing at the origin facing +x.
void SetUpCarWithoutWorld(CSampleCar& car, CarRecord& record, int model = 0);
