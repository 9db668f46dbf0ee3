/*
 * Puts the global race state into a known condition, either for one car on its own or for a whole
 * session of racers. For the session, SetUp fills the catalogue, collision models and spawn
 * points; a test then adds racers and a track mesh and steps the world with Simulate, which needs
 * PhysicsScene to exist by then. The state lives in globals that outlast a test, so TearDown has
 * to undo the pointers that SetUp placed there.
 */
#include "tests/race/car_fixture.h"

#include <cmath>

#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "content/track_points.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"

namespace {

// 0.78 x (1/60) / 10 = 0.0013 s.
constexpr float kSubStep = 0.78f * (1.0f / 60.0f) / 10.0f;

const PxVec3 kStockMarkers[3] = {PxVec3(2.3f, 0.0f, 1.4f), PxVec3(2.3f, 0.8f, 1.9f), PxVec3(2.3f, 0.45f, 1.4f)};

}  // namespace

void SetUpCarWithoutWorld(CSampleCar& car, CarRecord& record, int model)
{
    InitCarCatalogue();
    SetupNewCar(model, record);
    std::copy(std::begin(kStockMarkers), std::end(kStockMarkers), car.WheelMarkers);
    // The car keeps the pointer to record, so record has to live as long as the car uses it.
    car.Setup(0, PxVec3(), PxVec3(1.0f, 0.0f, 0.0f), &record);
    car.ResetDrivingState();
    car.TransmissionMode = 0;
    car.RecoveryTimer = car.LimiterLevel = car.BlowOffLevel = 0.0f;
    car.Pose = PxTransform();
    car.ForwardAxis = car.SteerDirLeft = car.SteerDirRight = PxVec3(1.0f, 0.0f, 0.0f);
    car.LinearVelocity = PxVec3();
    car.Speed = 0.0f;
    car.Work.ClearSums();
}

bool Near(const PxVec3& a, const PxVec3& b, float tolerance)
{
    return (a - b).magnitude() <= tolerance;
}

void CarWorldTest::SetUp()
{
    InitCarCatalogue();
    ResetRaceSession(CurrentSession);
    CurrentSession.RacerCount = 0;
    CurrentSession.CollisionsEnabled = 1;
    CurrentSession.SessionElapsed = 0.0;
    SoundVolume = 1.0f;
    Transmission = 1;
    DriftFailed = 0;
    CrashImpulseLast[0] = CrashImpulseLast[1] = 0.0f;
    for (int slot = 0; slot < kCarSlots; ++slot) {
        CarModels[slot][0][3] = LoadModelFile("base/cars/0/0_3.sbm");
        std::copy(std::begin(kStockMarkers), std::end(kStockMarkers), Cars[slot].WheelMarkers);
    }
    for (int k = 0; k < kTrackPointCount; ++k) {
        SpawnPoints[k].Position = Vector3(20.0f * k, 2.0f, 0.0f);
        SpawnPoints[k].Heading = Vector3(1.0f, 0.0f, 0.0f);
    }
    SetupNewCar(0, ActiveCar);
    TrackModel = &Track;
}

void CarWorldTest::TearDown()
{
    ReleasePhysics();
    // Track is a member of the fixture and dies with it, so the global pointer must not stay
    // behind.
    TrackModel = nullptr;
    for (int slot = 0; slot < kCarSlots; ++slot) {
        delete CarModels[slot][0][3];
        CarModels[slot][0][3] = nullptr;
    }
    CurrentSession.RacerCount = 0;
}

void CarWorldTest::AddRacer(int carIndex, int startSlot, int model, int kind)
{
    RacerRecord& racer = CurrentSession.Racers[CurrentSession.RacerCount++];
    racer.CarIndex = carIndex;
    racer.StartSlot = startSlot;
    racer.Kind = kind;
    SetupNewCar(model, racer.Car);
}

void CarWorldTest::MakeFlatTrack(float half, float y, float offRoadFrom)
{
    TrackCollisionMesh& mesh = Track.Collision;
    // Starting from an empty mesh lets a test call this again without piling up points.
    mesh = TrackCollisionMesh();
    const float xs[3] = {-half, offRoadFrom, half};
    for (float x : xs)
        for (float z : {-half, half})
            mesh.Points.insert(mesh.Points.end(), {x, y, z});
    // Columns 0-1 road, 1-2 off-road; each square two triangles facing up.
    for (uint32_t column = 0; column < 2; ++column) {
        // Column 0 gives triangles (0, 1, 3) and (0, 3, 2), column 1 gives (2, 3, 5) and (2, 5,
        // 4). They face up only while offRoadFrom lies between -half and half.
        const uint32_t a = 2 * column, b = a + 1, c = a + 2, d = a + 3;   // (x0,-z) (x0,+z) (x1,-z) (x1,+z)
        mesh.Triangles.insert(mesh.Triangles.end(), {a, b, d, a, d, c});
        mesh.MaterialIndices.insert(mesh.MaterialIndices.end(), 2, static_cast<uint16_t>(column));
    }
}

void CarWorldTest::Simulate(float seconds)
{
    // Rounded to whole steps: 1 s becomes 769 steps, about 0.9997 s.
    const int steps = static_cast<int>(std::lround(seconds / kSubStep));
    for (int k = 0; k < steps; ++k) {
        PhysicsScene->simulate(kSubStep);
        PhysicsScene->fetchResults();
    }
}
