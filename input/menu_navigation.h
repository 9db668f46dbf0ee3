// Game controllers in the menus: hats press the arrow keys, two buttons ENTER and two ESC, in
// the same key array the keyboard fills, so every menu works with a pad. ControlButtons holds
// six direction and action flags from the left stick, further buttons and W S A D Q E, with
// which the garage orbits its camera.
#pragma once
#include "platform/input_device.h"

#include <cstdint>

extern uint8_t ControlButtons[6];

// Main thread, once per pass outside the race.
void UpdateMenuNavigation();

// Shared with the photo camera, which keeps flags of its own. states[d] is the state of the
// ready controller in slot d, null for the others.
struct ControllerKeyFlags {
    uint8_t Pressed[6];   // RIGHT, LEFT, DOWN, UP, ENTER, ESC pressed by a controller
};
void PressControllerKeys(const JoystickStateData* const states[], ControllerKeyFlags* flags, bool enterAllowed);
void BuildControlButtons(const JoystickStateData* const states[]);
