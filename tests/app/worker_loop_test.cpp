// The worker's seven checks with fake jobs, one pass at a time, and the worker thread's waits
// ending on a quit or, in a race, when the screen leaves it.
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/gl_work_service.h"
#include "app/music.h"
#include "app/worker_thread.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "race/race_records.h"
#include "screens/screen_driver.h"
#include <gtest/gtest.h>

namespace {

// A plain vector without a lock: the tests that read it run the pass on their own thread, and a
// test with a worker thread joins it before the next set-up clears the list.
std::vector<std::string> Calls;

void FakeStep() { Calls.push_back("step"); }
void FakeStartup() { Calls.push_back("startup"); }
void FakeRace(int track) { Calls.push_back("race " + std::to_string(track)); }
void FakeMenu() { Calls.push_back("menu"); }
void FakeCar() { Calls.push_back("car"); }

const WorkerJobs kRecordingJobs = {FakeStep, FakeStartup, FakeRace, FakeMenu, FakeCar};

// Puts back all the shared state a pass reads or changes. Both toggles at 0 are equal, which means
// that no step is waiting for the main thread. Track 7 is what the race job reports as "race 7".
void ResetFlags()
{
    QuitRequested.store(0);
    LoadStage.store(LoadNothing);
    CurrentScreen.store(ScreenStartup);
    TargetScreen.store(ScreenStartup);
    ScreenFade.store(0.0f);
    MenuLoadTimer.store(0.0f);
    StepToggleWorker.store(0);
    StepToggleMain.store(0);
    LoaderHandshake.store(0);
    MusicState.store(MusicMenuStart);
    CurrentSession.TrackIndex = 7;
}

class WorkerLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFlags();
        Calls.clear();
        SetWorkerJobs(&kRecordingJobs);
    }
    void TearDown() override
    {
        // The job tables of some tests are locals, so the worker must be joined before its test
        // returns; here the pointer to the table is dropped.
        SetWorkerJobs(nullptr);
        ResetFlags();
    }
};

} // namespace

TEST_F(WorkerLoop, EachCheckRunsItsJobOnlyWhenItsScreenStageAndFadeAgree)
{
    // Stages are written as numbers: 0 is LoadNothing, 1 LoadMenuReady, 10 LoadRaceRequested, 20
    // LoadMenuRequested and 21 LoadMenuDone. The timer must pass 2 s, not just reach it. The
    // loading and finishing screens wait for a fade of 1.0, whereas the pause screen loads at fade
    // 0.0 and, for a race, runs the menu job before the race job in the same pass.
    const struct {
        const char* name;
        int32_t screen, target, stage;
        float fade, timer;
        std::vector<std::string> calls;
        int32_t stageAfter;
    } cases[] = {
        {"start-up at exactly 2 s", ScreenStartup, ScreenStartup, 0, 0.0f, 2.0f, {}, 0},
        {"start-up past 2 s", ScreenStartup, ScreenStartup, 0, 0.0f, 2.01f, {"startup"}, 1},
        {"start-up content already loaded", ScreenStartup, ScreenStartup, 1, 0.0f, 5.0f, {}, 1},
        {"race load before the fade", ScreenRaceLoading, ScreenRaceLoading, 10, 0.99f, 0.0f, {}, 10},
        {"race load once faded", ScreenRaceLoading, ScreenRaceLoading, 10, 1.0f, 0.0f, {"race 7"}, 11},
        {"menu reload before the fade", ScreenRaceFinishing, ScreenRaceFinishing, 20, 0.5f, 0.0f, {}, 20},
        {"menu reload once faded", ScreenRaceFinishing, ScreenRaceFinishing, 20, 1.0f, 0.0f, {"menu"}, 21},
        {"pause screen race load", ScreenPause, ScreenPause, 10, 0.0f, 0.0f, {"menu", "race 7"}, 11},
        {"pause screen menu reload", ScreenPause, ScreenPause, 20, 0.0f, 0.0f, {"menu"}, 21},
        {"car reload on the main menu", ScreenMainMenu, ScreenMainMenu, 0, 0.0f, 0.0f, {"car"}, 1},
        {"car reload on the loading screen", ScreenRaceLoading, ScreenRaceLoading, 0, 0.0f, 0.0f, {"car"}, 1},
        {"car reload on the pause screen", ScreenPause, ScreenPause, 0, 0.0f, 0.0f, {"car"}, 1},
        {"car reload on the tuning screen", ScreenTuning, ScreenTuning, 0, 0.0f, 0.0f, {"car"}, 1},
        {"no car reload at start-up", ScreenStartup, ScreenStartup, 0, 1.0f, 1.0f, {}, 0},
        {"no car reload in a race", ScreenRace, ScreenPause, 0, 1.0f, 0.0f, {}, 0},
        {"race step", ScreenRace, ScreenRace, 1, 1.0f, 0.0f, {"step"}, 1},
        {"no step once the race is left", ScreenRace, ScreenRaceFinishing, 1, 1.0f, 0.0f, {}, 1},
    };
    for (const auto& c : cases) {
        // A pass can move the stage and the toggle, so each row starts from fresh flags.
        ResetFlags();
        Calls.clear();
        CurrentScreen.store(c.screen);
        TargetScreen.store(c.target);
        LoadStage.store(c.stage);
        ScreenFade.store(c.fade);
        MenuLoadTimer.store(c.timer);
        const bool worked = RunWorkerPass();
        EXPECT_EQ(Calls, c.calls) << c.name;
        // The pass reports whether it ran a job, which must agree with the recorded list.
        EXPECT_EQ(worked, !c.calls.empty()) << c.name;
        EXPECT_EQ(LoadStage.load(), c.stageAfter) << c.name;
    }
}

