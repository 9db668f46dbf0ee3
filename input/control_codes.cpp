/*
 * Takes control codes apart into device slot, kind and index, and builds the names shown for them.
 * Decoding and suffix text both go through DecodeControllerControl, so the two agree on which
 * controller controls exist. Naming works by appending: ControlDisplayName empties the buffer and
 * picks a helper by the code's range, and the helpers add their parts through Append, which cuts
 * whatever does not fit.
 */
#include "input/control_codes.h"

#include "input/input_device.h"

#include <cstdio>
#include <cstring>

namespace {
const char* const kAxisNames[kJoystickAxes] = {
    "X-axis", "Y-axis", "Z-axis", "X-axis rotation", "Y-axis rotation", "Z-axis rotation",
    "axis Slider0", "axis Slider1"};
const char* const kShortAxisNames[kJoystickAxes] = {
    "X-axis", "Y-axis", "Z-axis", "X-axis Rot", "Y-axis Rot", "Z-axis Rot", "axis Slider0", "axis Slider1"};
// Indexed, like kHatDirections, by (Form - 1000) / 100: form 1100 gives 1, which is "Inv " for an
// axis and "Right" for a hat.
const char* const kAxisPrefixes[4] = {"", "Inv ", "Pos ", "Neg "};
const char* const kHatDirections[4] = {"Up", "Right", "Down", "Left"};
constexpr int kScanCodeEscape = 1, kScanCodeReturn = 28, kScanCodeNumpadComma = 179;

// A full buffer, or one with no terminator within size, is left as it is; otherwise the text is
// cut to fit and stays terminated.
void Append(char* text, size_t size, const char* more)
{
    const size_t length = strnlen(text, size);
    if (length + 1 < size)
        std::snprintf(text + length, size - length, "%s", more);
}

void AppendKeyName(int scanCode, char* text, size_t size)
{
    // Escape and return are the menu's own keys: they show no name.
    if (scanCode == kScanCodeEscape || scanCode == kScanCodeReturn)
        return;
    // Looked up before the prefix is written, so a key without a name leaves the text unchanged
    // instead of ending in a bare prefix.
    const char* name = KeyNameForScanCode(scanCode);
    if (!name)
        return;
    if (scanCode != kScanCodeNumpadComma)
        Append(text, size, "KEYBOARD - ");
    Append(text, size, name);
}

void AppendMouseName(int32_t code, char* text, size_t size)
{
    if (code == kMouseAxisCode) {
        Append(text, size, "MOUSE - X-axis");
        return;
    }
    const int32_t button = code - kMouseButtonCodeBase;
    if (button < 0 || button > 3)
        return;
    char name[24];
    std::snprintf(name, sizeof name, "MOUSE - BUTTON %d", static_cast<int>(button));
    Append(text, size, name);
}

DecodedControl DecodeControllerControl(int slot, int control)
{
    DecodedControl decoded;
    decoded.Slot = slot;
    // Buttons are tested first because their codes overlap the first form: 1012 would otherwise
    // split into form 1000 and offset 12.
    if (control >= kButtonBase && control < kButtonBase + kJoystickButtons) {
        decoded.Kind = ControlKind::ControllerButton;
        decoded.Index = control - kButtonBase;
        return decoded;
    }
    // For example, 1208 splits into form 1200 and offset 8, the first one past the axes, so it is
    // hat 0 pushed down.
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
    // Forms 1000 to 1300 give 0 to 3. A button keeps Form 0, which gives -10, so only the axis and
    // hat cases may use this as an index.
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

namespace {

// A controller that is gone shows "NO DEVICE" in place of its name.
void AppendControllerName(int32_t code, char* text, size_t size)
{
    const int device = code / kControllerCodeStride;
    const size_t before = strnlen(text, size);
    // Codes up to 199999 arrive here, so the slot can be as high as 19 and must be checked before
    // it indexes InputDevices.
    if (device < JoystickCount && device < kControllerSlots && InputDevices[device])
        AppendProductName(InputDevices[device]->ProductName, text, size);
    if (strnlen(text, size) == before)
        Append(text, size, "NO DEVICE");
    char suffix[48];
    ControllerControlSuffix(code % kControllerCodeStride, suffix, sizeof suffix);
    Append(text, size, suffix);
}

} // namespace

void AppendProductName(const char* name, char* text, size_t size)
{
    char shown[22] = {};
    const size_t length = strnlen(name, kProductNameSize);
    // A name of exactly 20 characters copies its terminator as the 21st byte; longer ones rely on
    // the zeroed last byte of shown.
    std::memcpy(shown, name, length < 20 ? length : 21);
    Append(text, size, shown);
}

void ControlDisplayName(int32_t code, char* text, size_t size)
{
    if (size == 0)
        return;
    text[0] = '\0';
    if (code >= kKeyCodeBase && code < kMouseAxisCode)
        AppendKeyName(code - kKeyCodeBase, text, size);
    else if (code >= kMouseAxisCode && code < kMouseCodeEnd)
        AppendMouseName(code, text, size);
    else if (code >= 0 && code < kKeyCodeBase)
        AppendControllerName(code, text, size);
}
