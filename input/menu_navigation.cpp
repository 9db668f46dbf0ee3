/*
 * Lets controllers work the menus by writing into the key array and by filling ControlButtons.
 * UpdateMenuNavigation collects pointers to the states of the ready controllers and hands them to
 * PressControllerKeys and BuildControlButtons. What a controller has pressed is remembered between
 * calls in the flags, so that it can be released later, while ControlButtons is rebuilt from zero
 * in each call.
 */
#include "input/menu_navigation.h"

#include "app/key_state.h"
#include "input/input_device.h"
#include "screens/screen_state.h"

#include <cstring>
#include <initializer_list>

uint8_t ControlButtons[6] = {};

namespace {
constexpr uint8_t kControllerKeys[6] = {VkRight, VkLeft, VkDown, VkUp, VkReturn, VkEscape};
// Parallel to the first four entries of kControllerKeys, in hundredths of a degree. A diagonal
// such as 4500 matches none of them and presses nothing.
constexpr uint32_t kHatAngles[4] = {9000, 27000, 18000, 0};   // RIGHT, LEFT, DOWN, UP
ControllerKeyFlags MenuFlags = {};

bool AnyHatAt(const JoystickStateData& state, uint32_t angle)
{
    for (uint32_t hat : state.Hats) {
        if (hat == angle)
            return true;
    }
    return false;
}

bool AnyButtonDown(const JoystickStateData& state, std::initializer_list<int> buttons)
{
    for (int b : buttons) {
        if (state.Buttons[b] != 0)
            return true;
    }
    return false;
}

bool PressesKey(int key, const JoystickStateData& state, bool enterAllowed)
{
    if (key < 4)
        return AnyHatAt(state, kHatAngles[key]);
    if (key == 4)
        return enterAllowed && AnyButtonDown(state, {0, 2});
    return AnyButtonDown(state, {1, 3});
}

// Scales a raw reading to about -1..1 around 32547. Against the 0.35 limits below, 20000 gives
// about -0.39 and counts as pushed, while 25000 gives about -0.23 and does not.
float StickOffset(int32_t raw)
{
    return (static_cast<float>(raw) - 32547.0f) / 32547.0f;
}

// The six flags for one controller; the keys count only inside a controller's visit.
void AddControlButtons(const JoystickStateData& state)
{
    const bool held[6] = {
        Keys['W'] != 0 || StickOffset(state.Axes[AxisY]) < -0.35f,
        Keys['S'] != 0 || StickOffset(state.Axes[AxisY]) > 0.35f,
        Keys['A'] != 0 || StickOffset(state.Axes[AxisX]) < -0.35f,
        Keys['D'] != 0 || StickOffset(state.Axes[AxisX]) > 0.35f,
        Keys['Q'] != 0 || AnyButtonDown(state, {4, 6, 8, 10, 12}),
        Keys['E'] != 0 || AnyButtonDown(state, {5, 7, 9, 11, 13}),
    };
    for (int i = 0; i < 6; ++i) {
        // Flags are set here but not cleared, so an idle controller cannot cancel what another one
        // holds.
        if (held[i])
            ControlButtons[i] = 1;
    }
}
} // namespace

// A controller releases only keys it pressed itself, never one held on the keyboard.
void PressControllerKeys(const JoystickStateData* const states[], ControllerKeyFlags* flags, bool enterAllowed)
{
    for (int key = 0; key < 6; ++key) {
        for (int d = 0; d < JoystickCount && d < kControllerSlots; ++d) {
            if (!states[d])
                continue;
            if (PressesKey(key, *states[d], enterAllowed)) {
                Keys[kControllerKeys[key]] = 1;
                flags->Pressed[key] = 1;
                break;
            }
            // An idle controller may release a key that a later one still holds; the later one
            // sets it again in the same pass. With slot 1 holding DOWN, slot 0 clears the key and
            // slot 1 restores it.
            if (flags->Pressed[key]) {
                Keys[kControllerKeys[key]] = 0;
                flags->Pressed[key] = 0;
            }
        }
    }
}

void BuildControlButtons(const JoystickStateData* const states[])
{
    std::memset(ControlButtons, 0, sizeof(ControlButtons));
    for (int d = 0; d < JoystickCount && d < kControllerSlots; ++d) {
        if (states[d])
            AddControlButtons(*states[d]);
    }
}

void UpdateMenuNavigation()
{
    const JoystickStateData* states[kControllerSlots] = {};
    for (int d = 0; d < JoystickCount && d < kControllerSlots; ++d) {
        if (InputDevice* controller = ReadyDevice(d))
            states[d] = &controller->JoystickState;
    }
    // On the controls screen the pad's buttons are being bound, not confirming.
    const bool enterAllowed = CurrentScreen.load(std::memory_order_acquire) != ScreenControls;
    PressControllerKeys(states, &MenuFlags, enterAllowed);
    BuildControlButtons(states);
}
