/*
 * Checks how a control that the player moves or presses becomes a binding code and lands in the
 * binding tables. Tests write device states directly, then either ask one device for its changed
 * control or select a cell and run the whole capture. A change is the difference between a
 * device's current state and its reference snapshot, so tests set one or both sides. The selected
 * column and row decide the slot, and the capture state tells whether the capture finished or
 * still waits.
 */
#include "career/settings_file.h"
#include "input/binding_capture.h"
#include "input/control_codes.h"
#include "screens/screen_driver.h"
#include "tests/support/input_fixture.h"

// The devices here have no window focus, so their polls leave the states the tests write.
class BindingCapture : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        Keyboard().InitKeyboard();
        Mouse().InitMouse();
        // Both screen variables must name the controls screen for a capture to run; the last test
        // changes just the target and the capture then stays idle.
        TargetScreen = ScreenControls;
        CurrentScreen = ScreenControls;
    }

    // The slot d decides the code's ten-thousands digit, while the attached controller's index is
    // a separate number used just to open it. In slot 3 an X axis code therefore starts at 30000
    // even when this is the one controller attached.
    InputDevice& OpenController(int d)
    {
        InputDevice& controller = Controller(d);
        const int index = AttachVirtualController("Capture Pad");
        controller.Joystick = PlatformOpenController(index);
        // EXPECT is needed here because the fatal ASSERT macros compile only in functions that
        // return void.
        EXPECT_NE(controller.Joystick, nullptr);
        return controller;
    }

    void Select(int column, int row)
    {
        SelectedColumn = column;
        SelectedRow = row;
        BindingCaptureState = CaptureWaiting;
    }
};

TEST_F(BindingCapture, EnterIsNeverCapturedButEscapeIs)
{
    InputDevice& keyboard = Keyboard();
    // Key codes are 200000 plus the scan code. Scan code 28 is RETURN and is skipped, while scan
    // code 1, ESCAPE, gives 200001.
    keyboard.KeyState[28] = kControlDown;
    EXPECT_EQ(keyboard.FindChangedControl(), kNoControl);
    keyboard.KeyState[1] = kControlDown;
    EXPECT_EQ(keyboard.FindChangedControl(), 200001);
    // A key held since the snapshot, or released, is no new control.
    keyboard.KeyReference[1] = kControlDown;
    EXPECT_EQ(keyboard.FindChangedControl(), kNoControl);
    keyboard.KeyState[1] = 0;
    EXPECT_EQ(keyboard.FindChangedControl(), kNoControl);
}

// ESC cancels a capture on the controls screen: the capture, which runs after the frame, must
// leave it to the screen instead of binding it (its cell would then show nothing).
TEST_F(BindingCapture, EscapeIsLeftToTheScreen)
{
    Bindings[2] = 200030;
    Keyboard().KeyState[1] = kControlDown;
    Select(0, 2);
    RunBindingCapture();
    EXPECT_EQ(BindingCaptureState, CaptureWaiting);
    EXPECT_EQ(Bindings[2], 200030);
}

// The mouse stays moved when the button goes down, so the second check proves the order: a button
// wins over movement. Button index 2 gives 400001 + 2 = 400003.
TEST_F(BindingCapture, MouseButtonsComeBeforeMovement)
{
    InputDevice& mouse = Mouse();
    mouse.MouseState.X = 3;
    EXPECT_EQ(mouse.FindChangedControl(), kMouseAxisCode);
    mouse.MouseState.Buttons[2] = kControlDown;
    EXPECT_EQ(mouse.FindChangedControl(), 400003);
}

TEST_F(BindingCapture, AxesByRestingPlaceHatsAndButtons)
{
    InputDevice& pad = OpenController(3);
    struct Case { int32_t Reference, Value; int32_t Control; };
    // The reference value picks the form of the code: near the centre 1200 for a rise and 1300 for
    // a fall, near 0 the form 1000, near 65535 the form 1100. From the centre a move of 5000 is
    // ignored and one of 6000 counts. A reference of 49000 is 16233 from the centre and 16535 from
    // the maximum, too far from both, so even a move of 19000 gives nothing.
    const Case axes[] = {
        {32767, 38768, 1200}, {32767, 26766, 1300}, {32767, 37767, kNoControl},   // centred stick
        {0, 30000, 1000}, {65535, 20000, 1100},                                   // pedals
        {20000, 26000, 1200},                                                     // 12767 off centre
        {49000, 60000, kNoControl}, {49000, 30000, kNoControl},                   // no resting place
    };
    for (const Case& c : axes) {
        pad.JoystickReference.Axes[AxisRotZ] = c.Reference;
        pad.JoystickState.Axes[AxisRotZ] = c.Value;
        const int32_t expected = c.Control == kNoControl ? kNoControl : 30000 + c.Control + AxisRotZ;
        EXPECT_EQ(pad.FindChangedControl(), expected) << c.Reference << " -> " << c.Value;
        // Puts the axis back at rest, or its last movement could be reported in place of the hats
        // and buttons checked below.
        pad.JoystickState.Axes[AxisRotZ] = pad.JoystickReference.Axes[AxisRotZ];
    }
    // Hat angles are in hundredths of a degree. Up, right, down and left add 1008, 1108, 1208 and
    // 1308 to the slot's base, plus the hat index; diagonals such as 4500 belong to no single
    // direction and are not captured.
    const struct { uint32_t Angle; int32_t Control; } hats[] = {
        {0, 31008 + 2}, {9000, 31108 + 2}, {18000, 31208 + 2}, {27000, 31308 + 2}, {4500, kNoControl}, {31500, kNoControl}};
    for (const auto& c : hats) {
        pad.JoystickState.Hats[2] = c.Angle;
        EXPECT_EQ(pad.FindChangedControl(), c.Control) << c.Angle;
    }
    pad.JoystickState.Hats[2] = kHatCentred;
    pad.JoystickReference.Buttons[31] = kControlDown;   // released since the snapshot
    // Unlike a key, a controller button counts as changed when it is released too: 30000 + 1012 +
    // 31 = 31043.
    EXPECT_EQ(pad.FindChangedControl(), 31043);
}

