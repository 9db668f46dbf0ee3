// bench_world_step STEPS CARS [base folder]: the race's world step alone, at 60 steps a second on
// the default track with the largest collision mesh, with CARS cars (1..5) driving on their
// wheels at full throttle. After a second of settling it runs STEPS world steps and nothing else,
// so that instruction counts under callgrind at two step counts differ by exactly the steps
// between them (scripts/world_step_cost does that). It prints its own estimate of the cost per car
// per simulated second: instructions where the processor's counter can be read, else CPU time.
// Run from build/run, or name the base folder.
#ifdef __linux__
#include <linux/perf_event.h>
#include <sys/syscall.h>
#endif
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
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

// This thread's instructions in user space, from the processor's counter; absent on machines
// (most virtual ones) that do not offer it.
class InstructionCounter {
public:
    InstructionCounter()
    {
#ifdef __linux__
        perf_event_attr attr = {};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        Descriptor = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
#endif
    }
    ~InstructionCounter()
    {
        if (Descriptor >= 0)
            close(Descriptor);
    }
    bool Available() const { return Descriptor >= 0; }
    uint64_t Read() const
    {
        uint64_t count = 0;
        if (Descriptor < 0 || read(Descriptor, &count, sizeof count) != static_cast<ssize_t>(sizeof count))
            return 0;
        return count;
    }

private:
    int Descriptor = -1;
};

double ThreadCpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_world_step STEPS CARS [base folder]\n");
        return 2;
    }
    const int steps = std::max(1, std::atoi(argv[1]));
    const int cars = std::clamp(std::atoi(argv[2]), 1, kMaxRacers);
    const std::string base = argc > 3 ? argv[3] : "base";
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
    if (!StartDriving(cars))
        return 1;

    const InstructionCounter counter;
    const uint64_t instructionsBefore = counter.Read();
    const double cpuBefore = ThreadCpuSeconds();
    for (int k = 0; k < steps; ++k) {
        HoldThrottle(cars);
        WorldStep();
    }
    const double cpuSeconds = ThreadCpuSeconds() - cpuBefore;
    const uint64_t instructions = counter.Read() - instructionsBefore;

    // Per car per simulated second: steps / 60 simulated seconds, for cars cars.
    const double carSeconds = static_cast<double>(steps) / 60.0 * cars;
    int upright = 0;
    for (int k = 0; k < cars; ++k)
        upright += Cars[k].Pose.q.getBasisVector1().y > 0.9f ? 1 : 0;
    std::printf("track %d: %d collision triangles; %d world steps at 60 a second with %d car%s, %d sub-steps each; "
                "%d upright, car 0 at %.1f units/s in gear %d\n",
                largest, track.Collision.TriangleCount(), steps, cars, cars == 1 ? "" : "s", SubstepCount(kStepSeconds),
                upright, Cars[0].Speed, Cars[0].Gear);
    std::printf("world_step cars %d cpu_ms_per_car_second %.3f\n", cars, 1000.0 * cpuSeconds / carSeconds);
    if (counter.Available())
        std::printf("world_step cars %d counted_instructions_per_car_second %.2f M\n", cars,
                    static_cast<double>(instructions) / carSeconds / 1e6);
    else
        std::printf("(no instruction counter on this machine: scripts/world_step_cost counts them under callgrind)\n");
    ReleasePhysics();
    SetClockTimer(nullptr);
    TrackModel = nullptr;
    return 0;
}
