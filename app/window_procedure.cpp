/*
 * Turns window messages into the state the rest of the game polls: held keys, the last typed
 * character and the quit request. Size changes go straight to the projection. Activation changes
 * also drive the car sounds, the display mode and the input devices.
 */
#include "app/window_procedure.h"

#include "career/settings_file.h"
#include "input/input_device.h"
#include "platform/window.h"
#include "race/race_car_sounds.h"
#include "render/projection.h"
#include "screens/screen_driver.h"

uint8_t Keys[256] = {};
uint8_t KeyLatch = 0;
uint8_t CharTyped = 0;
uint16_t TypedChar = 0;
uint8_t WindowFocused = 1;
bool QuitMessagePosted = false;
int QuitMessageCode = 0;

namespace {

void AcquireIfReady(const InputDevice* device, PlatformDevice* platformDevice)
{
    // A slot may be empty, or its device not ready or missing the platform handle; such slots are
    // passed over.
    if (device && device->Ready && platformDevice)
        PlatformAcquireDevice(platformDevice);
}

// The devices lose their acquisition with the focus; they are taken back at once.
void ReacquireInputDevices()
{
    const InputDevice* keyboard = InputDevices[kKeyboardSlot];
    AcquireIfReady(keyboard, keyboard ? keyboard->Keyboard : nullptr);
    const InputDevice* mouse = InputDevices[kMouseSlot];
    AcquireIfReady(mouse, mouse ? mouse->Mouse : nullptr);
    for (int d = 0; d < kControllerSlots; ++d) {
        const InputDevice* controller = InputDevices[d];
        AcquireIfReady(controller, controller ? controller->Joystick : nullptr);
    }
}

void Activate()
{
    // Sounds resume only after a loss of focus and only if the game is headed for the race, so
    // that a menu stays free of engine noise.
    if (WindowFocused == 0 && SoundVolume > 0.0f && TargetScreen.load(std::memory_order_relaxed) == ScreenRace)
        ResumeCarSounds();
    if (Fullscreen)
        PlatformEnterFullscreen();
    PlatformPlaceWindow(ScreenWidth, ScreenHeight);
}

// Deactivated, or activated while minimised: the car sounds stop and the desktop gets its
// own display mode back. The game itself keeps running.
void Deactivate()
{
    WindowFocused = 0;
    if (SoundVolume > 0.0f)
        PauseCarSounds();
    PlatformLeaveFullscreen();
}

// A window activated while minimised goes through Deactivate and still gets its input devices
// back, because the second test looks at active alone.
void HandleActivation(bool active, bool minimised)
{
    if (active && !minimised)
        Activate();
    else
        Deactivate();
    if (active)
        ReacquireInputDevices();
}

} // namespace

void WndProc(const WindowMessage& message)
{
    switch (message.Kind) {
    case WindowMessageKind::KeyDown: Keys[message.VirtualKey] = 1; break;
    case WindowMessageKind::KeyUp: Keys[message.VirtualKey] = 0; break;
    case WindowMessageKind::Char:
        // Only the latest character is kept: a second one arriving before the first is read
        // replaces it.
        CharTyped = 1;
        TypedChar = message.Character;
        break;
    case WindowMessageKind::Size: SetupProjection(message.Width, message.Height); break;
    case WindowMessageKind::Activate: HandleActivation(message.Active, message.Minimised); break;
    case WindowMessageKind::Close:
        // Close only records the request; nothing is destroyed here.
        QuitMessagePosted = true;
        QuitMessageCode = 0;
        break;
    }
}
