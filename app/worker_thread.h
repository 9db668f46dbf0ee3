// The worker thread and the flags through which the two threads meet. The worker loads content
// when LoadStage asks for it and steps the race in lock-step with the main thread's drawing.
// Every flag is stored with release and loaded with acquire, so what was written before a
// change is visible to the thread that sees the change.
//
// Waits between the threads sleep: a waiter checks its condition, then sleeps until another
// thread wakes it (WakeWaiters) or a millisecond has passed, so a wait costs next to nothing
// and a flag nobody announces is still seen within about a millisecond.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "app/main_loop.h"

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

// What the worker's checks run. The game's table calls the world step and the loading steps;
// tests put fakes in place.
struct WorkerJobs {
    void (*WorldStep)();
    void (*LoadStartupContent)();
    void (*LoadRace)(int track);
    void (*LoadMenu)();
    void (*LoadShownCar)();     // LoadCar for slot 0 with ActiveCar
};
// Null puts the game's own table back.
void SetWorkerJobs(const WorkerJobs* jobs);

void RunWorkerThread();
// One pass of the worker's seven checks, in order, each reading the flags afresh; true when one
// of them did something.
bool RunWorkerPass();
bool StartWorkerThread();
// Shutdown: raises QuitRequested and waits until the worker has left its loop.
void StopWorkerThread();

// The race-loading screen, on seeing LoadStage 11: the toggles are made equal before the race
// is shown, so the worker's first step is of this race and the first frame shows it.
void BeginRaceFrames();

// Raises QuitRequested and wakes every waiter, so that each gives up at once.
void RequestQuit();

// Wakes every thread sleeping in a wait; whoever changes a flag another thread waits on calls it.
void WakeWaiters();
// The count of wakes so far: a waiter reads it before it checks its condition and sleeps only
// while it is unchanged, so a wake between the check and the sleep is never lost.
uint32_t WakeCount();
// Sleeps until a wake after seen, or about a millisecond (or longest) at most.
void SleepUntilWoken(uint32_t seen);
void SleepUntilWoken(uint32_t seen, std::chrono::microseconds longest);

// Waits, sleeping, until done() holds; false when the program is quitting first.
template <class Condition>
bool SpinWaitUntil(Condition done)
{
    for (;;) {
        const uint32_t seen = WakeCount();
        if (done())
            return true;
        if (QuitRequested.load(std::memory_order_acquire))
            return false;
        SleepUntilWoken(seen);
    }
}
