// The devices over a real window under the X server: focus, real key events and SDL's
// virtual controllers through the whole path to the driving controls.
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/main_loop.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/settings_file.h"
#include "input/binding_capture.h"
#include "input/control_codes.h"
#include "input/driving_controls.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "platform/window_messages.h"
#include "screens/controls_settings.h"
#include "screens/screen_driver.h"
#include "tests/support/input_fixture.h"

namespace {
// Asks again on every poll: without a window manager the request is lost when it comes before
// the X server has mapped the window.
bool WaitForFocus(SDL_Window* window, bool focused, SDL_Window* claimant)
{
    for (int i = 0; i < 300; ++i) {
        SDL_RaiseWindow(claimant);
        SDL_SetWindowInputFocus(claimant);
        SDL_PumpEvents();
        if (((SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0) == focused)
            return true;
        SDL_Delay(10);
    }
    return false;
}

constexpr int kScanA = 0x1E;

// A press and release of the key, both waiting for the window.
void Tap(SDL_Scancode key)
{
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event = {};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.windowID = SDL_GetWindowID(PlatformWindow());
        event.key.keysym.scancode = key;
        event.key.keysym.sym = SDL_GetKeyFromScancode(key);
        SDL_PushEvent(&event);
    }
}

// The window procedure's part: key messages into Keys.
void TakeWindowMessages()
{
    WindowMessage message;
    while (PlatformNextWindowMessage(&message)) {
        if (message.Kind == WindowMessageKind::KeyDown)
            Keys[message.VirtualKey] = 1;
        else if (message.Kind == WindowMessageKind::KeyUp)
            Keys[message.VirtualKey] = 0;
    }
}
} // namespace

class DeviceWindow : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        ReleaseInputDevices();
        ASSERT_TRUE(PlatformStart());
        const WindowRequest request = {"input test", 320, 240, 32, false, false};
        ASSERT_EQ(PlatformOpenWindow(request), WindowOpenResult::Ok) << "run the tests under a display";
        ASSERT_TRUE(WaitForFocus(PlatformWindow(), true, PlatformWindow()));
    }
    void TearDown() override
    {
        InputTest::TearDown();
        PlatformCloseWindow();
    }

    // Passes of the main loop: messages, then the devices.
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i) {
            TakeWindowMessages();
            PollInputDevices();
        }
    }
};

using KeyboardEventsGl = DeviceWindow;
using DeviceFocusGl = DeviceWindow;
using VirtualControllerGl = DeviceWindow;

TEST_F(KeyboardEventsGl, RealKeysReachKeysAndTheScanCodeState)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed";
    CreateInputDevices();
    InputDevice& keyboard = *InputDevices[kKeyboardSlot];
    ASSERT_EQ(std::system("xdotool keydown Right"), 0);
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i) {
        SDL_Delay(10);
        Passes(1);
        seen = Keys[VkRight] == 1 && keyboard.KeyState[0xCD] == kControlDown;
    }
    EXPECT_TRUE(seen);
    ASSERT_EQ(std::system("xdotool keyup Right"), 0);
    for (int i = 0; i < 100 && (Keys[VkRight] || keyboard.KeyState[0xCD]); ++i) {
        SDL_Delay(10);
        Passes(1);
    }
    EXPECT_EQ(Keys[VkRight], 0);
    EXPECT_EQ(keyboard.KeyState[0xCD], 0);
}

// A tap shorter than the gap between two reads (SDL's own state shows the key up again by the
// time the game reads it) still reads as down once, so a binding capture or the driving controls
// see it; the read after shows it up.
TEST_F(KeyboardEventsGl, AKeyTappedBetweenTwoReadsReadsAsDownOnce)
{
    CreateInputDevices();
    InputDevice& keyboard = *InputDevices[kKeyboardSlot];
    Passes(2);   // the first poll acquires
    ASSERT_EQ(keyboard.KeyState[kScanA], 0);
    Tap(SDL_SCANCODE_A);
    Passes(1);
    EXPECT_EQ(keyboard.KeyState[kScanA], kControlDown);
    Passes(1);
    EXPECT_EQ(keyboard.KeyState[kScanA], 0);
}

// The binding capture takes its reference as the press that starts it is handled; a key
// tapped by then (pressed before that key was let go) is the one the player means, so the
// capture finds it.
TEST_F(KeyboardEventsGl, AKeyTappedAsTheCaptureStartsIsCaptured)
{
    CreateInputDevices();
    InputDevice& keyboard = *InputDevices[kKeyboardSlot];
    Passes(2);
    Tap(SDL_SCANCODE_A);
    TakeWindowMessages();
    keyboard.PollReference();
    EXPECT_EQ(keyboard.DetectControl(), kKeyCodeBase + kScanA);
}

