// The frame time of the two busiest options pages, the controls (26 rows in two columns) and
// the controller options (19 rows, 14 of them sliders), at 854 × 480: whole menu frames, the GL
// finished each frame. Run it under a display (xvfb-run on a machine without one); it starts the
// game in a private documents folder.
#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/main_loop.h"
#include "app/worker_thread.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "screens/screen_driver.h"
#include "bench/game_in_private_home.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 20;
constexpr int kFrames = 200;

void LoadMenuTextures()
{
    for (int texture = kFirstSceneTexture; texture < kBaseTextureCount; ++texture) {
        char path[40];
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", texture);
        if (BaseTextures[texture].GlName == 0)
            BaseTextures[texture].Load(path, 0, true);
    }
}

double MillisecondsPerFrame(int32_t screen)
{
    CurrentScreen.store(screen);
    TargetScreen.store(screen);
    ScreenFade.store(1.0f);
    for (int i = 0; i < 30; ++i)
        BindingsEdit[i] = Bindings[i];
    Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kWarmUpFrames + kFrames; ++frame) {
        if (frame == kWarmUpFrames)
            start = Clock::now();
        LoadStage.store(LoadMenuReady);   // no worker reloads the shown car here
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawMenuScreens();
        glFinish();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kFrames;
}

} // namespace

int main()
{
    const std::string home = StartGameInPrivateHome(SaveLightSettings);
    if (home.empty())
        return 1;
    LoadMenuTextures();
    std::strcpy(PlayerProfile.PlayerNickname, "BENCH");
    const double controls = MillisecondsPerFrame(ScreenControls);
    const double controller = MillisecondsPerFrame(ScreenControllerOptions);
    std::printf("options pages at %d x %d, whole menu frames:\n", ScreenWidth, ScreenHeight);
    std::printf("  controls (6)            %8.3f ms per frame\n", controls);
    std::printf("  controller options (8)  %8.3f ms per frame\n", controller);
    StopGameInPrivateHome(home);
    return 0;
}
