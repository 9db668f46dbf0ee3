/*
 * Turns SDL's keyboard, mouse and joystick input into device objects that must be acquired before
 * they can be read. Acquisition needs the window's focus, and each read checks it again, so a
 * caller that gets InputLost or NotAcquired has to acquire the device anew. Window events add
 * mouse movement and key presses to every open device under GatherLock, and a read takes out what
 * has gathered; held keys, buttons and controller values come straight from SDL's current state.
 * Controllers are polled first and then read, and may carry a constant force effect.
 */
#include "platform/input_device.h"

#include "platform/window.h"
#include "platform/window_messages.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

enum class DeviceKind { Keyboard, Mouse, Controller };

// One open device of any kind. Joystick and Haptic are set for controllers alone and closed with
// the device; Movement and PressedSinceRead are shared with the event observers and touched only
// under GatherLock.
struct PlatformDevice {
    DeviceKind Kind;
    bool Acquired = false;
    SDL_Joystick* Joystick = nullptr;
    SDL_Haptic* Haptic = nullptr;
    MouseStateData Movement = {};   // mouse: gathered since the previous read
    std::array<uint8_t, kKeyStateSize> PressedSinceRead = {};   // keyboard: keys that went down
};

namespace {
// The open keyboards and mice: each gathers what the window's events bring between two reads.
std::mutex GatherLock;
std::vector<PlatformDevice*> GatheringDevices;
// Null means forces are made through SDL.
ConstantForceCreator ForceCreator = nullptr;

bool WindowHasFocus()
{
    SDL_Window* window = PlatformWindow();
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void PumpPlatformEvents()
{
    // Pumping needs SDL's video subsystem, so without it this does nothing.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_PumpEvents();
}

// Every read first checks the acquisition: the focus may have gone since the last one.
DeviceResult CheckAcquired(PlatformDevice* device)
{
    if (!device->Acquired)
        return DeviceResult::NotAcquired;
    if (!WindowHasFocus()) {
        // Clearing the flag makes the loss show once: this read gives InputLost, later ones
        // NotAcquired, even if the focus returns, until the device is acquired again.
        device->Acquired = false;
        return DeviceResult::InputLost;
    }
    return DeviceResult::Ok;
}

// Motion and wheel events reach every open mouse device as the window takes them.
void GatherMouseMovement(const void* sdlEvent)
{
    const auto* event = static_cast<const SDL_Event*>(sdlEvent);
    int32_t dx = 0, dy = 0, wheel = 0;
    if (event->type == SDL_MOUSEMOTION) {
        dx = event->motion.xrel;
        dy = event->motion.yrel;
    } else if (event->type == SDL_MOUSEWHEEL) {
        // A flipped wheel reports the opposite sign, which is undone here. One notch counts 120,
        // so two notches up add 240 and a flipped y of -1 adds 120.
        const int notches = event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event->wheel.y : event->wheel.y;
        wheel = notches * 120;
    } else {
        return;
    }
    std::lock_guard<std::mutex> hold(GatherLock);
    for (PlatformDevice* mouse : GatheringDevices) {
        if (mouse->Kind != DeviceKind::Mouse)
            continue;
        mouse->Movement.X += dx;
        mouse->Movement.Y += dy;
        mouse->Movement.Wheel += wheel;
    }
}

// SDL's key states are those of its last pump, which a quick tap may already have left again.
// Every press is noted as the window takes its event, in the order of the game's key messages,
// so a key pressed and released between two reads still reads as down once, and never before
// the game has taken the keys pressed ahead of it.
void GatherKeyPresses(const void* sdlEvent)
{
    const auto* event = static_cast<const SDL_Event*>(sdlEvent);
    if (event->type != SDL_KEYDOWN)
        return;
    // 0 stands for a key without a game scan code, and such keys are dropped.
    const uint8_t scanCode = ScanCodeForSdlScancode(event->key.keysym.scancode);
    if (scanCode == 0)
        return;
    std::lock_guard<std::mutex> hold(GatherLock);
    for (PlatformDevice* keyboard : GatheringDevices)
        if (keyboard->Kind == DeviceKind::Keyboard)
            keyboard->PressedSinceRead[scanCode] = kControlDown;
}

// From the push on, observers may write to the device, so it is fully built before the lock is
// taken. The caller ends it with PlatformCloseDevice, which also takes it off the list.
PlatformDevice* OpenGatheringDevice(DeviceKind kind)
{
    auto* device = new PlatformDevice{kind};
    std::lock_guard<std::mutex> hold(GatherLock);
    GatheringDevices.push_back(device);
    return device;
}

// Angles are in hundredths of a degree, clockwise from up: right is 9000, left 27000. Up is 0, so
// a hat at rest needs the separate value kHatCentred.
uint32_t HatAngle(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kHatCentred;
    }
}

// A constant force living on the controller's haptic device, which it uses but does not own. Its
// destructor still calls that device, so the effect must be deleted before PlatformCloseDevice
// closes the controller.
class SdlConstantForce : public ConstantForceEffect {
public:
    SdlConstantForce(SDL_Haptic* haptic, int effectId, const SDL_HapticEffect& effect)
        : Haptic(haptic), EffectId(effectId), Effect(effect) {}
    ~SdlConstantForce() override { SDL_HapticDestroyEffect(Haptic, EffectId); }
    bool Update(int32_t magnitude) override
    {
        Effect.constant.level = HapticLevelForMagnitude(magnitude);
        if (SDL_HapticUpdateEffect(Haptic, EffectId, &Effect) != 0)
            return false;
        // Updating changes the stored effect but does not start it, so it is run after each
        // change; the infinite length keeps it going between updates.
        return SDL_HapticRunEffect(Haptic, EffectId, 1) == 0;
    }

private:
    SDL_Haptic* Haptic;
    int EffectId;
    SDL_HapticEffect Effect;
};

ConstantForceEffect* CreateSdlConstantForce(PlatformDevice* controller)
{
    if (!controller->Haptic || (SDL_HapticQuery(controller->Haptic) & SDL_HAPTIC_CONSTANT) == 0)
        return nullptr;
    SDL_HapticEffect effect = {};
    effect.type = SDL_HAPTIC_CONSTANT;
    // The direction stays fixed along the first axis, so the sign of the level alone chooses the
    // side.
    effect.constant.direction.type = SDL_HAPTIC_CARTESIAN;
    effect.constant.direction.dir[0] = 1;
    effect.constant.length = SDL_HAPTIC_INFINITY;
    effect.constant.level = 0;
    // The effect is only uploaded here, at level 0; nothing is felt until the first Update runs
    // it.
    const int id = SDL_HapticNewEffect(controller->Haptic, &effect);
    if (id < 0)
        return nullptr;
    return new SdlConstantForce(controller->Haptic, id, effect);
}
} // namespace