TEST_F(WorkerLoop, AStepFlipsTheWorkersToggleAndASkippedOneLeavesIt)
{
    LoadStage.store(LoadMenuReady);
    CurrentScreen.store(ScreenRace);
    TargetScreen.store(ScreenRace);
    RunWorkerPass();
    EXPECT_EQ(StepToggleWorker.load(), 1);
    EXPECT_EQ(StepToggleMain.load(), 0);
    TargetScreen.store(ScreenPause);
    CurrentScreen.store(ScreenPause);
    // Making the toggles equal again stands for the main thread taking the step, so that only the
    // change of screen can hold back a second one.
    StepToggleMain.store(1);
    RunWorkerPass();
    EXPECT_EQ(StepToggleWorker.load(), 1);
    EXPECT_EQ(Calls, std::vector<std::string>{"step"});
}

// A check sees what the checks before it did in the same pass: the start-up content and the
// car are one load each, never both.
TEST_F(WorkerLoop, ALaterCheckSeesTheStageAnEarlierOneSet)
{
    // Three seconds is past the 2 s limit, so the start-up job runs and the stage goes from 0 to
    // 1.
    MenuLoadTimer.store(3.0f);
    RunWorkerPass();
    EXPECT_EQ(Calls, std::vector<std::string>{"startup"});
    EXPECT_EQ(LoadStage.load(), LoadMenuReady);
}

namespace {

// Counted by the worker just before it blocks, so the test thread can tell that the wait was
// reached.
std::atomic<int> WaitsEntered{0};
std::atomic<int32_t> NeverServed{0};

void WaitForGlWork()
{
    ++WaitsEntered;
    // Nothing in this test serves the request, so only a quit can end this wait.
    RequestGlWork(NeverServed, GpuUploadPending);
}

void WaitForMusic()
{
    ++WaitsEntered;
    // The state was reset to MusicMenuStart and nothing here runs the state machine, so the
    // awaited state never comes.
    WaitForMusicState(MusicMenuFaded);
}

void WaitForGlIdle()
{
    ++WaitsEntered;
    // Marks GL work as pending with nobody to finish it; the test clears the flag at its end.
    GlWorkPending.store(1);
    WaitForGlWorkIdle();
}

void NoCar() {}

void NoPhysics() {}
bool NoPhysicsWorld() { return true; }
void NoCarLoad(int, CarRecord&) {}
void NoTrack(QuadTree*, int, QuadTreeList*, QuadTreeModel*, int) {}
void NoTexture(Texture&, const std::string&, int32_t) {}
void NoRelease(Texture&) {}
void NoMusic(SoundSource&, const std::string&) {}
// The entries are matched by position, and NoPhysicsWorld fills two of them.
const LoadingStepOps kNoLoads = {NoCarLoad, NoTrack, NoPhysicsWorld, NoPhysicsWorld, NoPhysics,
                                 NoTexture, NoRelease, NoMusic};

// The real race loader with nothing to load: it waits for the paint hand-shake nobody answers.
void LoadRaceWaitingForPaint(int track)
{
    ++WaitsEntered;
    LoadRace(track);
}

} // namespace