TEST_F(BindingCapture, CapturedCodeMovesFromAnotherSlot)
{
    Bindings[5] = 200030;
    // The duplicate sits in both tables, and the capture has to clear and store in both so that
    // they stay equal.
    BindingsEdit[5] = 200030;
    Keyboard().KeyState[30] = kControlDown;
    Select(0, 2);
    RunBindingCapture();
    EXPECT_EQ(Bindings[2], 200030);
    EXPECT_EQ(BindingsEdit[2], 200030);
    EXPECT_EQ(Bindings[5], kNoControl);
    EXPECT_EQ(BindingsEdit[5], kNoControl);
    EXPECT_EQ(BindingCaptureState, CaptureDone);
}

TEST_F(BindingCapture, SlotsBySelectionAndDevice)
{
    // Column 0 maps a row straight to its slot, and column 1 adds 12, so row 12 there is slot 24.
    // An unused second entry is -1, which matches no slot in the loop below.
    struct Case { bool Mouse; int Column, Row; int Slots[2]; };
    const Case cases[] = {
        {true, 0, 1, {0, 1}},      // mouse steering takes both steering slots
        {false, 0, 0, {0, -1}},    // a key steers one way
        {false, 0, 12, {12, -1}},
        {false, 1, 1, {13, -1}},
        {false, 1, 12, {24, -1}},
    };
    for (const Case& c : cases) {
        // Each case needs untouched bindings and devices, so the fixture is rebuilt by hand. The
        // framework also runs SetUp before the body and TearDown after it, so both must stand
        // being called twice in a row.
        SetUp();
        if (c.Mouse)
            Mouse().MouseState.X = -4;
        else
            Keyboard().KeyState[0xCB] = kControlDown;
        const int32_t code = c.Mouse ? kMouseAxisCode : 200203;
        Select(c.Column, c.Row);
        RunBindingCapture();
        for (int slot = 0; slot < kBindingSlots; ++slot) {
            const bool stored = slot == c.Slots[0] || slot == c.Slots[1];
            EXPECT_EQ(Bindings[slot], stored ? code : kNoControl) << c.Column << "," << c.Row << " slot " << slot;
        }
        EXPECT_EQ(BindingCaptureState, CaptureDone);
        TearDown();
    }
}

TEST_F(BindingCapture, TransmissionCellStoresNothing)
{
    Bindings[3] = 200030;
    Keyboard().KeyState[30] = kControlDown;
    // By the column 1 rule this cell would be slot 12, which already belongs to column 0, row 12.
    // So nothing may be stored for it.
    Select(1, 0);
    RunBindingCapture();
    EXPECT_EQ(Bindings[3], kNoControl);   // its duplicate still went
    EXPECT_EQ(BindingCaptureState, CaptureWaiting);
}

TEST_F(BindingCapture, ButtonsOnlyRowsSkipAxesAndAskTheNextController)
{
    InputDevice& first = OpenController(0);
    InputDevice& second = OpenController(1);
    Bindings[4] = 1200;   // the first controller's X axis, held by HAND BRAKE
    // The moved axis is found first and loses its old slot, yet this row accepts buttons alone, so
    // the search goes on to the second controller: 10000 + 1012 + 5 = 11017.
    first.JoystickState.Axes[AxisX] = 40000;
    second.JoystickState.Buttons[5] = kControlDown;
    Select(0, 12);   // HORN
    RunBindingCapture();
    EXPECT_EQ(Bindings[4], kNoControl);
    EXPECT_EQ(Bindings[12], 11017);
    EXPECT_EQ(BindingCaptureState, CaptureDone);

    // Without a button anywhere, the capture keeps waiting.
    second.JoystickState.Buttons[5] = 0;
    // The reference is cleared as well, because a button that differs from it in either direction
    // counts as a change.
    second.JoystickReference.Buttons[5] = 0;
    Select(1, 3);
    RunBindingCapture();
    EXPECT_EQ(Bindings[15], kNoControl);
    EXPECT_EQ(BindingCaptureState, CaptureWaiting);
}

TEST_F(BindingCapture, WaitsOnlyOnTheControlsScreen)
{
    Keyboard().KeyState[30] = kControlDown;
    Select(0, 2);
    // The current screen is still the controls screen, but the game is already on its way to
    // another one, which is enough to hold the capture back.
    TargetScreen = 12;
    RunBindingCapture();
    EXPECT_EQ(Bindings[2], kNoControl);
    EXPECT_EQ(BindingCaptureState, CaptureWaiting);
}
