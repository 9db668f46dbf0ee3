// The game's input devices: one InputDevice per keyboard, mouse or game controller, holding
// the device's current state, a reference copy for the binding capture, the per-binding
// latches of the driving controls and, for a controller, its constant-force effect.
#pragma once
#include "platform/input_device.h"

#include <cstdint>

constexpr int kInputDeviceSlots = 15;
constexpr int kControllerSlots = 10;       // slots 0..9
constexpr int kKeyboardSlot = 10;
constexpr int kMouseSlot = 14;

struct XInputIdEntry {
    uint32_t ProductId;    // PID × 65536 + VID
    XInputIdEntry* Next;
};

class InputDevice {
public:
    InputDevice();
    virtual ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    bool InitKeyboard();
    bool InitMouse();
    void InitJoystick();
    void Poll();
    void PollReference();
    int32_t DetectControl();
    int32_t FindChangedControl() const;   // DetectControl without its poll
    void SetForce(float x, float y);
    void Release();

    int32_t BuildXInputList();
    void FreeXInputList();
    bool IsXInputDevice(uint32_t productId) const;

    uint8_t BindingLatch[256];
    PlatformDevice* Joystick;
    JoystickStateData JoystickState;
    JoystickStateData JoystickReference;
    PlatformDevice* Keyboard;
    uint8_t KeyState[kKeyStateSize];
    uint8_t KeyReference[kKeyStateSize];
    PlatformDevice* Mouse;
    MouseStateData MouseState;
    MouseStateData MouseReference;
    char ProductName[kProductNameSize];
    int32_t DeviceIndex;
    uint8_t Ready;
    uint8_t ForceFeedbackAvailable;
    ConstantForceEffect* ForceEffect;
    uint32_t ForceAxes;
    int32_t ForceX;
    int32_t ForceY;
    uint8_t FilterXInput;
    XInputIdEntry* XInputIds;

private:
    void ReadStates(uint8_t* keys, MouseStateData* mouse, JoystickStateData* joystick, bool keyTaps);
    void ClearDeviceState();
};

extern InputDevice* InputDevices[kInputDeviceSlots];
extern int32_t JoystickCount;

// Start-up: the keyboard, the mouse, ten controller objects, the attached controllers
// enumerated into slots 0..9 and set up. Shutdown releases and destroys them.
void CreateInputDevices();
void ReleaseInputDevices();
// Once per main-loop pass: every ready device is polled and the states go to the worker.
void PollInputDevices();
// A device in a slot that exists and is set up.
InputDevice* ReadyDevice(int slot);

bool IsAxisNearValue(float a, float b);
float GetAbsoluteValue(float x);
