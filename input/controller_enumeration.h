// Attached game controllers take the controller slots 0..9 in the platform's order, without
// gaps. Pads that SDL's game-controller database knows count as XInput pads.
#pragma once
#include "platform/input_device.h"

// One attached controller, as the enumeration offers it; false stops the enumeration.
bool EnumInputDevicesCallback(const ControllerDescription& description, int platformIndex);
// Fills the controller slots from the attached controllers and sets JoystickCount.
void EnumerateControllers();
