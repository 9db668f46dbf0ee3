/*
 * Pins down the numbering of control codes and the translations around it: from code to device,
 * slot and index, from code to display text, and from SDL scancode to keyboard scan code. Key
 * codes start at 200000 and mouse codes at 400000, while controller codes are the slot times 10000
 * plus a form and an index. The tables hold the edges of each range, so a change to the numbering
 * shows up here before it makes stored bindings mean something else.
 */
#include <SDL_scancode.h>
#include <cstring>
#include <string>

#include "input/control_codes.h"
#include "tests/support/input_fixture.h"

TEST(ControlCodes, DecodeNamesDeviceSlotAndControl)
{
    struct Case { int32_t Code; ControlKind Kind; int Slot; int Index; int Form; };
    // For example, 31307 is slot 3, form 1300, axis 7, and 21311 is slot 2, form 1300, hat 3,
    // since hats follow the eight axes at 8 to 11. Buttons start at 1012, so 91043 is slot 9,
    // button 31.
    const Case cases[] = {
        {200001, ControlKind::Key, kKeyboardSlot, 1, 0},
        {200255, ControlKind::Key, kKeyboardSlot, 255, 0},
        {400000, ControlKind::MouseAxis, kMouseSlot, 0, 0},
        {400004, ControlKind::MouseButton, kMouseSlot, 3, 0},
        {1000, ControlKind::ControllerAxis, 0, 0, 1000},
        {31307, ControlKind::ControllerAxis, 3, 7, 1300},
        {91108, ControlKind::ControllerHat, 9, 0, 1100},
        {21311, ControlKind::ControllerHat, 2, 3, 1300},
        {11012, ControlKind::ControllerButton, 1, 0, 0},
        {91043, ControlKind::ControllerButton, 9, 31, 0},
    };
    for (const Case& c : cases) {
        const DecodedControl decoded = DecodeControl(c.Code);
        EXPECT_EQ(decoded.Kind, c.Kind) << c.Code;
        EXPECT_EQ(decoded.Slot, c.Slot) << c.Code;
        EXPECT_EQ(decoded.Index, c.Index) << c.Code;
        // Form has a meaning just for axes and hats; the zeros in the other rows are fillers and
        // are not compared.
        if (c.Kind == ControlKind::ControllerAxis || c.Kind == ControlKind::ControllerHat) {
            EXPECT_EQ(decoded.Form, c.Form) << c.Code;
        }
    }
}

// A damaged settings file can hold any value; none of these may index a device or a state.
TEST(ControlCodes, CodesOutsideTheTableAreNoBinding)
{
    // Many of these lie one step outside a range: 1044 follows the last button, 200256 the last
    // key and 400005 the last mouse button. 1112 fails because buttons exist in the 1000 form
    // alone.
    const int32_t bad[] = {-1, -2, -10001, 0, 999, 1044, 1099, 1112, 1400, 9999, 100000, 150000,
                           199999, 200256, 399999, 400005, 799999, 800000, INT32_MIN, INT32_MAX};
    for (int32_t code : bad)
        EXPECT_FALSE(IsValidControlCode(code)) << code;
    EXPECT_TRUE(IsControllerButtonCode(41012));
    // 41011 is hat 3 of slot 4, the code just before that slot's first button.
    EXPECT_FALSE(IsControllerButtonCode(41011));
}

