// The garage family's frame times at 854 × 480: the garage (70), the front wheel picker with its
// 40 cards (58) and the tuning screen (61), whole menu frames finished by the GL; then one
// wheel-set reload of the shown car by the worker (LoadStage 0 → 1) on the default content.
// Run it under a display (xvfb-run on a machine without one); it starts the game in a private
// documents folder.
#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "app/worker_thread.h"
#include "bench/game_in_private_home.h"
#include "career/car_record.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "screens/screen_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 200;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Main-loop passes until the worker has loaded the menus (at most a minute).
bool WaitForMenus()
{
    const Clock::time_point start = Clock::now();
    while (MillisecondsSince(start) < 60000.0) {
        RunMainLoopPass();
        const int32_t shown = CurrentScreen.load();
        if ((shown == ScreenProfile || shown == ScreenMainMenu) && LoadStage.load() == LoadMenuReady)
            return true;
    }
    return false;
}

// Passes until the shown car has loaded; milliseconds taken, or −1 after ten seconds.
double WaitForShownCar()
{
    const Clock::time_point start = Clock::now();
    while (LoadStage.load() != LoadMenuReady) {
        if (MillisecondsSince(start) > 10000.0)
            return -1.0;
        RunMainLoopPass();
    }
    return MillisecondsSince(start);
}

double TimeScreen(int32_t screen)
{
    CurrentScreen.store(screen);
    TargetScreen.store(screen);
    ScreenFade.store(1.0f);
    EntrySelectPending = 0;
    SetMaskedInt(&ListPosition, 0);
    for (int i = 0; i < 20; ++i)
        RunMainLoopPass();
    WaitForShownCar();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        DrawMenuScreens();
        glFinish();
    }
    return MillisecondsSince(start) / kFrames;
}

}  // namespace

int main()
{
    const std::string home = StartGameInPrivateHome(SaveLightSettings);
    if (home.empty())
        return 1;
    if (!WaitForMenus()) {
        std::fprintf(stderr, "the menus did not load within a minute\n");
        StopGameInPrivateHome(home);
        return 1;
    }
    std::printf("menu frames at %d x %d, finished by the GL:\n", ScreenWidth, ScreenHeight);
    std::printf("  garage (70)                    %8.3f ms\n", TimeScreen(ScreenGarage));
    std::printf("  front wheels, 40 cards (58)    %8.3f ms\n", TimeScreen(58));
    std::printf("  tuning (61)                    %8.3f ms\n", TimeScreen(ScreenTuning));

    CurrentScreen.store(ScreenMainMenu);
    TargetScreen.store(ScreenMainMenu);
    const int32_t wheels = GetMaskedInt(&ActiveCar.PartLevels[FrontWheels]);
    SetMaskedInt(&ActiveCar.PartLevels[FrontWheels], wheels == 0 ? 1 : 0);
    RunMainLoopPass();   // the showroom sees the new wheel set and asks for the reload
    std::printf("one wheel-set reload (LoadStage 0 -> 1): %.1f ms\n", WaitForShownCar());
    StopGameInPrivateHome(home);
    return 0;
}
