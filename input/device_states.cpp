#include "input/device_states.h"

#include <cstring>
#include <mutex>

namespace {
// The last published pass. The lock is held only for the copy in and the copy out, a few
// kilobytes, so neither thread waits for the other's polling or stepping.
std::mutex PublishedLock;
DeviceStateCopy Published;

void CopyFromDevices(DeviceStateCopy* copy)
{
    std::memset(copy, 0, sizeof(*copy));
    if (InputDevice* keyboard = ReadyDevice(kKeyboardSlot))
        std::memcpy(copy->KeyState, keyboard->KeyState, sizeof(copy->KeyState));
    if (InputDevice* mouse = ReadyDevice(kMouseSlot))
        copy->MouseState = mouse->MouseState;
    for (int d = 0; d < kControllerSlots; ++d) {
        if (InputDevices[d])
            copy->JoystickStates[d] = InputDevices[d]->JoystickState;
    }
}
} // namespace

void PublishDeviceStates()
{
    DeviceStateCopy fresh;
    CopyFromDevices(&fresh);
    const std::lock_guard<std::mutex> hold(PublishedLock);
    Published = fresh;
}

void TakeDeviceStates(DeviceStateCopy* copy)
{
    const std::lock_guard<std::mutex> hold(PublishedLock);
    *copy = Published;
}
