// The worker thread: it loads content when LoadStage asks for it and steps the race in
// lock-step with the main thread's drawing. The flags the two threads meet through, and the
// waits on them, are in app/hand_off_state.h.
#pragma once
#include <thread>

#include "app/hand_off_state.h"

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