bool PlatformInputStart()
{
    // The game applies the foreground rule itself; SDL keeps the controller states current.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        SDL_Log("input start failed: %s", SDL_GetError());
        return false;
    }
    // Force feedback is optional: without it controllers simply get no effect.
    if (!SDL_WasInit(SDL_INIT_HAPTIC))
        SDL_InitSubSystem(SDL_INIT_HAPTIC);
    return true;
}

PlatformDevice* PlatformOpenKeyboard()
{
    // The static's initialiser runs once, so the observer is added with the first keyboard and not
    // again. A second registration would deliver each event twice.
    static const bool observing = (PlatformAddEventObserver(GatherKeyPresses), true);
    (void)observing;
    return OpenGatheringDevice(DeviceKind::Keyboard);
}

PlatformDevice* PlatformOpenMouse()
{
    // Registered once for all mice; a second registration would double every movement.
    static const bool observing = (PlatformAddEventObserver(GatherMouseMovement), true);
    (void)observing;
    return OpenGatheringDevice(DeviceKind::Mouse);
}

// Failed means there is no device or the controller is unplugged; Refused means only the focus is
// missing, so a later try can succeed.
DeviceResult PlatformAcquireDevice(PlatformDevice* device)
{
    if (!device)
        return DeviceResult::Failed;
    PumpPlatformEvents();
    if (device->Kind == DeviceKind::Controller && !SDL_JoystickGetAttached(device->Joystick))
        return DeviceResult::Failed;
    if (!WindowHasFocus())
        return DeviceResult::Refused;
    // What gathered while the device was not acquired is thrown away, so the first read does not
    // jump. Acquiring a device that is already acquired keeps its unread input.
    if (!device->Acquired && device->Kind != DeviceKind::Controller) {
        std::lock_guard<std::mutex> hold(GatherLock);
        device->Movement = {};
        device->PressedSinceRead = {};
    }
    device->Acquired = true;
    return DeviceResult::Ok;
}

