#include "app/frame.h"

#include <GL/glew.h>
#include <chrono>
#include <cstdio>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "app/gl_work_service.h"
#include "app/music.h"
#include "app/platform_identity.h"
#include "app/worker_thread.h"
#include "career/settings_file.h"
#include "input/motion_telemetry.h"
#include "online/web/web_client.h"
#include "race/debug_values.h"
#include "render/text_printing.h"
#include "platform/steam/steam_api.h"
#include "platform/window_messages.h"
#include "screens/screen_driver.h"

uint8_t ShowDebugInfo = 0;

namespace {

constexpr std::chrono::milliseconds kCloseLookPeriod{50};

bool RaceShown()
{
    return CurrentScreen.load(std::memory_order_acquire) == ScreenRace;
}

template <class... Values>
void SetLine(DebugOverlayLine& line, float x, float y, const char* format, Values... values)
{
    line.X = x;
    line.Y = y;
    std::snprintf(line.Text, sizeof line.Text, format, values...);
}

bool RaceStepWaiting()
{
    return StepToggleWorker.load(std::memory_order_acquire) != StepToggleMain.load(std::memory_order_acquire);
}

bool WaitForRaceStep()
{
    // No window message is taken while the frame waits, so a wait longer than a step should take
    // looks now and then for the player closing the window (or a termination signal) itself:
    // a step that never comes must not keep the game from ending.
    auto nextLook = std::chrono::steady_clock::now() + kCloseLookPeriod;
    return SpinWaitUntil([&nextLook] {
        if (RaceStepWaiting())
            return true;
        if (std::chrono::steady_clock::now() >= nextLook) {
            nextLook += kCloseLookPeriod;
            if (PlatformCloseWaiting())
                RequestQuit();
        }
        return false;
    });
}

} // namespace

void ServeFrameGlWork()
{
    if (GlWorkPending.load(std::memory_order_acquire))
        ServeGlWork();
}

void RunPlatformCallbacks()
{
    ServeWebHandOver();   // the web client's answers reach the career here, beside the platform's
    if (SteamEnabled)
        SteamAPI_RunCallbacks();
}

// The main thread's half of the lock-step: the worker has finished the step once the toggles
// differ; the snapshot takes its results and lets the worker start the next one.
void RunRaceFrame()
{
    if (RaceShown() && WaitForRaceStep())
        SnapshotPreviousFrame();
}

void RunMenuFrame()
{
    if (RaceShown())
        return;
    UpdateFrameTiming(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    DrawMenuScreens();
}

void RunFrameMusic()
{
    if (MusicVolume > 0.0f)
        RunMusicStateMachine();
}

void FormatDebugOverlay(DebugOverlayLine lines[kDebugOverlayLines])
{
    const TelemetryPacket& t = TelemetryDatagram;
    SetLine(lines[0], OrthoRight - 120.0f, OrthoTop - 60.0f, "FPS:%1i", static_cast<int>(FramesPerSecond));
    SetLine(lines[1], -100.0f, 0.0f, "PPP0=%1.2f", static_cast<double>(DebugValues[0]));
    SetLine(lines[2], -100.0f, -20.0f, "PPP1=%1.2f", static_cast<double>(DebugValues[1]));
    SetLine(lines[3], -100.0f, -40.0f, "PPP2=%1.2f", static_cast<double>(DebugValues[2]));
    SetLine(lines[4], -300.0f, 0.0f, "pitch=%1.3f", static_cast<double>(t.Pitch));
    SetLine(lines[5], -300.0f, -20.0f, "roll=%1.3f", static_cast<double>(t.Roll));
    SetLine(lines[6], -300.0f, -40.0f, "headings=%1.3f", static_cast<double>(t.Heading));
    SetLine(lines[7], -300.0f, -80.0f, "acc_longitude=%1.3f", static_cast<double>(t.LongitudinalAcceleration));
    SetLine(lines[8], -300.0f, -100.0f, "acc_latitude=%1.3f", static_cast<double>(t.LateralAcceleration));
    SetLine(lines[9], -300.0f, -120.0f, "acc_vertical=%1.3f", static_cast<double>(t.VerticalAcceleration));
}

void DrawDebugOverlay()
{
    if (ShowDebugInfo != 1)
        return;
    DebugOverlayLine lines[kDebugOverlayLines];
    FormatDebugOverlay(lines);
    for (const DebugOverlayLine& line : lines)
        PrintDebugText(line.X, line.Y, 0.0f, 0, "%s", line.Text);
}

bool RunFrame()
{
    ServeFrameGlWork();
    RunPlatformCallbacks();
    RunRaceFrame();
    RunMenuFrame();
    RunFrameMusic();
    DrawDebugOverlay();
    glEnable(GL_DEPTH_TEST);   // the debug printer leaves it off
    return true;
}
