#include "input/control_codes.h"

#include "input/input_device.h"

#include <cstdio>

namespace {
const char* const kAxisNames[kJoystickAxes] = {
    "X-axis", "Y-axis", "Z-axis", "X-axis rotation", "Y-axis rotation", "Z-axis rotation",
    "axis Slider0", "axis Slider1"};
const char* const kShortAxisNames[kJoystickAxes] = {
    "X-axis", "Y-axis", "Z-axis", "X-axis Rot", "Y-axis Rot", "Z-axis Rot", "axis Slider0", "axis Slider1"};
const char* const kAxisPrefixes[4] = {"", "Inv ", "Pos ", "Neg "};
const char* const kHatDirections[4] = {"Up", "Right", "Down", "Left"};

DecodedControl DecodeControllerControl(int slot, int control)
{
    DecodedControl decoded;
    decoded.Slot = slot;
    if (control >= kButtonBase && control < kButtonBase + kJoystickButtons) {
        decoded.Kind = ControlKind::ControllerButton;
        decoded.Index = control - kButtonBase;
        return decoded;
    }
    const int form = control / 100 * 100;
    const int offset = control % 100;
    if (form < kAxisFromMinimum || form > kAxisCentreFalling)
        return {};
    if (offset < kJoystickAxes) {
        decoded.Kind = ControlKind::ControllerAxis;
        decoded.Index = offset;
    } else if (offset < kJoystickAxes + kJoystickHats) {
        decoded.Kind = ControlKind::ControllerHat;
        decoded.Index = offset - kJoystickAxes;
    } else {
        return {};
    }
    decoded.Form = form;
    return decoded;
}
} // namespace

DecodedControl DecodeControl(int32_t code)
{
    DecodedControl decoded;
    if (code >= kKeyCodeBase && code < kKeyCodeBase + kKeyStateSize) {
        decoded.Kind = ControlKind::Key;
        decoded.Slot = kKeyboardSlot;
        decoded.Index = code - kKeyCodeBase;
    } else if (code == kMouseAxisCode) {
        decoded.Kind = ControlKind::MouseAxis;
        decoded.Slot = kMouseSlot;
    } else if (code >= kMouseButtonCodeBase && code < kMouseButtonCodeBase + kMouseButtons) {
        decoded.Kind = ControlKind::MouseButton;
        decoded.Slot = kMouseSlot;
        decoded.Index = code - kMouseButtonCodeBase;
    } else if (code >= 0 && code < kControllerSlots * kControllerCodeStride) {
        decoded = DecodeControllerControl(code / kControllerCodeStride, code % kControllerCodeStride);
    }
    return decoded;
}

void ControllerControlSuffix(int32_t control, char* text, size_t size)
{
    const DecodedControl decoded = DecodeControllerControl(0, control);
    const int variant = (decoded.Form - kAxisFromMinimum) / 100;
    switch (decoded.Kind) {
    case ControlKind::ControllerButton:
        std::snprintf(text, size, " - Button%d", decoded.Index);
        break;
    case ControlKind::ControllerAxis:
        std::snprintf(text, size, " - %s%s", kAxisPrefixes[variant],
                      variant == 0 ? kAxisNames[decoded.Index] : kShortAxisNames[decoded.Index]);
        break;
    case ControlKind::ControllerHat:
        std::snprintf(text, size, " - DPad%d %s", decoded.Index, kHatDirections[variant]);
        break;
    default:
        if (size > 0)
            text[0] = '\0';
    }
}

void ControlDisplayName(int32_t code, char* text, size_t size)
{
    if (size == 0)
        return;
    text[0] = '\0';
    const DecodedControl decoded = DecodeControl(code);
    switch (decoded.Kind) {
    case ControlKind::Key:
        if (const char* name = KeyNameForScanCode(decoded.Index))
            std::snprintf(text, size, "KEYBOARD - %s", name);
        break;
    case ControlKind::MouseAxis:
        std::snprintf(text, size, "MOUSE - X-axis");
        break;
    case ControlKind::MouseButton:
        std::snprintf(text, size, "MOUSE - BUTTON %d", decoded.Index);
        break;
    case ControlKind::ControllerAxis:
    case ControlKind::ControllerHat:
    case ControlKind::ControllerButton: {
        char suffix[64];
        ControllerControlSuffix(code % kControllerCodeStride, suffix, sizeof(suffix));
        const InputDevice* device = InputDevices[decoded.Slot];
        std::snprintf(text, size, "%s%s", device ? device->ProductName : "", suffix);
        break;
    }
    case ControlKind::None:
        break;
    }
}
