// Shared by the input tests: a clean device table and settings for each test, and SDL's
// virtual controllers standing in for attached ones.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include "input/input_device.h"

// Device objects in every slot, none of them holding a platform device unless a test opens
// one; bindings all empty. Everything is released again afterwards.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A ready controller object in slot d, with a centred state (JoystickCount covers it).
    InputDevice& Controller(int d);
    InputDevice& Keyboard();
    InputDevice& Mouse();
};

// An SDL virtual controller: 8 axes, 4 hats, 32 buttons. Returns its device index.
int AttachVirtualController(const char* name, uint16_t vendor = 0x1234, uint16_t product = 0xABCD,
                            SDL_JoystickType type = SDL_JOYSTICK_TYPE_WHEEL);
void DetachAllVirtualControllers();
// Sets a virtual controller's controls; they show at the next poll.
void SetVirtualAxis(int deviceIndex, int axis, int16_t value);
void SetVirtualHat(int deviceIndex, int hat, Uint8 value);
void SetVirtualButton(int deviceIndex, int button, bool down);
