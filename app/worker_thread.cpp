/*
 * Runs the worker thread, which computes world steps and loads content while the main thread
 * draws. Each pass tries a list of checks; a check compares the screen ids, LoadStage and the fade
 * with what its job needs, runs the job and publishes the result through LoadStage or the step
 * toggle. Every such change goes through WakeWaiters, which raises a counter that sleeping threads
 * compare with the value they saw before. The jobs come from a replaceable table.
 */
#include "app/worker_thread.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <pthread.h>

#include "app/trace.h"
#include "career/car_record.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "foundation/game_random.h"
#include "race/race_records.h"
#include "race/world_step.h"
#include "screens/screen_driver.h"

std::atomic<int32_t> LoadStage{LoadNothing};
std::atomic<uint8_t> StepToggleWorker{0};
std::atomic<uint8_t> StepToggleMain{0};
std::thread LoadingThreadHandle;

namespace {

std::mutex WakeMutex;
std::condition_variable WakeSignal;
std::atomic<uint32_t> Wakes{0};

constexpr auto kLongestSleep = std::chrono::milliseconds(1);
constexpr auto kIdleSleep = std::chrono::milliseconds(2);
constexpr int kBusyIdlePasses = 250;

void LoadShownCar()
{
    LoadCar(0, ActiveCar);
}

// The initialisers follow the member order of WorkerJobs.
const WorkerJobs GameJobs = {UpdateWorldStep, LoadStartupContent, LoadRace, LoadMenu, LoadShownCar};
std::atomic<const WorkerJobs*> Jobs{&GameJobs};

int32_t Screen()
{
    return CurrentScreen.load(std::memory_order_acquire);
}

int32_t Stage()
{
    return LoadStage.load(std::memory_order_acquire);
}

// The release store pairs with the acquire load in Stage: a thread that sees the new stage also
// sees everything the job wrote before it.
void SetStage(int32_t stage)
{
    LoadStage.store(stage, std::memory_order_release);
    WakeWaiters();
}

bool Faded()
{
    return ScreenFade.load(std::memory_order_acquire) >= 1.0f;
}

// Equal toggles mean the last step has been taken; unequal ones mean a finished step is still
// waiting for the main thread.
bool TogglesEqual()
{
    return StepToggleWorker.load(std::memory_order_acquire) == StepToggleMain.load(std::memory_order_acquire);
}

int32_t SessionTrack()
{
    return CurrentSession.TrackIndex;
}

// 1. One world step per drawn frame: waits until the main thread has taken the last step, and
// steps only while both screen ids are the race (a finish or a pause changes both).
bool RunRaceStepCheck(const WorkerJobs& jobs)
{
    if (Screen() != ScreenRace)
        return false;
    if (!SpinWaitUntil([] { return TogglesEqual() || Screen() != ScreenRace; }))
        return false;
    // Both ids are read again because the race may have been left during the wait.
    if (Screen() != ScreenRace || TargetScreen.load(std::memory_order_acquire) != ScreenRace)
        return false;
    jobs.WorldStep();
    // Flipping the bit makes the toggles differ: from 0 and 0 the worker goes to 1, and no further
    // step runs until the main thread's toggle is 1 too. It must follow WorldStep, so that the
    // step's results are visible with it.
    StepToggleWorker.store(StepToggleWorker.load(std::memory_order_relaxed) ^ 1, std::memory_order_release);
    WakeWaiters();
    return true;
}

bool RunStartupCheck(const WorkerJobs& jobs)
{
    if (Screen() != ScreenStartup || Stage() != LoadNothing ||
        !(MenuLoadTimer.load(std::memory_order_acquire) > 2.0f))
        return false;
    TraceLine("loading startup");
    jobs.LoadStartupContent();
    // Moving off LoadNothing keeps this check, and the car reload at the end of the same pass,
    // from running.
    SetStage(LoadMenuReady);
    return true;
}

bool RunRaceLoadCheck(const WorkerJobs& jobs)
{
    if (Screen() != ScreenRaceLoading || Stage() != LoadRaceRequested || !Faded())
        return false;
    jobs.LoadRace(SessionTrack());
    SetStage(LoadRaceDone);
    return true;
}

bool RunMenuReloadCheck(const WorkerJobs& jobs)
{
    if (Screen() != ScreenRaceFinishing || Stage() != LoadMenuRequested || !Faded())
        return false;
    jobs.LoadMenu();
    SetStage(LoadMenuDone);
    return true;
}

// A race started from the pause screen (a lobby race) runs on the session's track.
bool RunPauseRaceLoadCheck(const WorkerJobs& jobs)
{
    // Unlike the load from the race loading screen, this one does not wait for the fade.
    if (Screen() != ScreenPause || Stage() != LoadRaceRequested)
        return false;
    jobs.LoadMenu();
    jobs.LoadRace(SessionTrack());
    SetStage(LoadRaceDone);
    return true;
}

bool RunPauseMenuReloadCheck(const WorkerJobs& jobs)
{
    if (Screen() != ScreenPause || Stage() != LoadMenuRequested)
        return false;
    jobs.LoadMenu();
    SetStage(LoadMenuDone);
    return true;
}

// On any screen but the race and start-up, LoadNothing acts as the request to load the shown car.
bool RunCarReloadCheck(const WorkerJobs& jobs)
{
    const int32_t screen = Screen();
    if (screen == ScreenRace || screen == ScreenStartup || Stage() != LoadNothing)
        return false;
    jobs.LoadShownCar();
    SetStage(LoadMenuReady);
    return true;
}

} // namespace