// The options test's capture as a busy machine runs it: RETURN (which starts the capture) and a
// tap of A reach the window during one frame, whose device poll takes them from the system
// while the key messages still wait. The main loop's own passes run, with a frame that has no
// GL: the controls screen's keys.
TEST_F(KeyboardEventsGl, AKeyTappedRightAfterTheCaptureIsAskedForIsCaptured)
{
    CreateInputDevices();
    SoundVolume = 0.0f;
    CurrentScreen.store(ScreenControls);
    TargetScreen.store(ScreenControls);
    ScreenFade.store(1.0f);
    LoadStage.store(LoadMenuReady);
    SelectedRow = SelectedColumn = 0;   // STEER LEFT
    SetFrameFunction([] {
        RunControlsSettingsKeys();
        return true;
    });
    for (int pass = 0; pass < 3; ++pass)
        RunMainLoopPass();   // acquires the devices
    Tap(SDL_SCANCODE_RETURN);
    Tap(SDL_SCANCODE_A);
    PollInputDevices();   // the poll of the frame they arrived in
    for (int pass = 0; pass < 20; ++pass)
        RunMainLoopPass();
    SetFrameFunction(nullptr);
    LoadStage.store(LoadNothing);
    EXPECT_EQ(Bindings[BindSteerLeft], kKeyCodeBase + kScanA);
    EXPECT_EQ(BindingCaptureState, CaptureIdle);
}

TEST_F(DeviceFocusGl, ReadsFailWhileUnfocusedAndReacquireOnce)
{
    const int index = AttachVirtualController("Focus Wheel");
    CreateInputDevices();
    ASSERT_EQ(JoystickCount, 1);
    InputDevice& wheel = *InputDevices[0];
    SetVirtualAxis(index, AxisX, 10000);
    Passes(2);   // the first poll acquires, the second reads
    EXPECT_EQ(wheel.JoystickState.Axes[AxisX], 42768);

    SDL_Window* other = SDL_CreateWindow("other", 400, 0, 100, 100, SDL_WINDOW_SHOWN);
    ASSERT_TRUE(WaitForFocus(PlatformWindow(), false, other));
    SetVirtualAxis(index, AxisX, -10000);
    Passes(3);
    EXPECT_EQ(wheel.JoystickState.Axes[AxisX], 42768);   // nothing seen while in the background

    ASSERT_TRUE(WaitForFocus(PlatformWindow(), true, PlatformWindow()));
    Passes(1);   // re-acquires
    EXPECT_EQ(wheel.JoystickState.Axes[AxisX], 42768);
    Passes(1);
    EXPECT_EQ(wheel.JoystickState.Axes[AxisX], 22768);
    SDL_DestroyWindow(other);
}

TEST_F(VirtualControllerGl, AxisHatAndButtonsDriveTheCar)
{
    const int index = AttachVirtualController("Test Wheel");
    CreateInputDevices();
    ASSERT_EQ(JoystickCount, 1);
    EXPECT_EQ(std::string(InputDevices[0]->ProductName), "Test Wheel");
    EXPECT_EQ(InputDevices[0]->ForceFeedbackAvailable, 0);   // virtual controllers have no haptics
    Transmission = 1;
    Bindings[BindSteerRight] = 1200;       // X axis moved right from the centre
    Bindings[BindViewLeft] = 1308;         // hat 0 left
    Bindings[BindGear1 + 2] = 1012 + 4;    // 3 GEAR on button 4

    SetVirtualAxis(index, AxisX, -32768);  // full left
    SetVirtualHat(index, 0, SDL_HAT_LEFT);
    SetVirtualButton(index, 4, true);
    Passes(2);
    ReadDrivingControls();
    EXPECT_FLOAT_EQ(SteerInput, 1.0f);
    EXPECT_EQ(LookSide, 1.0f);
    EXPECT_EQ(RequestedGear, 3);

    SetVirtualAxis(index, AxisX, 8000);
    SetVirtualHat(index, 0, SDL_HAT_CENTERED);
    SetVirtualButton(index, 4, false);
    Passes(1);
    ReadDrivingControls();
    EXPECT_NEAR(SteerInput, -(40768.0f - 32547.0f) / 32547.0f, 1e-5f);
    EXPECT_EQ(LookSide, 0.0f);
    EXPECT_EQ(RequestedGear, 0);
}

TEST_F(DeviceFocusGl, MouseMovementAndWheelSinceTheLastRead)
{
    CreateInputDevices();
    InputDevice& mouse = *InputDevices[kMouseSlot];
    Passes(1);   // acquires
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 7;
    motion.motion.yrel = -3;
    SDL_PushEvent(&motion);
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    SDL_PushEvent(&wheel);
    Passes(1);
    EXPECT_EQ(mouse.MouseState.X, 7);
    EXPECT_EQ(mouse.MouseState.Y, -3);
    EXPECT_EQ(mouse.MouseState.Wheel, 240);
    Passes(1);
    EXPECT_EQ(mouse.MouseState.X, 0);   // no movement since the previous pass
    EXPECT_EQ(mouse.MouseState.Wheel, 0);
}
