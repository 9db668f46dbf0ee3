// The menu loop's speed: frames per second of whole main-loop passes on the start-up screen,
// then where one frame's time goes (platform callbacks, GL work service, menu drawing, music,
// buffer swap), then the widgets of about the busiest screen (40 cards and 30 rows) in high and
// low quality, and the main menu's frame by its parts; last the showroom scene alone at 854 x 480
// and 1280 x 720 with and without multisampling, in high and low quality. Run it under a display
// (xvfb-run on a machine without one); it starts the game in a private documents folder, so no
// player's saves are touched.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/frame.h"
#include "app/main_loop.h"
#include "platform/window.h"
#include "platform/window_messages.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "render/garage_scene.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"

#include <GL/glew.h>
#include "bench/game_in_private_home.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpPasses = 50;
constexpr int kPasses = 1000;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Part {
    const char* Name;
    void (*Run)();
    double Total = 0.0;
};

void TakeMessages()
{
    WindowMessage message;
    while (PlatformNextWindowMessage(&message))
        WndProc(message);
}

constexpr int kWidgetFrames = 200;

void LoadWidgetTexturesMissing()
{
    for (int texture : {11, 13, 19, 23, 43, 60}) {
        char path[40];
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", texture);
        if (BaseTextures[texture].GlName == 0)
            BaseTextures[texture].Load(path, 0, true);
    }
}

void DrawBusiestScreen()
{
    for (int card = 0; card < 40; ++card) {
        const float x = -350.0f + 100.0f * (card % 8), y = 160.0f - 80.0f * (card / 8);
        const int picture = card % 4 == 0 ? -1 : card % 4 == 1 ? 2 * (card % 5) : card % 4 == 2 ? 100 + card % 15 : -103;
        DrawPictureCard(x, y, 98, 78, "", "", "TITLE", "caption", card == 9 ? 1.0f : 0.0f, picture);
    }
    for (int row = 0; row < 30; ++row) {
        if (row % 3 == 2)
            DrawSliderRow(-200.0f + 400.0f * (row / 15), 100.0f, 370, 15, -15.0f * (row % 15), "", "", "VOLUME", "75",
                          row == 4 ? 1.0f : 0.0f, 0.0f, 0.75f);
        else
            DrawOptionRow(-200.0f + 400.0f * (row / 15), 100.0f, 370, 15, -15.0f * (row % 15), "", "", "SHADOWS",
                          "HIGH", row == 4 ? 1.0f : 0.0f, 0.0f);
    }
}

// Milliseconds per frame of the busiest screen's widgets, the GL finished each frame.
double TimeBusiestScreen(int lowQuality)
{
    LowQualityEffects = lowQuality;
    FadeEase = 1.0f;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawBusiestScreen();
    glFinish();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kWidgetFrames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        DrawBusiestScreen();
        glFinish();
    }
    const double ms = MillisecondsSince(start) / kWidgetFrames;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    return ms;
}

// The main menu's frame, split into its groups of steps, each finished by the GL.
void TimeMainMenu()
{
    for (int texture = kFirstSceneTexture; texture < kBaseTextureCount; ++texture) {
        char path[40];
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", texture);
        if (BaseTextures[texture].GlName == 0)
            BaseTextures[texture].Load(path, 0, true);
    }
    std::strcpy(PlayerProfile.PlayerNickname, "BENCH");
    CurrentScreen.store(ScreenMainMenu);
    TargetScreen.store(ScreenMainMenu);
    ScreenFade.store(1.0f);
    Part groups[] = {
        {"showroom", [] { RunShowroomStep(); }},
        {"3D pass", [] { BeginMenu3DPassStep(); DrawMenu3DBlocksStep(); EndMenu3DPassStep(); }},
        {"2D blocks", [] { DrawScreenBlocksStep(); }},
        {"overlay", [] { DrawCommonOverlayStep(); }},
    };
    for (int frame = 0; frame < kWidgetFrames; ++frame) {
        LoadStage.store(LoadMenuReady);   // no worker reloads the shown car here
        RunScreenEntryStep();
        RunFadeStep();
        RunHighlightStep();
        RunEaseStep();
        RunBlackoutStep();
        DrawShowroomImageStep();
        for (Part& group : groups) {
            const Clock::time_point start = Clock::now();
            group.Run();
            glFinish();
            group.Total += MillisecondsSince(start);
        }
        FinishMenuFrameStep();
    }
    double frame = 0.0;
    for (const Part& group : groups)
        frame += group.Total;
    std::printf("main menu at %d x %d, %.3f ms per frame:\n", ScreenWidth, ScreenHeight, frame / kWidgetFrames);
    for (const Part& group : groups)
        std::printf("  %-20s %8.4f ms\n", group.Name, group.Total / kWidgetFrames);
}

