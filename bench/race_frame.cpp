// A practice race's frame and load, in the game itself: the main-menu frame, the race load of
// track 0, and the race frame on track 0 split into the frame snapshot (the step's copies), the
// race view and the HUD, each finished by the GL. Without arguments it measures at the
// end-to-end settings (windowed 854 x 480, no shadows, no multisampling, low-quality effects)
// and again at 1280 x 720 with the same settings, each in a process of its own; with a width
// and a height, at that size only, and with a third number, that many timed race frames (after
// a fifth as many, at least one, untimed). Run it under a display (xvfb-run on a machine without one)
// from the folder that holds base/; it starts the game in a private documents folder.
#include <GL/glew.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/clocks.h"
#include "app/frame.h"
#include "app/frame_snapshot.h"
#include "app/main_loop.h"
#include "app/worker_thread.h"
#include "bench/game_in_private_home.h"
#include "career/car_record.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "platform/window.h"
#include "race/race_records.h"
#include "screens/competitions.h"
#include "screens/screen_driver.h"
#include "ui/hud.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMenuFrames = 200;
int RaceFrames = 40;
int WarmUpFrames = 5;
constexpr double kLoadLimitSeconds = 300.0;

int Width = 854, Height = 480;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool SaveBenchSettings()
{
    ApplyLightSettings(Width, Height);
    return SaveSettings();
}

// Main-loop passes until the menus have loaded (the start-up screen has handed over).
bool ReachMenus()
{
    const Clock::time_point start = Clock::now();
    while (MillisecondsSince(start) < kLoadLimitSeconds * 1000.0) {
        RunMainLoopPass();
        const int32_t screen = CurrentScreen.load();
        if ((screen == ScreenProfile || screen == ScreenMainMenu) && LoadStage.load() == LoadMenuReady)
            return true;
    }
    return false;
}

void TimeMainMenu()
{
    if (IsEmptyCarSlot(PlayerProfile.GarageCars[PlayerProfile.CurrentCar]))
        ResetProfile();
    std::snprintf(PlayerProfile.PlayerNickname, sizeof PlayerProfile.PlayerNickname, "%s", "BENCH");
    CurrentScreen.store(ScreenMainMenu);
    TargetScreen.store(ScreenMainMenu);
    for (int i = 0; i < 30; ++i)
        RunMainLoopPass();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kMenuFrames; ++i) {
        RunMainLoopPass();
        glFinish();
    }
    std::printf("  main-menu frame (whole pass)  %8.3f ms\n", MillisecondsSince(start) / kMenuFrames);
}

bool TimeRaceLoad()
{
    SetUpOfflinePractice(0);
    TargetScreen.store(ScreenRaceLoading);
    CurrentScreen.store(ScreenRaceLoading);
    ScreenFade.store(1.0f);
    LoadStage.store(LoadRaceRequested);
    WakeWaiters();
    const Clock::time_point start = Clock::now();
    while (CurrentScreen.load() != ScreenRace) {
        RunMainLoopPass();
        if (MillisecondsSince(start) > kLoadLimitSeconds * 1000.0) {
            std::fprintf(stderr, "the race did not load within %.0f s\n", kLoadLimitSeconds);
            return false;
        }
    }
    std::printf("  race load, track 0            %8.3f s\n", MillisecondsSince(start) / 1000.0);
    return true;
}

bool WorkerStepDone()
{
    return StepToggleWorker.load(std::memory_order_acquire) != StepToggleMain.load(std::memory_order_acquire);
}

// The race frame as RunRaceFrame runs it, with the HUD drawn once more on its own to tell its
// share of the race view.
void TimeRaceFrames()
{
    double snapshot = 0.0, view = 0.0, hud = 0.0;
    int frames = 0;
    for (int i = 0; i < RaceFrames + WarmUpFrames; ++i) {
        if (!SpinWaitUntil(WorkerStepDone))
            break;
        Clock::time_point start = Clock::now();
        CopyStepResults();
        const double copy = MillisecondsSince(start);
        start = Clock::now();
        DrawSnapshotFrame();
        glFinish();
        const double draw = MillisecondsSince(start);
        start = Clock::now();
        DrawHud();
        glFinish();
        const double overlay = MillisecondsSince(start);
        PlatformSwapBuffers();
        if (i < WarmUpFrames)
            continue;   // the first frames upload what the load left
        snapshot += copy;
        view += draw - overlay;
        hud += overlay;
        ++frames;
    }
    if (frames == 0)
        return;
    std::printf("  race frame, track 0           %8.3f ms\n", (snapshot + view + hud) / frames);
    std::printf("    snapshot                    %8.3f ms\n", snapshot / frames);
    std::printf("    race view without the HUD   %8.3f ms\n", view / frames);
    std::printf("    HUD                         %8.3f ms\n", hud / frames);
}

int MeasureAtSize()
{
    const std::string home = StartGameInPrivateHome(SaveBenchSettings);
    if (home.empty())
        return 1;
    std::printf("at %d x %d (no shadows, no multisampling, low-quality effects):\n", ScreenWidth, ScreenHeight);
    int result = 1;
    std::fprintf(stderr, "waiting for the menus\n");
    if (ReachMenus()) {
        TimeMainMenu();
        std::fprintf(stderr, "loading the race\n");
        if (TimeRaceLoad()) {
            TimeRaceFrames();
            result = 0;
        }
    } else {
        std::fprintf(stderr, "the menus did not load\n");
    }
    std::fflush(stdout);
    RequestQuit();
    StopGameInPrivateHome(home);
    return result;
}

int MeasureInChild(const char* self, int width, int height)
{
    const pid_t child = fork();
    if (child == 0) {
        const std::string w = std::to_string(width), h = std::to_string(height);
        execl(self, self, w.c_str(), h.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 3 || argc == 4) {
        Width = std::atoi(argv[1]);
        Height = std::atoi(argv[2]);
        if (argc == 4) {
            RaceFrames = std::atoi(argv[3]);
            WarmUpFrames = std::max(RaceFrames / 5, 1);
        }
        if (Width <= 0 || Height <= 0 || RaceFrames <= 0) {
            std::fprintf(stderr, "usage: bench_race_frame [width height [race frames]]\n");
            return 1;
        }
        return MeasureAtSize();
    }
    const int small = MeasureInChild("/proc/self/exe", 854, 480);
    const int large = MeasureInChild("/proc/self/exe", 1280, 720);
    return small != 0 || large != 0;
}