// Events still gather in the device afterwards; the next acquisition discards them.
void PlatformUnacquireDevice(PlatformDevice* device)
{
    if (device)
        device->Acquired = false;
}

void PlatformCloseDevice(PlatformDevice* device)
{
    if (!device)
        return;
    if (device->Kind != DeviceKind::Controller) {
        // The device leaves the list under the lock before it is deleted, so no observer can write
        // into freed memory.
        std::lock_guard<std::mutex> hold(GatherLock);
        GatheringDevices.erase(std::remove(GatheringDevices.begin(), GatheringDevices.end(), device),
                               GatheringDevices.end());
    }
    // The haptic device was opened from the joystick, so it is closed first.
    if (device->Haptic)
        SDL_HapticClose(device->Haptic);
    if (device->Joystick)
        SDL_JoystickClose(device->Joystick);
    delete device;
}

// The state is written only when the result is Ok. With taps, keys pressed since the last such
// read are reported and used up; without, they stay stored for a later read that asks for them.
DeviceResult PlatformReadKeyboard(PlatformDevice* keyboard, uint8_t state[kKeyStateSize], bool taps)
{
    PumpPlatformEvents();
    const DeviceResult result = CheckAcquired(keyboard);
    if (result != DeviceResult::Ok)
        return result;
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    std::memset(state, 0, kKeyStateSize);
    if (taps) {
        std::lock_guard<std::mutex> hold(GatherLock);
        std::memcpy(state, keyboard->PressedSinceRead.data(), kKeyStateSize);
        keyboard->PressedSinceRead = {};
    }
    // This loop only adds keys that are down and never clears one, so a tap copied above survives
    // although the key is up by now.
    for (int scancode = 0; scancode < count; ++scancode) {
        const uint8_t scanCode = ScanCodeForSdlScancode(scancode);
        if (held[scancode] && scanCode != 0)
            state[scanCode] = kControlDown;
    }
    return DeviceResult::Ok;
}

DeviceResult PlatformReadMouse(PlatformDevice* mouse, MouseStateData* state)
{
    PumpPlatformEvents();
    const DeviceResult result = CheckAcquired(mouse);
    if (result != DeviceResult::Ok)
        return result;
    {
        // Copying and clearing under one lock means movement arriving meanwhile counts in this
        // read or the next, never in both or neither.
        std::lock_guard<std::mutex> hold(GatherLock);
        *state = mouse->Movement;
        mouse->Movement = {};
    }
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    // The order of the masks fixes the button numbers: 0 left, 1 right, 2 middle, 3 the first
    // extra button.
    const Uint32 masks[kMouseButtons] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK};
    for (int b = 0; b < kMouseButtons; ++b)
        state->Buttons[b] = (buttons & masks[b]) ? kControlDown : 0;
    return DeviceResult::Ok;
}

int PlatformControllerCount()
{
    const int count = SDL_NumJoysticks();
    // SDL returns a negative number on error, which callers see as no controllers.
    return count > 0 ? count : 0;
}

