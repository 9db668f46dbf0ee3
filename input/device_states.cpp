#include "input/device_states.h"

#include "platform/clock.h"

#include <atomic>
#include <cstring>

namespace {
// Two copies: the main thread fills the one the worker is not pointed at, then turns the
// pointer. The generation count tells a reader that two passes went by during its copy.
DeviceStateCopy Published[2];
std::atomic<uint32_t> PublishedGeneration{0};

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
    const uint32_t generation = PublishedGeneration.load(std::memory_order_relaxed);
    CopyFromDevices(&Published[(generation + 1) & 1]);
    PublishedGeneration.store(generation + 1, std::memory_order_release);
}

void TakeDeviceStates(DeviceStateCopy* copy)
{
    for (;;) {
        const uint32_t before = PublishedGeneration.load(std::memory_order_acquire);
        std::memcpy(copy, &Published[before & 1], sizeof(*copy));
        std::atomic_thread_fence(std::memory_order_acquire);
        // Only a second publish writes into the copy just read.
        if (PublishedGeneration.load(std::memory_order_relaxed) - before < 2)
            return;
        PlatformYield();
    }
}
