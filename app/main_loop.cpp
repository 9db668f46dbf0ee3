#include "app/main_loop.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "app/command_line.h"
#include "app/trace.h"
#include "audio/car_sounds.h"
#include "audio/interface_sounds.h"
#include "app/frame.h"
#include "app/frame_pacing.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/money.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "input/binding_capture.h"
#include "input/driving_controls.h"
#include "input/force_feedback.h"
#include "input/input_device.h"
#include "input/menu_navigation.h"
#include "input/photo_camera.h"
#include "online/platform/platform_objects.h"
#include "platform/window.h"
#include "platform/window_messages.h"
#include "race/race_records.h"
#include "race/test_lift.h"
#include "screens/screen_driver.h"

std::atomic<uint8_t> QuitRequested{0};

namespace {

int ExitCode = 0;
FrameFunction Frame = RunFrame;

// The keys whose release frees the latch.
constexpr uint8_t kLatchKeys[] = {
    VkReturn, VkEscape, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0x70, 0x71, 0x72, 0x73, 0x74,
    VkLeft, VkRight, VkUp, VkDown, VkSpace, 'C', 'F', 'I', 'J', 'K', 'L', 'O', 'P', 'Q', 'R', 'T', 'U', 'X', 'Y', 'Z',
};

// One window message, or the quit message once nothing else waits. True when a message was
// taken: the pass ends there.
// A message that would undo what the last frame has not yet seen is held back until a frame has
// run (and the messages behind it with it): a character while the last one still waits, the
// release of a key pressed since the last frame, and a press after a release the last frame has
// not seen. Every press and every release is then seen by a frame of its own, so quick taps
// within one slow frame act as held keys do: the latch and the list rows' repeat clock are reset
// between two presses.
std::optional<WindowMessage> HeldMessage;
bool PressedSinceFrame[256] = {};
bool ReleasedSinceFrame = false;

bool MustWaitForFrame(const WindowMessage& message)
{
    return (message.Kind == WindowMessageKind::Char && CharTyped) ||
           (message.Kind == WindowMessageKind::KeyUp && PressedSinceFrame[message.VirtualKey]) ||
           (message.Kind == WindowMessageKind::KeyDown && ReleasedSinceFrame);
}

void TakeMessage(const WindowMessage& message)
{
    if (message.Kind == WindowMessageKind::KeyDown)
        PressedSinceFrame[message.VirtualKey] = true;
    if (message.Kind == WindowMessageKind::KeyUp)
        ReleasedSinceFrame = true;
    WndProc(message);
}

bool TakeWindowMessage()
{
    if (HeldMessage && !MustWaitForFrame(*HeldMessage)) {
        TakeMessage(*HeldMessage);
        HeldMessage.reset();
        return true;
    }
    WindowMessage message;
    if (!HeldMessage && PlatformNextWindowMessage(&message)) {
        if (MustWaitForFrame(message)) {
            HeldMessage = message;
            return false;
        }
        TakeMessage(message);
        return true;
    }
    if (!QuitMessagePosted)
        return false;
    QuitMessagePosted = false;
    ExitCode = QuitMessageCode;
    RequestQuit();
    return true;
}

bool KeyActs(uint8_t vk)
{
    return Keys[vk] && !KeyLatch;
}

bool RaceRunsUnpaused()
{
    const int32_t current = CurrentScreen.load(std::memory_order_acquire);
    return current == ScreenRace && TargetScreen.load(std::memory_order_acquire) == current &&
           !CurrentSession.RaceFinished.load(std::memory_order_acquire) &&
           !ChatInputActive.load(std::memory_order_acquire);
}

// The pause screen comes at once, without a fade-out.
void CheckPause()
{
    if (!(KeyActs(VkEscape) || PauseRequest.load(std::memory_order_acquire)) || !RaceRunsUnpaused())
        return;
    KeyLatch = 1;
    PauseRequest.store(0, std::memory_order_release);
    PauseCarSounds();
    if (SoundVolume > 0.0f)
        UiSoundMoney.Play();
    PhotoMode.store(0, std::memory_order_relaxed);
    TargetScreen.store(ScreenPause, std::memory_order_release);
    CurrentScreen.store(ScreenPause, std::memory_order_release);
    ScreenFade.store(0.0f, std::memory_order_relaxed);
    TraceLine("paused");
}

// On a test track, L held lifts the player's car in every pass (no latch); the step that
// simulates the car applies it.
void CheckTestLift()
{
    if (TestTrack && Keys['L'])
        RequestTestLift();
}

void ToggleDebugOverlay()
{
    if (!KeyActs(VkF1))
        return;
    ShowDebugInfo = !ShowDebugInfo;
    KeyLatch = 1;
}

void StoreRating()
{
    StatTable[0].IntValue = GetMaskedInt(&PlayerProfile.ProfileScore);
    if (SteamStats)
        SteamStats->StoreStats();
}

// Test-track keys, shown with the debug overlay outside a race: score and money up and down.
void RunTestKeys()
{
    if (!TestTrack || !ShowDebugInfo || TargetScreen.load(std::memory_order_acquire) == ScreenRace)
        return;
    MaskedInt& score = PlayerProfile.ProfileScore;
    MaskedInt& money = PlayerProfile.Money;
    if (KeyActs('1')) {
        if (GetMaskedInt(&score) > 0)
            SetMaskedInt(&score, GetMaskedInt(&score) - 1);
        StoreRating();
        KeyLatch = 1;
    }
    if (KeyActs('2')) {
        SetMaskedInt(&score, GetMaskedInt(&score) + 3);
        StoreRating();
        KeyLatch = 1;
    }
    if (KeyActs('9')) {
        const uint32_t dollars = GetMaskedInt2(&money);
        SetMaskedInt2(&money, dollars > 100000u ? static_cast<int32_t>(dollars - 100000u) : 0);
        KeyLatch = 1;
    }
    if (KeyActs('0')) {
        AddMoney(&money, 100000u);
        KeyLatch = 1;
    }
}

void ReleaseLatch()
{
    for (uint8_t vk : kLatchKeys)
        if (Keys[vk])
            return;
    KeyLatch = 0;
}

} // namespace

void SetFrameFunction(FrameFunction frame)
{
    Frame = frame ? frame : RunFrame;
}

void RunMainLoopPass()
{
    if (TakeWindowMessage())
        return;
    Frame();
    TraceScreenChanges();
    // A frame has run after a key's release, and the frame that saw its press has told what it
    // did: a test can press its next key.
    if (ReleasedSinceFrame)
        TraceLine("keys seen");
    if (ExitRequested)
        RequestQuit();
    else
        PlatformSwapBuffers();
    PaceFrame();
    CharTyped = 0;
    std::fill(std::begin(PressedSinceFrame), std::end(PressedSinceFrame), false);
    ReleasedSinceFrame = false;
    CheckPause();
    RunBindingCapture();
    CheckTestLift();
    ToggleDebugOverlay();
    RunTestKeys();
    ReleaseLatch();
    PollInputDevices();
    UpdateForceFeedback();
    if (CurrentScreen.load(std::memory_order_acquire) != ScreenRace)
        UpdateMenuNavigation();
}

int RunMainLoop()
{
    ExitCode = 0;
    while (!QuitRequested.load(std::memory_order_acquire))
        RunMainLoopPass();
    return ExitCode;
}
