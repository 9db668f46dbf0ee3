// bench_world_step [steps] [base folder]: the cost of one world step at 60 steps a second on the
// default track with the largest collision mesh, with 1 and with 5 cars driving on their
// wheels at full throttle: the whole step, the race step (car model with its rays plus the kit
// step), the kit step alone, and the rest (camera, visibility, detail, step copies). It also
// gives the cost per car per simulated second. The step count makes an instruction count under
// callgrind divide the same way. Run from build/run, or name the base folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/clocks.h"
#include "bench/bench_content.h"
#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "content/track_points.h"
#include "content/track_quadtree.h"
#include "input/photo_camera.h"
#include "online/online_race.h"
#include "race/physics_world.h"
#include "race/tire_curves.h"
#include "race/world_step.h"
#include "render/render_targets.h"
#include "screens/screen_driver.h"

namespace {

constexpr float kStepSeconds = 1.0f / 60.0f;
constexpr int kSettleSteps = 60;

uint32_t FakeMilliseconds = 0;
int FakeTick = 0;
// 16, 17, 17 ms: 60 steps a second on the game's millisecond clock.
uint32_t SixtyHertzTimer()
{
    return FakeMilliseconds;
}
void AdvanceClock()
{
    FakeMilliseconds += (FakeTick++ % 3 == 0) ? 16 : 17;
}

void SetUpRacers(int count)
{
    ResetOnlineRace();
    CurrentSession.GameMode = GameModeOfflinePractice;
    CurrentSession.CollisionsEnabled = 1;
    CurrentSession.RacerCount = count;
    for (int k = 0; k < count; ++k) {
        RacerRecord& racer = CurrentSession.Racers[k];
        racer.SteamId = 100 + k;
        racer.CarIndex = k;
        racer.StartSlot = 2 * k;
        racer.Kind = RacerGhost;   // driven here, not by the keyboard
        racer.MemberState = 3;
        SetupNewCar(4 * k, racer.Car);
    }
}

// Every car at full throttle through its automatic box.
void HoldThrottle(int count)
{
    for (int k = 0; k < count; ++k) {
        Cars[k].TransmissionMode = 0;
        Cars[k].Throttle = 1.0f;
        Cars[k].Brake = Cars[k].Handbrake = 0.0f;
    }
}

template <class Step>
double MicrosecondsPerStep(int steps, int cars, Step step)
{
    double total = 0.0;
    for (int k = 0; k < steps; ++k) {
        HoldThrottle(cars);
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        total += took.count();
    }
    return total / steps;
}

struct RaceStepSplit {
    double Model = 0.0, Kit = 0.0;   // microseconds over all timed steps
};

// The race step's sub-steps as the race step runs them, timed apart: the car model of every
// car (with its four rays each), then the kit's simulate and fetch.
void TimedSubsteps(int cars, RaceStepSplit& split)
{
    using Clock = std::chrono::steady_clock;
    const int substeps = SubstepCount(kStepSeconds);
    for (int n = 0; n < substeps; ++n) {
        const auto start = Clock::now();
        for (int k = 0; k < cars; ++k)
            Cars[k].UpdateDynamics(100.0f * kStepSeconds / substeps);
        const auto modelDone = Clock::now();
        PhysicsScene->simulate(0.78f * kStepSeconds / substeps);
        PhysicsScene->fetchResults();
        const auto kitDone = Clock::now();
        split.Model += std::chrono::duration<double, std::micro>(modelDone - start).count();
        split.Kit += std::chrono::duration<double, std::micro>(kitDone - modelDone).count();
    }
}

// A quadtree over the track for the visibility pass; the drawing's leaf meshes are not needed.
void BuildTrackTree(const QuadTreeModel& track)
{
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    const std::vector<float>& points = track.Collision.Points;
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], points[i + a]);
            hi[a] = std::max(hi[a], points[i + a]);
        }
    const float half = 0.5f * std::max(hi[0] - lo[0], hi[2] - lo[2]);
    TrackQuadTree = new QuadTree(0.5f * (lo[0] + hi[0]), 0.5f * (lo[1] + hi[1]), 0.5f * (lo[2] + hi[2]), half);
    LeafCounter = -1;
    TrackQuadTree->Build(QuadTreeDepth);
    TrackLeaves = new QuadTreeList[kQuadTreeLeafCount];
}

void WorldStep()
{
    AdvanceClock();
    UpdateWorldStep();
}

// The racers on their start places, the race started, driving a second to get going.
bool StartDriving(int cars)
{
    SetUpRacers(cars);
    if (!InitRacePhysics())
        return false;
    CurrentSession.RaceClock = 10.5;
    CurrentSession.RaceStarted = 1;
    for (int k = 0; k < kSettleSteps; ++k) {
        HoldThrottle(cars);
        WorldStep();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 240;
    const std::string base = argc > 2 ? argv[2] : "base";
    InitCarCatalogue();
    ApplyDefaultSettings();
    SoundVolume = EngineVolume = MusicVolume = 0.0f;
    ShadowMapSize = 2048;
    static QuadTreeModel track;
    const int largest = LargestTrack(base, track);
    if (largest < 0 || track.Collision.TriangleCount() == 0 || !LoadTireFrictionCurve((base + "/fpoints.ini").c_str())) {
        std::fprintf(stderr, "no default content under %s (run from build/run or name the base folder)\n", base.c_str());
        return 1;
    }
    TrackModel = &track;
    BuildTrackTree(track);
    ReadTrackPointsFile(base + "/tracks/" + std::to_string(largest) + "/points.pnt", SpawnPoints);
    LoadCarBodies(base);
    SetClockTimer(SixtyHertzTimer);
    TargetScreen = CurrentScreen = ScreenRace;

    const int substeps = SubstepCount(kStepSeconds);
    std::printf("track %d: %d collision triangles; %d world steps at 60 a second, %d sub-steps each\n", largest,
                track.Collision.TriangleCount(), steps, substeps);
    for (int cars : {1, kMaxRacers}) {
        if (!StartDriving(cars))
            return 1;
        const double world = MicrosecondsPerStep(steps, cars, WorldStep);
        if (!StartDriving(cars))
            return 1;
        RaceStepSplit split;
        MicrosecondsPerStep(steps, cars, [&] { TimedSubsteps(cars, split); });
        const double model = split.Model / steps, kit = split.Kit / steps;
        // In photo mode the world step runs everything but the race step.
        PhotoMode = 1;
        const double rest = MicrosecondsPerStep(steps, cars, WorldStep);
        PhotoMode = 0;
        std::printf("%d car%s: world step %8.1f us; car model %7.1f + kit step %7.1f + camera, visibility, copies %6.1f\n",
                    cars, cars == 1 ? " " : "s", world, model, kit, rest);
        const double perCarSubstep = (model + kit) / cars / substeps;
        std::printf("         per car per simulated second: %6.2f ms (%d sub-steps x %.2f us: model %.2f + kit %.2f)\n",
                    perCarSubstep * 60 * substeps / 1000.0, 60 * substeps, perCarSubstep, model / cars / substeps,
                    kit / cars / substeps);
        int onWheels = 0;
        for (int k = 0; k < cars; ++k)
            onWheels += Cars[k].Pose.q.getBasisVector1().y > 0.9f ? 1 : 0;
        std::printf("         %d of %d cars upright, car 0 at %.1f units/s in gear %d\n", onWheels, cars, Cars[0].Speed,
                    Cars[0].Gear);
    }
    ReleasePhysics();
    SetClockTimer(nullptr);
    TrackModel = nullptr;
    return 0;
}
