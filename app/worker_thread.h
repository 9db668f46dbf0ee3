// The flags through which the worker thread and the main thread meet. Every flag is stored with
// release and loaded with acquire.
#pragma once
#include <atomic>
#include <cstdint>

enum LoadStageId : int32_t {
    LoadNothing = 0,          // nothing loaded yet, or the shown car must be reloaded
    LoadMenuReady = 1,
    LoadRaceRequested = 10,
    LoadRaceDone = 11,
    LoadMenuRequested = 20,
    LoadMenuDone = 21,
};

extern std::atomic<int32_t> LoadStage;
