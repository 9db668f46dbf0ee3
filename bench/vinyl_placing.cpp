// The placing screen's frame while POSITION X is held, with 1, 10 and 45 vinyl layers on the
// shown car, at 854 × 480: every frame moves the layer, so the showroom recomposes the car's
// paint every frame. Run it under a display (xvfb-run on a machine without one); it starts the
// game in a private documents folder, so no player's saves are touched.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "bench/game_in_private_home.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "render/car_paint.h"
#include "screens/navigation.h"
#include "screens/paint_vinyls.h"
#include "screens/screen_driver.h"

#include <GL/glew.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 200;

bool SaveSmallWindow()
{
    ApplyDefaultSettings();
    ScreenWidth = 854;
    ScreenHeight = 480;
    FullscreenSetting = 0;
    return SaveSettings();
}

// Until the worker has loaded the menus (the start-up screen gives way) or the shown car
// (LoadStage back at 1); false after a minute.
bool PassUntil(bool (*done)())
{
    const Clock::time_point start = Clock::now();
    while (!done()) {
        RunMainLoopPass();
        if (Clock::now() - start > std::chrono::seconds(60))
            return false;
    }
    return true;
}

// The shown car with layers of shapes and applications, their pictures loaded as the worker would.
void GiveLayers(int count)
{
    for (int i = 0; i < kVinylLayerCount; ++i) {
        VinylLayer& layer = ActiveCar.VinylLayers[i];
        layer = VinylLayer{};
        if (i >= count)
            continue;
        layer.VinylCode = (1 + i % 3) * 1000 + i % 40;
        layer.PositionX = -300.0f + 13.0f * static_cast<float>(i);
        layer.Scale = layer.StretchX = layer.StretchY = 1.0f;
        layer.Hue = static_cast<float>(i) / 45.0f;
        layer.Brightness = layer.Saturation = 1.0f;
        layer.Material = 0.5f;
    }
    LoadStage.store(LoadNothing);   // the worker reloads the shown car and its pictures
    if (!PassUntil([] { return LoadStage.load() == LoadMenuReady; }))
        std::fprintf(stderr, "the shown car did not load\n");
}

double MillisecondsPerHeldFrame()
{
    SelectedVinylLayer = 0;
    SelectVinylPictureOf(0);
    CurrentScreen.store(ScreenVinylEdit);
    TargetScreen.store(ScreenVinylEdit);
    ScreenFade.store(1.0f);
    SelectedRow = 1;
    Keys[kKeyLeft] = 1;
    for (int i = 0; i < 20; ++i)
        RunMainLoopPass();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        RunMainLoopPass();
        // Until the showroom composes the shown car itself, the composition is counted here.
        if (PaintDirty.load(std::memory_order_acquire))
            ComposeCarPaint(0, ActiveCar);
    }
    glFinish();
    Keys[kKeyLeft] = 0;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames;
}

} // namespace

int main()
{
    const std::string home = StartGameInPrivateHome(SaveSmallWindow);
    if (home.empty())
        return 1;
    if (!PassUntil([] { return CurrentScreen.load() != ScreenStartup && LoadStage.load() == LoadMenuReady; })) {
        std::fprintf(stderr, "the menus did not load\n");
        StopGameInPrivateHome(home);
        return 1;
    }
    std::printf("placing screen, POSITION X held, %d x %d:\n", ScreenWidth, ScreenHeight);
    for (int layers : {1, 10, 45}) {
        GiveLayers(layers);
        const float before = ActiveCar.VinylLayers[0].PositionX;
        const double ms = MillisecondsPerHeldFrame();
        std::printf("  %2d layers  %8.3f ms per frame  (layer 0 moved %.1f)\n", layers, ms,
                    ActiveCar.VinylLayers[0].PositionX - before);
        std::fflush(stdout);
    }
    StopGameInPrivateHome(home);
    return 0;
}
