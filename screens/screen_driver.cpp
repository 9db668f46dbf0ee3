#include "screens/screen_driver.h"

#include <GL/glew.h>

#include "app/clocks.h"
#include "screens/paint_handshake.h"

std::atomic<int32_t> CurrentScreen{0};
std::atomic<int32_t> TargetScreen{0};
std::atomic<float> ScreenFade{0.0f};
std::atomic<float> MenuLoadTimer{0.0f};
std::atomic<float> LoadingBarAlpha{0.0f};
std::atomic<float> StartupBarAlpha{0.0f};
float MenuClock = 0.0f;
uint8_t ExitRequested = 0;
int32_t SelectedRow = 0;
int32_t SelectedColumn = 0;
float FadeEase = 0.0f;
float ItemHighlight[kItemRows][kItemColumns] = {};
float ItemHighlight2[kItemRows][kItemColumns] = {};
int32_t BindingsEdit[30] = {};

namespace {

// The start-up screen shows while the worker loads the menus; the worker begins once this
// timer has passed 2 s.
void DrawStartupScreen()
{
    const double timer = MenuLoadTimer.load(std::memory_order_relaxed);
    MenuLoadTimer.store(static_cast<float>(timer + 0.01 * FrameTime), std::memory_order_relaxed);
}

} // namespace

void DrawMenuScreens()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (CurrentScreen.load(std::memory_order_relaxed) == ScreenStartup)
        DrawStartupScreen();
    AnswerPaintHandshake();
}