TEST(ControlCodes, DisplayNamesOfKeysMouseAndControllers)
{
    InputDevice wheel;
    std::strcpy(wheel.ProductName, "Test Wheel");
    // The global table points at a local object here, so the entry must be cleared before the test
    // returns. The count of 3 makes slot 2 the last one in use, and 41000 asks for slot 4 beyond
    // it.
    InputDevices[2] = &wheel;
    const int32_t joysticks = JoystickCount;
    JoystickCount = 3;
    // Codes without a display text give an empty string, and so do ESCAPE and RETURN. Scan code
    // 179 is expected without the KEYBOARD prefix.
    const struct { int32_t Code; const char* Name; } cases[] = {
        {200002, "KEYBOARD - 1"}, {200236, "KEYBOARD - MAIL"}, {200030, "KEYBOARD - A"},
        {200057, "KEYBOARD - SPACE"}, {200200, "KEYBOARD - UP"}, {200211, "KEYBOARD - DELETE"},
        {400000, "MOUSE - X-axis"}, {400001, "MOUSE - BUTTON 0"}, {400004, "MOUSE - BUTTON 3"},
        {21000, "Test Wheel - X-axis"}, {21103, "Test Wheel - Inv X-axis Rot"},
        {21203, "Test Wheel - Pos X-axis Rot"}, {21305, "Test Wheel - Neg Z-axis Rot"},
        {21004, "Test Wheel - Y-axis rotation"}, {21307, "Test Wheel - Neg axis Slider1"},
        {21008, "Test Wheel - DPad0 Up"}, {21109, "Test Wheel - DPad1 Right"},
        {21311, "Test Wheel - DPad3 Left"}, {21012, "Test Wheel - Button0"},
        {21043, "Test Wheel - Button31"}, {-1, ""}, {200084, ""},
        {200001, ""}, {200028, ""}, {200179, "NUMPADCOMMA"}, {400005, ""}, {41000, "NO DEVICE - X-axis"},
    };
    for (const auto& c : cases) {
        char text[128];
        ControlDisplayName(c.Code, text, sizeof(text));
        EXPECT_EQ(std::string(text), c.Name) << c.Code;
    }
    InputDevices[2] = nullptr;
    JoystickCount = joysticks;
}

TEST(ControlCodes, EveryNamedScanCodeHasAName)
{
    // The scan codes the controls screen names, besides ESCAPE and RETURN.
    const int ranges[][2] = {{2, 27}, {29, 83}, {86, 88}, {100, 102}, {112, 112}, {115, 115}, {121, 121},
                             {123, 123}, {125, 126}, {141, 141}, {144, 151}, {153, 153}, {156, 157},
                             {160, 162}, {164, 164}, {174, 174}, {176, 176}, {178, 179}, {181, 181},
                             {183, 184}, {197, 197}, {199, 201}, {203, 203}, {205, 205}, {207, 211},
                             {219, 223}, {227, 227}, {229, 237}};
    bool named[256] = {};
    for (const auto& range : ranges)
        for (int s = range[0]; s <= range[1]; ++s)
            named[s] = true;
    // These two have an entry in the key name table although their display text is empty, so the
    // lookup must return a pointer for them.
    named[1] = named[28] = true;
    for (int s = 0; s < 256; ++s)
        EXPECT_EQ(KeyNameForScanCode(s) != nullptr, named[s]) << s;
    EXPECT_EQ(KeyNameForScanCode(-1), nullptr);
    EXPECT_EQ(KeyNameForScanCode(256), nullptr);
}

TEST(ControlCodes, SdlScancodesMapToScanCodes)
{
    // Keys of the extended block have 0x80 added: RETURN is 0x1C and the keypad's ENTER 0x9C. F16
    // has no scan code, and 0 stands for that.
    const struct { int Sdl; int Scan; } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_MAIL, 0xEC}, {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_F16, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScanCodeForSdlScancode(c.Sdl), c.Scan) << c.Sdl;
    EXPECT_EQ(ScanCodeForSdlScancode(-1), 0);
    EXPECT_EQ(ScanCodeForSdlScancode(SDL_NUM_SCANCODES), 0);
    // Every key the table knows reaches a scan code that has a name.
    for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
        // Ties the two tables together: a key added to the SDL mapping without a name entry fails
        // here.
        const int scan = ScanCodeForSdlScancode(sdl);
        if (scan != 0) {
            EXPECT_NE(KeyNameForScanCode(scan), nullptr) << sdl;
        }
    }
}
