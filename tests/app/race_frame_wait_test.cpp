// The main thread's wait for the worker's race step: a step that never comes must not hold the
// game, whether it is ended by a quit, by the window's close or by a termination signal.
#include <SDL.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include "app/frame.h"
#include "app/main_loop.h"
#include "app/worker_thread.h"
#include "platform/platform.h"
#include "screens/screen_driver.h"
#include <gtest/gtest.h>

namespace {

bool SignalEndsTheGame()
{
    struct sigaction now = {};
    sigaction(SIGTERM, nullptr, &now);
    return now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
}

class RaceFrameWait : public ::testing::Test {
protected:
    // Signals arrive as the window's close, as in the game.
    static void SetUpTestSuite() { ASSERT_TRUE(PlatformStart(true)); }
    static void TearDownTestSuite() { PlatformStop(); }
    void SetUp() override
    {
        QuitRequested.store(0);
        StepToggleWorker.store(0);
        StepToggleMain.store(0);   // equal: the step is still to come, and nobody computes it
        TargetScreen.store(ScreenRace);
        CurrentScreen.store(ScreenRace);
    }
    void TearDown() override
    {
        SDL_FlushEvent(SDL_QUIT);
        QuitRequested.store(0);
        TargetScreen.store(ScreenStartup);
        CurrentScreen.store(ScreenStartup);
    }
    // Runs the race frame with ending started from another thread; true when the frame gave up
    // by itself within a few seconds (else the test's own quit frees it).
    static bool FrameGivesUpOn(const std::function<void()>& end)
    {
        std::atomic<bool> returned{false}, freed{false};
        std::thread ender([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            end();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!returned.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!returned.load()) {
                freed.store(true);
                RequestQuit();
            }
        });
        RunRaceFrame();
        returned.store(true);
        ender.join();
        return !freed.load();
    }
};

} // namespace

TEST_F(RaceFrameWait, AStepThatNeverComesGivesWayToTheGamesEnd)
{
    const struct {
        const char* Name;
        std::function<void()> End;
    } cases[] = {
        {"a quit", [] { RequestQuit(); }},
        {"the window's close", [] {
             SDL_Event close = {};
             close.type = SDL_QUIT;   // what closing the game's only window posts
             SDL_PushEvent(&close);
         }},
        {"a termination signal", [] { kill(getpid(), SIGTERM); }},
    };
    for (const auto& c : cases) {
        SetUp();
        // Only where the platform was started here first (as under ctest, one test a process).
        if (std::string(c.Name) == "a termination signal" && !SignalEndsTheGame()) {
            std::fprintf(stderr, "no termination signal handler in this process: %s left out\n", c.Name);
            continue;
        }
        EXPECT_TRUE(FrameGivesUpOn(c.End)) << c.Name;
        EXPECT_EQ(QuitRequested.load(), 1) << c.Name << ": the game ends";
        EXPECT_EQ(StepToggleMain.load(), 0) << c.Name << ": no frame was taken";
        TearDown();
    }
}
