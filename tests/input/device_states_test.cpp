#include <atomic>
#include <cstring>
#include <thread>

#include "input/device_states.h"
#include "tests/support/input_fixture.h"

using DeviceStates = InputTest;

// The main thread publishing pass after pass, with no frame between them, while the worker takes
// copies: every copy must be one whole pass, never the start of one and the end of the next.
TEST_F(DeviceStates, ATakenCopyIsAlwaysOneWholePass)
{
    InputDevice& keyboard = Keyboard();
    std::atomic<bool> stop{false};
    std::thread mainThread([&] {
        for (uint8_t pass = 0; !stop.load(std::memory_order_relaxed); ++pass) {
            std::memset(keyboard.KeyState, pass, sizeof keyboard.KeyState);
            PublishDeviceStates();
        }
    });
    int torn = 0;
    DeviceStateCopy copy;
    for (int i = 0; i < 20000 && torn == 0; ++i) {
        TakeDeviceStates(&copy);
        for (int k = 1; k < kKeyStateSize; ++k) {
            if (copy.KeyState[k] != copy.KeyState[0]) {
                ++torn;
                break;
            }
        }
    }
    stop.store(true);
    mainThread.join();
    EXPECT_EQ(torn, 0);
}
