// Any bytes as the peer packets another racer's machine sends in an online race, cut into
// packets of a car frame's size (the rest one short packet). Each goes through ReceiveCarFrame,
// then the race step's controller and one car-model sub-step move the remote car as in a race:
// a stored frame passes the frame check, the latest frame only ever gets newer, and the remote
// car's body keeps a finite place in the world.
#include <algorithm>

#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "fuzz/fuzz_folder.h"
#include "race/physics_world.h"
#include "race/race_record_check.h"
#include "race/race_records.h"
#include "race/remote_cars.h"
#include "race/sample_car.h"

namespace {

constexpr uint64_t kLocalRacer = 76561198000000001ull, kRemoteRacer = 76561198000000002ull;
constexpr float kStepSeconds = 1.0f / 60.0f;
constexpr int kSubsteps = 10;
const PxVec3 kStartPlace(0.0f, 2.0f, 0.0f);

RacerRecord& RemoteRacer()
{
    return CurrentSession.Racers[1];
}

// The showroom's world (a car on a ground plane), with the remote racer's car beside it.
bool StartOnlineRace()
{
    InitCarCatalogue();
    SetupNewCar(0, ActiveCar);
    ResetRaceSession(CurrentSession);
    if (!InitMenuPhysics())
        return false;
    CurrentSession.GameMode = 0;
    CurrentSession.RacerCount = 2;
    CurrentSession.RaceStarted = 1;
    RacerRecord& local = CurrentSession.Racers[0];
    local.SteamId = kLocalRacer;
    local.Kind = RacerLocal;
    local.CarIndex = 0;
    RacerRecord& remote = RemoteRacer();
    remote.SteamId = kRemoteRacer;
    remote.Kind = RacerRemote;
    remote.CarIndex = 1;
    SetupNewCar(5, remote.Car);
    Cars[1].RacerSlot = 1;
    Cars[1].Setup(1, kStartPlace, PxVec3(1.0f, 0.0f, 0.0f), &remote.Car);
    return Cars[1].Body != nullptr;
}

// Each input starts from a remote car standing at its place with no frame received.
void ResetRemoteCar()
{
    RacerRecord& racer = RemoteRacer();
    racer.LatestFrame = CarFrame{};
    racer.NetClock = racer.FollowStart = racer.SnapTime = 0.0;
    CSampleCar& car = Cars[1];
    car.ResetDrivingState();
    car.Body->setGlobalPose(PxTransform(kStartPlace));
    car.Body->setLinearVelocity(PxVec3());
    car.Body->setAngularVelocity(PxVec3());
}

// The remote racer's share of one world step: its clock, its controller, the car model and the
// physics in their sub-steps.
void StepRemoteCar()
{
    RemoteRacer().NetClock += kStepSeconds;
    CSampleCar& car = Cars[1];
    car.FollowNetworkState();
    for (int n = 0; n < kSubsteps; ++n) {
        car.UpdateDynamics(100.0f * kStepSeconds / kSubsteps);
        PhysicsScene->simulate(0.78f * kStepSeconds / kSubsteps);
        PhysicsScene->fetchResults();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartOnlineRace();
    FuzzCheck(started, "the race starts");
    ResetRemoteCar();
    const RacerRecord& racer = RemoteRacer();
    for (size_t at = 0; at < size; at += sizeof(CarFrame)) {
        const double latest = racer.LatestFrame.Time;
        ReceiveCarFrame(data + at, std::min(size - at, sizeof(CarFrame)), kRemoteRacer);
        FuzzCheck(racer.LatestFrame.Time >= latest, "the latest frame never gets older");
        if (racer.LatestFrame.Valid)
            FuzzCheck(CheckCarFrame(racer.LatestFrame), "a stored frame passes the frame check");
        StepRemoteCar();
        const PxTransform pose = Cars[1].Body->getGlobalPose();
        FuzzCheck(pose.p.isFinite() && pose.q.isFinite(), "the remote car keeps a finite place");
    }
    return 0;
}
