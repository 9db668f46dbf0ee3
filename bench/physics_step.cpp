// bench_physics_step [base folder]: the cost of one physics step of the race (one simulate and
// fetch of 0.78 of a tenth of a 60 Hz frame) on the default track with the largest collision
// mesh, with one to five car bodies standing on their start slots, collisions on. A frame at
// 60 Hz runs ten such steps. Run from build/run, or name the base folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_content.h"
#include "career/car_catalogue.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "content/track_loading.h"
#include "content/track_points.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"

namespace {

constexpr float kStepSeconds = 0.78f * (1.0f / 60.0f) / 10.0f;
constexpr int kSettleSteps = 800;
constexpr int kTimedSteps = 4000;
constexpr int kRounds = 3;

void SetUpRacers(int count)
{
    ResetRaceSession(CurrentSession);
    CurrentSession.CollisionsEnabled = 1;
    CurrentSession.RacerCount = count;
    for (int k = 0; k < count; ++k) {
        RacerRecord& racer = CurrentSession.Racers[k];
        racer.CarIndex = k;
        racer.StartSlot = k;
        racer.Kind = RacerLocal;
        SetupNewCar(4 * k, racer.Car);
    }
}

void Step()
{
    PhysicsScene->simulate(kStepSeconds);
    PhysicsScene->fetchResults();
}

// Microseconds per step, the best of a few rounds.
double TimeSteps()
{
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < kTimedSteps; ++k)
            Step();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / kTimedSteps);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string base = argc > 1 ? argv[1] : "base";
    InitCarCatalogue();
    static QuadTreeModel track;
    const int largest = LargestTrack(base, track);
    if (largest < 0 || track.Collision.TriangleCount() == 0) {
        std::fprintf(stderr, "no track collision meshes under %s/tracks (run from build/run or name the base folder)\n",
                     base.c_str());
        return 1;
    }
    TrackModel = &track;
    ReadTrackPointsFile(base + "/tracks/" + std::to_string(largest) + "/points.pnt", SpawnPoints);
    LoadCarBodies(base);

    std::printf("track %d: %d collision triangles; one step is %.5f s, ten per 60 Hz frame\n", largest,
                track.Collision.TriangleCount(), kStepSeconds);
    double single = 0.0;
    for (int cars = 1; cars <= kMaxRacers; ++cars) {
        SetUpRacers(cars);
        if (!InitRacePhysics())
            return 1;
        for (int k = 0; k < kSettleSteps; ++k)
            Step();
        const double perStep = TimeSteps();
        if (cars == 1)
            single = perStep;
        std::printf("%d car%s: %8.2f us per step, %8.1f us per frame, %5.2f x one car\n", cars, cars == 1 ? " " : "s",
                    perStep, 10.0 * perStep, perStep / single);
    }
    ReleasePhysics();
    TrackModel = nullptr;
    return 0;
}
