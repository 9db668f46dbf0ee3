#include "app/worker_thread.h"

#include <ctime>

#include "app/clocks.h"
#include "foundation/game_random.h"

std::atomic<int32_t> LoadStage{LoadNothing};
std::atomic<uint8_t> StepToggleWorker{0};
std::atomic<uint8_t> StepToggleMain{0};
std::thread LoadingThreadHandle;

void RunWorkerThread()
{
    SeedGameRandom(static_cast<uint32_t>(std::time(nullptr)));
    // The loading and race jobs join this loop as their parts of the game arrive; until then
    // the worker only waits for the end of the run.
    while (!QuitRequested.load(std::memory_order_acquire))
        PlatformYield();
}

bool StartWorkerThread()
{
    try {
        LoadingThreadHandle = std::thread(RunWorkerThread);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void StopWorkerThread()
{
    QuitRequested.store(1, std::memory_order_release);
    if (LoadingThreadHandle.joinable())
        LoadingThreadHandle.join();
}

void SnapshotPreviousFrame()
{
    RenderFrameTime = WorkerFrameTime;
    StepToggleMain.store(StepToggleMain.load(std::memory_order_relaxed) ^ 1, std::memory_order_release);
}
