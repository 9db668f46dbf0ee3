// The device states as the worker thread sees them. The main thread polls the devices and
// publishes a copy once per pass; the driving controls and the photo camera take the latest
// whole copy, so a race step never reads a state the main thread is half-way through writing.
#pragma once
#include "input/input_device.h"

struct DeviceStateCopy {
    uint8_t KeyState[kKeyStateSize];
    MouseStateData MouseState;
    JoystickStateData JoystickStates[kControllerSlots];
};

// Main thread, after polling.
void PublishDeviceStates();
// Worker thread: the states of the last published pass.
void TakeDeviceStates(DeviceStateCopy* copy);
