// The flags through which the main thread and the worker meet: what is to be loaded, whose turn
// the race step is, whether the game is ending, and what the music is asked to do. Every flag is
// stored with release and loaded with acquire, so what was written before a change is visible to
// the thread that sees the change. Every folder reads them, so they need nothing above
// foundation/; app/worker_thread.cpp, app/main_loop.cpp and app/music.cpp keep them.
//
// Waits between the threads sleep: a waiter checks its condition, then sleeps until another
// thread wakes it (WakeWaiters) or a millisecond has passed, so a wait costs next to nothing
// and a flag nobody announces is still seen within about a millisecond.
#pragma once
#include <atomic>
#include <chrono>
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
extern std::atomic<uint8_t> StepToggleWorker;
extern std::atomic<uint8_t> StepToggleMain;

// Raised once when the game is to end; both the main loop and the worker loop stop on it, and
// every spin-wait between the two threads gives up when it is set.
extern std::atomic<uint8_t> QuitRequested;

// MusicState asks the music for a change; the frame function advances the music once per frame
// on the main thread, and the race loader waits on it twice (menu track faded out, first race
// track faded out).
enum MusicStateId : int32_t {
    MusicMenuStart = 1,
    MusicMenuPlaying = 2,
    MusicMenuFadeOut = 3,
    MusicMenuFaded = 4,
    MusicRaceAStart = 5,
    MusicRaceAPlaying = 6,
    MusicRaceAFadeOut = 7,
    MusicRaceAFaded = 8,
    MusicRaceBStart = 9,
    MusicRaceBPlaying = 10,
    MusicRaceBFadeOut = 11,
};

extern std::atomic<int32_t> MusicState;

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
