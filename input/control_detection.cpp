// Which control changed since the reference snapshot: the binding capture's question to each
// device.
#include "input/control_codes.h"
#include "input/input_device.h"

#include <cstdlib>

namespace {
constexpr int kEnterScanCode = 28;   // ENTER confirms on the controls screen; it is never bound
constexpr int32_t kRestingRange = 15000;
constexpr int32_t kMovedBy = 5000;

// The three resting ranges do not overlap: below 15000, 17768 to 47766, and from 50536 up. An axis
// whose reference lies in a gap between them, such as 16000, is not detected however far it moves.
// From a reference of 32767, a value of 40000 has moved by 7233 and gives 1200 + axis.
int32_t ChangedAxis(int axis, int32_t reference, int32_t value)
{
    const int32_t moved = value - reference;
    if (std::abs(reference) < kRestingRange && moved > kMovedBy)
        return kAxisFromMinimum + axis;
    if (std::abs(reference - 65535) < kRestingRange && moved < -kMovedBy)
        return kAxisFromMaximum + axis;
    if (std::abs(reference - 32767) < kRestingRange && moved > kMovedBy)
        return kAxisCentreRising + axis;
    if (std::abs(reference - 32767) < kRestingRange && moved < -kMovedBy)
        return kAxisCentreFalling + axis;
    return kNoControl;
}

int32_t ChangedHat(int hat, uint32_t reference, uint32_t value)
{
    if (value == reference)
        return kNoControl;
    // Only the four straight directions count; a diagonal such as 4500 gives no control.
    switch (value) {
    case 0: return kHatUp + hat;
    case 9000: return kHatRight + hat;
    case 18000: return kHatDown + hat;
    case 27000: return kHatLeft + hat;
    default: return kNoControl;
    }
}

int32_t ChangedControllerControl(const JoystickStateData& reference, const JoystickStateData& state)
{
    for (int k = 0; k < kJoystickAxes; ++k) {
        const int32_t control = ChangedAxis(k, reference.Axes[k], state.Axes[k]);
        if (control != kNoControl)
            return control;
    }
    for (int p = 0; p < kJoystickHats; ++p) {
        const int32_t control = ChangedHat(p, reference.Hats[p], state.Hats[p]);
        if (control != kNoControl)
            return control;
    }
    for (int b = 0; b < kJoystickButtons; ++b) {
        // Any difference counts, so a button held during the snapshot is captured when it is let
        // go.
        if (state.Buttons[b] != reference.Buttons[b])
            return kButtonBase + b;
    }
    return kNoControl;
}
} // namespace

int32_t InputDevice::DetectControl()
{
    Poll();
    return FindChangedControl();
}

int32_t InputDevice::FindChangedControl() const
{
    if (Keyboard) {
        for (int s = 0; s < kKeyStateSize; ++s) {
            // Unlike the buttons, a key must be down now, so letting go of one held during the
            // snapshot captures nothing.
            if (s != kEnterScanCode && KeyState[s] != 0 && KeyState[s] != KeyReference[s])
                return kKeyCodeBase + s;
        }
    }
    if (Mouse) {
        // Buttons come before movement, so a click that also nudges the mouse captures the button.
        for (int b = 0; b < kMouseButtons; ++b) {
            if (MouseState.Buttons[b] != MouseReference.Buttons[b])
                return kMouseButtonCodeBase + b;
        }
        if (MouseState.X != MouseReference.X)
            return kMouseAxisCode;
    }
    if (!Joystick)
        return kNoControl;
    const int32_t control = ChangedControllerControl(JoystickReference, JoystickState);
    // The slot goes into the code: button 1 in slot 2 is 2 * 10000 + 1013 = 21013.
    return control == kNoControl ? kNoControl : DeviceIndex * kControllerCodeStride + control;
}
