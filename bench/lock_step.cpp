// The race lock-step's hand-over: how long after the frame snapshot releases the worker its next
// world step starts, over 2000 frames with an empty step, and the worker loop's own idle pass.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/frame_snapshot.h"
#include "app/worker_thread.h"
#include "race/race_records.h"
#include "screens/screen_driver.h"

namespace {

using Clock = std::chrono::steady_clock;
// Raw ticks of Clock's own duration, so main can rebuild the time point from them without loss.
std::atomic<Clock::rep> StepStarted{0};
std::atomic<int> Steps{0};

void TimedStep()
{
    // The time is stored before the count goes up: main waits on Steps alone, so once it sees a
    // new count the matching start time is already there.
    StepStarted.store(Clock::now().time_since_epoch().count());
    Steps.fetch_add(1);
}
void Nothing() {}
void NoRace(int) {}
const WorkerJobs kTimedSteps = {TimedStep, Nothing, NoRace, Nothing, Nothing};

} // namespace

int main()
{
    // The session, stage and jobs are set before the thread exists, so the worker sees them from
    // its first pass.
    CurrentSession.RacerCount = 1;
    LoadStage.store(LoadMenuReady);
    SetWorkerJobs(&kTimedSteps);
    std::thread worker(RunWorkerThread);
    BeginRaceFrames();
    std::vector<double> delays;
    constexpr int kFrames = 2000;
    for (int frame = 0; frame < kFrames; ++frame) {
        SpinWaitUntil([] { return StepToggleWorker.load() != StepToggleMain.load(); });
        // Read before CopyStepResults: a step that ran before the count was taken would leave the
        // loop below waiting for another one.
        const int before = Steps.load();
        // Taken ahead of the call, so each delay includes the time of the copy itself.
        const Clock::time_point flipped = Clock::now();
        CopyStepResults();
        while (Steps.load() == before)
            std::this_thread::yield();
        delays.push_back(std::chrono::duration<double, std::micro>(
                             Clock::time_point(Clock::duration(StepStarted.load())) - flipped)
                             .count());
        std::this_thread::sleep_for(std::chrono::microseconds(300));   // the frame's drawing
    }
    RequestQuit();
    worker.join();
    std::sort(delays.begin(), delays.end());
    // Needs the sorted delays; the index is cut down to a whole number, so with 2000 delays 0.9
    // gives 1799.1, element 1799.
    const auto at = [&](double q) { return delays[static_cast<size_t>(q * (delays.size() - 1))]; };
    const long within = std::count_if(delays.begin(), delays.end(), [](double d) { return d <= 1000.0; });
    std::printf("snapshot to next step start over %d frames (us): median %.0f  p90 %.0f  p99 %.0f  max %.0f\n",
                kFrames, at(0.5), at(0.9), at(0.99), delays.back());
    std::printf("steps started within 1 ms: %ld of %d\n", within, kFrames);
    return 0;
}