bool PlatformDescribeController(int index, ControllerDescription* description)
{
    if (index < 0 || index >= PlatformControllerCount())
        return false;
    *description = {};
    const char* name = SDL_JoystickNameForIndex(index);
    // One byte less than the field is copied into the cleared description, so even a cut-off name
    // keeps its terminator.
    std::strncpy(description->ProductName, name ? name : "", kProductNameSize - 1);
    // The vendor fills the low 16 bits and the product the high ones: vendor 0x1234 with product
    // 0x5678 gives 0x56781234.
    description->ProductId = static_cast<uint32_t>(SDL_JoystickGetDeviceVendor(index)) |
                             static_cast<uint32_t>(SDL_JoystickGetDeviceProduct(index)) << 16;
    description->KnownGamepad = SDL_IsGameController(index) == SDL_TRUE;
    return true;
}

PlatformDevice* PlatformOpenController(int index)
{
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick)
        return nullptr;
    auto* controller = new PlatformDevice{DeviceKind::Controller};
    controller->Joystick = joystick;
    // Haptic stays null when the joystick has none or it cannot be opened; the controller still
    // works, without force effects.
    if (SDL_JoystickIsHaptic(joystick) == SDL_TRUE)
        controller->Haptic = SDL_HapticOpenFromJoystick(joystick);
    return controller;
}

DeviceResult PlatformPollController(PlatformDevice* controller)
{
    PumpPlatformEvents();
    // Refreshes the values that PlatformReadController returns. That method does not update them
    // itself, so poll before each read.
    SDL_JoystickUpdate();
    const DeviceResult result = CheckAcquired(controller);
    if (result != DeviceResult::Ok)
        return result;
    if (!SDL_JoystickGetAttached(controller->Joystick)) {
        controller->Acquired = false;
        return DeviceResult::InputLost;
    }
    return DeviceResult::Ok;
}

DeviceResult PlatformReadController(PlatformDevice* controller, JoystickStateData* state)
{
    const DeviceResult result = CheckAcquired(controller);
    if (result != DeviceResult::Ok)
        return result;
    SDL_Joystick* joystick = controller->Joystick;
    *state = {};
    const int axes = std::min(SDL_JoystickNumAxes(joystick), kJoystickAxes);
    // SDL's -32768 to 32767 becomes 0 to 65535, with the centre at 32768.
    for (int k = 0; k < axes; ++k)
        state->Axes[k] = static_cast<int32_t>(SDL_JoystickGetAxis(joystick, k)) + 32768;
    const int hats = SDL_JoystickNumHats(joystick);
    // Hats the controller lacks must be set to centred explicitly, because 0 would read as pushed
    // up.
    for (int p = 0; p < kJoystickHats; ++p)
        state->Hats[p] = p < hats ? HatAngle(SDL_JoystickGetHat(joystick, p)) : kHatCentred;
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), kJoystickButtons);
    // Buttons past the fixed array are ignored.
    for (int b = 0; b < buttons; ++b)
        state->Buttons[b] = SDL_JoystickGetButton(joystick, b) ? kControlDown : 0;
    return DeviceResult::Ok;
}

void PlatformSwitchAutoCentreOff(PlatformDevice* controller)
{
    // SDL may only be asked to change auto-centring on a device that reports the feature; 0 turns
    // it off.
    if (controller && controller->Haptic && (SDL_HapticQuery(controller->Haptic) & SDL_HAPTIC_AUTOCENTER))
        SDL_HapticSetAutocenter(controller->Haptic, 0);
}

ConstantForceEffect* PlatformCreateConstantForce(PlatformDevice* controller)
{
    if (!controller)
        return nullptr;
    // A replacement creator gets the controller without a check for haptics; the SDL one returns
    // null when constant force is not supported.
    return ForceCreator ? ForceCreator(controller) : CreateSdlConstantForce(controller);
}

// Affects effects created afterwards; passing null brings the SDL creator back.
void PlatformReplaceConstantForceCreator(ConstantForceCreator creator)
{
    ForceCreator = creator;
}

int16_t HapticLevelForMagnitude(int32_t magnitude)
{
    // A magnitude of 10000 is full force: 5000 gives 16383, and 20000 gives 65534, clamped to
    // 32767. The product is taken in 64 bits because a magnitude of 70000 would already overflow
    // 32.
    const int64_t level = static_cast<int64_t>(magnitude) * 32767 / 10000;
    return static_cast<int16_t>(std::clamp<int64_t>(level, -32767, 32767));
}
