/*
 * Creates, polls and releases the keyboard, mouse and controller objects held in the InputDevices
 * slots. The Init methods set a device up and mark it Ready, and ReadyDevice hides the slots that
 * have not got that far. A pass polls the ready devices into their own state fields and then
 * publishes them for the worker thread. PollReference fills a second set of fields by the same
 * path. Release closes the platform devices and must come before the destructor, which merely
 * drops the pointers.
 */
#include "input/input_device.h"

#include "input/controller_enumeration.h"
#include "input/device_states.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

InputDevice* InputDevices[kInputDeviceSlots] = {};
int32_t JoystickCount = 0;

namespace {
// Keyboard and mouse retry on both results, controllers on lost input alone; any other result ends
// the loop in Reacquire.
bool KeepsAcquiring(DeviceResult result, bool notAcquiredToo)
{
    return result == DeviceResult::InputLost || (notAcquiredToo && result == DeviceResult::NotAcquired);
}

// A failed read leaves the state as it was; the device is acquired again for the next pass.
void Reacquire(PlatformDevice* device, bool notAcquiredToo)
{
    while (KeepsAcquiring(PlatformAcquireDevice(device), notAcquiredToo)) {
    }
}
} // namespace

InputDevice::InputDevice()
{
    std::memset(BindingLatch, 0, sizeof(BindingLatch));
    std::memset(ProductName, 0, sizeof(ProductName));
    Joystick = nullptr;
    Keyboard = nullptr;
    Mouse = nullptr;
    ClearDeviceState();
    DeviceIndex = -1;
    Ready = 0;
    // Assumed until InitJoystick finds out whether the effect can be created.
    ForceFeedbackAvailable = 1;
    ForceEffect = nullptr;
    ForceAxes = 0;
    ForceX = 0;
    ForceY = 0;
    FilterXInput = 0;
    XInputIds = nullptr;
}

InputDevice::~InputDevice()
{
    FreeXInputList();
    Joystick = Keyboard = Mouse = nullptr;
    ForceEffect = nullptr;
    DeviceIndex = -1;
    Ready = 0;
    ForceFeedbackAvailable = 0;
}

void InputDevice::ClearDeviceState()
{
    JoystickState = {};
    JoystickReference = {};
    std::memset(KeyState, 0, sizeof(KeyState));
    std::memset(KeyReference, 0, sizeof(KeyReference));
    MouseState = {};
    MouseReference = {};
}

bool InputDevice::InitKeyboard()
{
    Keyboard = PlatformOpenKeyboard();
    if (!Keyboard)
        return false;
    std::memset(KeyState, 0, sizeof(KeyState));
    std::memset(KeyReference, 0, sizeof(KeyReference));
    Ready = 1;
    return true;
}

bool InputDevice::InitMouse()
{
    Mouse = PlatformOpenMouse();
    if (!Mouse)
        return false;
    MouseState = {};
    MouseReference = {};
    Ready = 1;
    return true;
}

void InputDevice::InitJoystick()
{
    if (!Joystick)
        return;
    if (FilterXInput) {
        BuildXInputList();
        FreeXInputList();
    }
    PlatformSwitchAutoCentreOff(Joystick);
    ForceAxes = 1;
    ForceEffect = PlatformCreateConstantForce(Joystick);
    // A controller without a force effect still becomes Ready below, so its axes and buttons are
    // polled like those of the others.
    ForceFeedbackAvailable = ForceEffect ? 1 : 0;
    std::memset(JoystickState.Buttons, 0, sizeof(JoystickState.Buttons));
    std::memset(JoystickReference.Buttons, 0, sizeof(JoystickReference.Buttons));
    Ready = 1;
}

void InputDevice::ReadStates(uint8_t* keys, MouseStateData* mouse, JoystickStateData* joystick, bool keyTaps)
{
    if (Keyboard && PlatformReadKeyboard(Keyboard, keys, keyTaps) != DeviceResult::Ok)
        Reacquire(Keyboard, true);
    if (Mouse && PlatformReadMouse(Mouse, mouse) != DeviceResult::Ok)
        Reacquire(Mouse, true);
    if (Joystick) {
        // The controller is polled before its state is read; when the poll fails, the read is
        // skipped and the old state stands.
        if (PlatformPollController(Joystick) != DeviceResult::Ok)
            Reacquire(Joystick, false);
        else
            PlatformReadController(Joystick, joystick);
    }
}

void InputDevice::Poll()
{
    ReadStates(KeyState, &MouseState, &JoystickState, true);
}

// A key tapped just before the reference is taken is left to the next poll, which a binding
// capture compares with the reference: the reference holds only what is held down.
void InputDevice::PollReference()
{
    ReadStates(KeyReference, &MouseReference, &JoystickReference, false);
}

void InputDevice::Release()
{
    // The effect was created on the controller, so it goes before that device is closed.
    delete ForceEffect;
    ForceEffect = nullptr;
    for (PlatformDevice** device : {&Keyboard, &Mouse, &Joystick}) {
        if (*device) {
            PlatformUnacquireDevice(*device);
            PlatformCloseDevice(*device);
            *device = nullptr;
        }
    }
}

void CreateInputDevices()
{
    PlatformInputStart();
    InputDevices[kKeyboardSlot] = new InputDevice;
    InputDevices[kKeyboardSlot]->InitKeyboard();
    InputDevices[kMouseSlot] = new InputDevice;
    InputDevices[kMouseSlot]->InitMouse();
    // Ten objects are created whatever is attached. Those past JoystickCount are not initialised
    // below, so ReadyDevice gives null for them.
    for (int d = 0; d < kControllerSlots; ++d)
        InputDevices[d] = new InputDevice;
    EnumerateControllers();
    for (int d = 0; d < JoystickCount; ++d)
        InputDevices[d]->InitJoystick();
}

void ReleaseInputDevices()
{
    const int order[] = {kKeyboardSlot, kMouseSlot, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int slot : order) {
        // A reference into the table, so setting it to null below empties the slot itself.
        InputDevice*& device = InputDevices[slot];
        if (!device)
            continue;
        if (device->Ready)
            device->Release();
        delete device;
        device = nullptr;
    }
    JoystickCount = 0;
}

// Callers may pass an unchecked slot number, such as one from the settings file: out of range,
// empty and not set up all give null.
InputDevice* ReadyDevice(int slot)
{
    if (slot < 0 || slot >= kInputDeviceSlots)
        return nullptr;
    InputDevice* device = InputDevices[slot];
    return device && device->Ready ? device : nullptr;
}

void PollInputDevices()
{
    if (InputDevice* keyboard = ReadyDevice(kKeyboardSlot))
        keyboard->Poll();
    if (InputDevice* mouse = ReadyDevice(kMouseSlot))
        mouse->Poll();
    for (int d = 0; d < JoystickCount; ++d) {
        if (InputDevice* controller = ReadyDevice(d))
            controller->Poll();
    }
    // Published last, so that the copy holds one finished pass of the devices.
    PublishDeviceStates();
}

float GetAbsoluteValue(float x)
{
    return std::fabs(x);
}

bool IsAxisNearValue(float a, float b)
{
    // In raw axis units: 32000 and 39000 are near each other, being 7000 apart, while a gap of
    // exactly 7500 is not near.
    return GetAbsoluteValue(a - b) < 7500.0f;
}
