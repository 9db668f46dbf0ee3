// The worker thread and the flags through which the two threads meet. The worker loads content
// when LoadStage asks for it and steps the race in lock-step with the main thread's drawing.
// Every flag is stored with release and loaded with acquire, so what was written before a
// change is visible to the thread that sees the change.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "app/main_loop.h"
#include "platform/clock.h"

enum LoadStageId : int32_t {
    LoadNothing = 0,          // nothing loaded yet, or the shown car must be reloaded
    LoadMenuReady = 1,
    LoadRaceRequested = 10,
    LoadRaceDone = 11,
    LoadMenuRequested = 20,
    LoadMenuDone = 21,
};

extern std::atomic<int32_t> LoadStage;
extern std::atomic<uint8_t> StepToggleWorker;
extern std::atomic<uint8_t> StepToggleMain;

extern std::thread LoadingThreadHandle;

void RunWorkerThread();
bool StartWorkerThread();
// Shutdown: raises QuitRequested and waits until the worker has left its loop.
void StopWorkerThread();

// Main thread, once the worker has finished a race step: takes the step's frame time for
// drawing and hands the next step to the worker.
void SnapshotPreviousFrame();

// Spins, yielding between polls, until done() holds; false when the program is quitting first.
template <class Condition>
bool SpinWaitUntil(Condition done)
{
    while (!done()) {
        if (QuitRequested.load(std::memory_order_acquire))
            return false;
        PlatformYield();
    }
    return true;
}
