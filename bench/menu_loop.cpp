// The menu loop's speed: frames per second of whole main-loop passes on the start-up screen,
// then where one frame's time goes (platform callbacks, GL work service, menu drawing, music,
// buffer swap). Run it under a display (xvfb-run on a machine without one); it starts the game
// in a private documents folder, so no player's saves are touched.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/frame.h"
#include "app/main_loop.h"
#include "platform/window.h"
#include "platform/window_messages.h"
#include "app/window_procedure.h"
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

} // namespace

int main()
{
    const std::string home = StartGameInPrivateHome();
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

    StopGameInPrivateHome(home);
    return 0;
}