// Only the pointer is kept, so the table must outlive its use by the worker. A pass already under
// way finishes with the old one.
void SetWorkerJobs(const WorkerJobs* jobs)
{
    Jobs.store(jobs ? jobs : &GameJobs, std::memory_order_release);
}

bool RunWorkerPass()
{
    const WorkerJobs& jobs = *Jobs.load(std::memory_order_acquire);
    // Each check stands on the left of ||, so it runs even when an earlier one has already worked.
    bool worked = RunRaceStepCheck(jobs);
    worked = RunStartupCheck(jobs) || worked;
    worked = RunRaceLoadCheck(jobs) || worked;
    worked = RunMenuReloadCheck(jobs) || worked;
    worked = RunPauseRaceLoadCheck(jobs) || worked;
    worked = RunPauseMenuReloadCheck(jobs) || worked;
    worked = RunCarReloadCheck(jobs) || worked;
    return worked;
}

void RunWorkerThread()
{
    SeedGameRandom(static_cast<uint32_t>(std::time(nullptr)));
    // A pass that found nothing to do sleeps a millisecond, or two once nothing has happened for
    // a quarter of a second; a flag change that wakes the waiters ends the sleep at once.
    int idlePasses = 0;
    while (!QuitRequested.load(std::memory_order_acquire)) {
        // Taken before the pass: a wake that arrives while the checks run changes the count, and
        // the sleep below then returns at once instead of missing it.
        const uint32_t seen = WakeCount();
        if (RunWorkerPass()) {
            idlePasses = 0;
            continue;
        }
        SleepUntilWoken(seen, idlePasses < kBusyIdlePasses ? kLongestSleep : kIdleSleep);
        // An unchanged count means the sleep ran out its time; a wake starts the idle count again.
        idlePasses = WakeCount() == seen ? idlePasses + 1 : 0;
    }
}

bool StartWorkerThread()
{
    try {
        LoadingThreadHandle = std::thread(RunWorkerThread);
        // Named so that tools listing the game's threads (and its CPU benchmark) can tell it.
        pthread_setname_np(LoadingThreadHandle.native_handle(), "worker");
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void StopWorkerThread()
{
    // The quit flag has to be set before the join, or the worker's loop would not end. The
    // joinable test covers a thread that was never started.
    RequestQuit();
    if (LoadingThreadHandle.joinable())
        LoadingThreadHandle.join();
}

// CurrentScreen is stored last because the worker's step check tests it first: once it reads the
// race there, the equal toggles and the target screen are visible as well, and the first step can
// run without waiting.
void BeginRaceFrames()
{
    StepToggleWorker.store(StepToggleMain.load(std::memory_order_acquire), std::memory_order_release);
    LoadStage.store(LoadMenuReady, std::memory_order_release);
    TargetScreen.store(ScreenRace, std::memory_order_release);
    CurrentScreen.store(ScreenRace, std::memory_order_release);
    WakeWaiters();
}

void RequestQuit()
{
    QuitRequested.store(1, std::memory_order_release);
    WakeWaiters();
}

void WakeWaiters()
{
    {
        // Counting under the mutex closes the gap between a sleeper's test of the count and its
        // wait; otherwise the notification could fall in between and be lost.
        std::lock_guard<std::mutex> lock(WakeMutex);
        Wakes.fetch_add(1, std::memory_order_acq_rel);
    }
    WakeSignal.notify_all();
}

uint32_t WakeCount()
{
    return Wakes.load(std::memory_order_acquire);
}

void SleepUntilWoken(uint32_t seen)
{
    SleepUntilWoken(seen, kLongestSleep);
}

void SleepUntilWoken(uint32_t seen, std::chrono::microseconds longest)
{
    std::unique_lock<std::mutex> lock(WakeMutex);
    // Returns at once if the count has already moved on from seen. The time limit lets the caller
    // test its conditions again even when no wake came.
    WakeSignal.wait_for(lock, longest, [seen] { return Wakes.load(std::memory_order_acquire) != seen; });
}