TEST_F(WorkerLoop, AQuitDuringEveryKindOfWaitEndsTheThread)
{
    // Each row parks the worker in a different wait. In the lock-step row the worker's toggle is 1
    // and the main thread's 0, so a step already counts as waiting to be taken and no job runs.
    // The hand-shake row uses the pause screen because a race load there needs no fade.
    const struct {
        const char* name;
        WorkerJobs jobs;
        int32_t screen, stage;
        uint8_t toggleWorker;
    } cases[] = {
        {"idle", kRecordingJobs, ScreenMainMenu, LoadMenuReady, 0},
        {"race lock-step", kRecordingJobs, ScreenRace, LoadMenuReady, 1},
        {"GL work", {FakeStep, FakeStartup, FakeRace, FakeMenu, WaitForGlWork}, ScreenMainMenu, LoadNothing, 0},
        {"GL work idle", {FakeStep, FakeStartup, FakeRace, FakeMenu, WaitForGlIdle}, ScreenMainMenu, LoadNothing, 0},
        {"music", {FakeStep, FakeStartup, FakeRace, FakeMenu, WaitForMusic}, ScreenMainMenu, LoadNothing, 0},
        {"loader hand-shake", {FakeStep, FakeStartup, LoadRaceWaitingForPaint, FakeMenu, NoCar}, ScreenPause,
         LoadRaceRequested, 0},
    };
    const float music = MusicVolume;
    MusicVolume = 0.0f;
    SetLoadingStepOps(&kNoLoads);
    for (const auto& c : cases) {
        ResetFlags();
        WaitsEntered.store(0);
        NeverServed.store(0);
        CurrentScreen.store(c.screen);
        TargetScreen.store(c.screen);
        LoadStage.store(c.stage);
        StepToggleWorker.store(c.toggleWorker);
        // The worker reads the table through this pointer; the row outlives it because the thread
        // is joined within the same turn of the loop.
        SetWorkerJobs(&c.jobs);
        std::thread worker(RunWorkerThread);
        // Gives the worker time to reach its wait, so that the quit arrives during the wait and
        // not before it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Only the rows with these stages run a job that counts itself; the idle and lock-step
        // rows leave the count at 0.
        if (c.stage == LoadNothing || c.stage == LoadRaceRequested) {
            EXPECT_EQ(WaitsEntered.load(), 1) << c.name;
        }
        // std::thread::join has no time limit, so it runs in a second thread whose future can be
        // waited on for 5 s.
        auto joined = std::async(std::launch::async, [&worker] { worker.join(); });
        RequestQuit();
        EXPECT_EQ(joined.wait_for(std::chrono::seconds(5)), std::future_status::ready) << c.name;
        // The join must be over before the next row: ResetFlags clears the quit request, and
        // destroying a thread that is still joinable ends the process.
        joined.wait();
    }
    SetLoadingStepOps(nullptr);
    GlWorkPending.store(0);
    MusicVolume = music;
}

namespace {

// Written by the worker and polled by the test thread, hence atomic.
std::atomic<int> StepsTaken{0};
std::atomic<bool> MenuReloaded{false};

void CountedStep() { ++StepsTaken; }
void NoteMenuReload() { MenuReloaded.store(true); }
void NoStartup() {}
void NoRace(int) {}

} // namespace

// In a race the worker waits after each step until the main thread has taken it. The pause
// screen takes no step: leaving the race must end that wait, or the worker would never serve the
// menu reload that quitting the race from the pause screen asks for.
TEST_F(WorkerLoop, LeavingTheRaceEndsTheWaitForTheMainThreadsStep)
{
    const WorkerJobs jobs = {CountedStep, NoStartup, NoRace, NoteMenuReload, NoCar};
    StepsTaken.store(0);
    MenuReloaded.store(false);
    SetWorkerJobs(&jobs);
    CurrentScreen.store(ScreenRace);
    TargetScreen.store(ScreenRace);
    LoadStage.store(LoadMenuReady);
    std::thread worker(RunWorkerThread);
    // One limit of 10 s covers both polling loops, so a stuck worker fails the checks instead of
    // holding the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (StepsTaken.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The step set the worker's toggle to 1 while the main thread's stays 0, so a second step may
    // not start.
    EXPECT_EQ(StepsTaken.load(), 1) << "one step, then the wait for the main thread";

    // The player pauses (both screen ids become the pause screen) and quits the race.
    TargetScreen.store(ScreenPause);
    CurrentScreen.store(ScreenPause);
    LoadStage.store(LoadMenuRequested);
    // Storing to an atomic wakes no sleeping thread by itself, so the wake-up comes after all
    // three stores, when the worker can see the new screen and the request together.
    WakeWaiters();
    while (!MenuReloaded.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read before the quit, which would end the wait as well and hide what had freed the worker.
    const bool reloaded = MenuReloaded.load();
    RequestQuit();
    // Joining ahead of the checks leaves the job table unused by the time it goes out of scope,
    // and makes the values below final.
    worker.join();
    EXPECT_TRUE(reloaded) << "the worker still waits for a step nobody takes";
    EXPECT_EQ(StepsTaken.load(), 1);
    // The toggles still differ, so it was the change of screen that ended the wait.
    EXPECT_EQ(StepToggleMain.load(), 0) << "the main thread never took the step";
    EXPECT_EQ(LoadStage.load(), LoadMenuDone);
}