int RequestedWidth = 0, RequestedHeight = 0, RequestedSamples = -1;

bool SaveRequestedWindow()
{
    if (RequestedWidth == 0)
        return true;
    ApplyDefaultSettings();
    ScreenWidth = RequestedWidth;
    ScreenHeight = RequestedHeight;
    FullscreenSetting = 0;
    if (RequestedSamples >= 0)
        MsaaSamples = RequestedSamples;
    return SaveSettings();
}

constexpr int kGarageFrames = 30;

// Milliseconds per DrawGarageScene on the main menu once the menus have loaded, the GL finished
// each frame; the paint is composed before the timing starts.
double TimeGarageScene(int lowQuality)
{
    LowQualityEffects = lowQuality;
    CurrentScreen.store(ScreenMainMenu);
    TargetScreen.store(ScreenMainMenu);
    DrawGarageScene();
    glFinish();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kGarageFrames; ++frame) {
        DrawGarageScene();
        glFinish();
    }
    return MillisecondsSince(start) / kGarageFrames;
}

int RunGarageFigures()
{
    const std::string home = StartGameInPrivateHome(SaveRequestedWindow);
    if (home.empty())
        return 1;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(120);
    while (LoadStage.load(std::memory_order_acquire) != LoadMenuReady && Clock::now() < end)
        RunMainLoopPass();
    const int savedQuality = LowQualityEffects;
    const double high = TimeGarageScene(0), low = TimeGarageScene(1);
    LowQualityEffects = savedQuality;
    std::printf("DrawGarageScene at %d x %d, %d samples: %.1f ms in high quality, %.1f ms in low quality\n",
                ScreenWidth, ScreenHeight, MsaaSamples, high, low);
    StopGameInPrivateHome(home);
    return 0;
}

// The showroom at both sizes, without and with multisampling, each in a process of its own
// (the targets are made at start-up).
void PrintGarageFigures(const char* program)
{
    for (const char* size : {"854 480", "1280 720"})
        for (const char* samples : {"0", "4"}) {
            const std::string command = std::string("'") + program + "' " + size + " " + samples + " garage";
            [[maybe_unused]] const int result = std::system(command.c_str());
        }
}

} // namespace

// With a width and a height as arguments the game starts windowed at that size; with a sample
// count and "garage" after them only the showroom is timed.
int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[4], "garage") == 0) {
        RequestedWidth = std::atoi(argv[1]);
        RequestedHeight = std::atoi(argv[2]);
        RequestedSamples = std::atoi(argv[3]);
        return RunGarageFigures();
    }
    if (argc == 3) {
        RequestedWidth = std::atoi(argv[1]);
        RequestedHeight = std::atoi(argv[2]);
        if (RequestedWidth <= 0 || RequestedHeight <= 0) {
            std::fprintf(stderr, "usage: bench_menu_loop [width height]\n");
            return 1;
        }
    }
    const std::string home = StartGameInPrivateHome(SaveRequestedWindow);
    if (home.empty())
        return 1;
    for (int i = 0; i < kWarmUpPasses; ++i)
        RunMainLoopPass();

    const Clock::time_point loopStart = Clock::now();
    for (int i = 0; i < kPasses; ++i)
        RunMainLoopPass();
    const double loopMs = MillisecondsSince(loopStart);

    Part parts[] = {
        {"platform callbacks", RunPlatformCallbacks},
        {"GL work service", ServeFrameGlWork},
        {"menu drawing", RunMenuFrame},
        {"music", RunFrameMusic},
        {"buffer swap", PlatformSwapBuffers},
    };
    for (int i = 0; i < kPasses; ++i) {
        TakeMessages();
        for (Part& part : parts) {
            const Clock::time_point start = Clock::now();
            part.Run();
            part.Total += MillisecondsSince(start);
        }
    }

    std::printf("menu loop: %d passes in %.1f ms, %.1f frames per second\n", kPasses, loopMs,
                kPasses * 1000.0 / loopMs);
    double frame = 0.0;
    for (const Part& part : parts)
        frame += part.Total;
    std::printf("one frame, %.3f ms on average:\n", frame / kPasses);
    for (const Part& part : parts)
        std::printf("  %-20s %8.4f ms  %5.1f %%\n", part.Name, part.Total / kPasses, 100.0 * part.Total / frame);

    LoadWidgetTexturesMissing();
    const int savedQuality = LowQualityEffects;
    const double high = TimeBusiestScreen(0), low = TimeBusiestScreen(1);
    LowQualityEffects = savedQuality;
    TimeMainMenu();
    std::printf("40 cards and 30 rows at %d x %d: %.3f ms per frame in high quality, %.3f ms in low quality\n",
                ScreenWidth, ScreenHeight, high, low);

    StopGameInPrivateHome(home);
    PrintGarageFigures(argv[0]);
    return 0;
}
