/*
 * Drives the race controls from bindings and raw device states to the steering, pedal, gear,
 * camera and request values that the race reads. Each test binds codes, writes device states and
 * calls Step, which publishes the states before the controls are read. The results are globals,
 * and some build on their previous value, so the order of steps within a test matters. Controls
 * that act once per press need a step with the key up before they act again.
 */
#include <cstring>

#include "app/clocks.h"
#include "career/settings_file.h"
#include "input/control_codes.h"
#include "input/device_states.h"
#include "input/driving_controls.h"
#include "race/race_records.h"
#include "tests/support/input_fixture.h"

class DrivingControls : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        FrameTime = 1.0;
        // These globals outlive a test, and the mouse position, camera and gear carry over from
        // step to step, so each test starts them from zero.
        SteerInput = ThrottleInput = BrakeInput = HandbrakeInput = ClutchInput = 0.0f;
        MouseSteerPosition = 0.0f;
        CameraView = 0;
        CameraCar = 0;
        RequestedGear = 0;
        ChatInputActive = 0;
    }

    // One main-loop pass publishing the states, then one race step.
    void Step()
    {
        // Must come first, or the step would work from the states of an earlier pass.
        PublishDeviceStates();
        ReadDrivingControls();
    }

    void Key(int scanCode, bool down) { Keyboard().KeyState[scanCode] = down ? kControlDown : 0; }
};

// Left is +1 and right is -1. With both keys down the result is full right, not a sum of zero.
TEST_F(DrivingControls, BothSteeringKeysSteerRight)
{
    Bindings[BindSteerLeft] = 200203;
    Bindings[BindSteerRight] = 200205;
    Key(0xCB, true);
    Step();
    EXPECT_EQ(SteerInput, 1.0f);
    Key(0xCD, true);
    Step();
    EXPECT_EQ(SteerInput, -1.0f);
    EXPECT_EQ(AnalogInputUsed[AnalogSteer], 0);
    Key(0xCB, false);
    Key(0xCD, false);
    Step();
    EXPECT_EQ(SteerInput, 0.0f);
}

TEST_F(DrivingControls, MouseSteeringStaysWhereTheMouseLeftIt)
{
    Bindings[BindSteerLeft] = Bindings[BindSteerRight] = kMouseAxisCode;
    ControllerTuning[TuneMouseSensitivity] = 2.0f;
    // At sensitivity 2 and a frame time of 1, 30 counts move the position by 0.3. The position
    // grows to the right while SteerInput falls, hence the opposite signs.
    Mouse().MouseState.X = 30;   // right
    Step();
    EXPECT_FLOAT_EQ(MouseSteerPosition, 0.3f);
    EXPECT_FLOAT_EQ(SteerInput, -0.3f);
    EXPECT_EQ(AnalogInputUsed[AnalogSteer], 1);
    // X is the movement of one pass, not a position, so zero leaves the steering where it is.
    Mouse().MouseState.X = 0;
    Step();
    EXPECT_FLOAT_EQ(SteerInput, -0.3f);
    // Far more than full lock, so the result is held at -1.
    Mouse().MouseState.X = 1000;
    Step();
    EXPECT_FLOAT_EQ(SteerInput, -1.0f);
}

TEST_F(DrivingControls, CentredWheelAxisSteersBothWays)
{
    Bindings[BindSteerRight] = 11200;   // slot 1, X axis moved positive from the centre
    InputDevice& wheel = Controller(1);
    // One binding serves both directions. The centre is 32547, not 32767: 40683 is 8136 above it,
    // and 8136 / 32547 is about 0.25 to the right. The top value, 65535, is 32988 above and would
    // pass full lock, so it is limited to -1.
    const struct { int32_t Raw; float Steer; } cases[] = {{32547, 0.0f}, {65535, -1.0f}, {0, 1.0f}, {40683, -0.25f}};
    for (const auto& c : cases) {
        wheel.JoystickState.Axes[AxisX] = c.Raw;
        Step();
        EXPECT_NEAR(SteerInput, c.Steer, 1e-4f) << c.Raw;
        EXPECT_EQ(AnalogInputUsed[AnalogSteer], 1);
    }
}

TEST_F(DrivingControls, PedalAxesAndClutch)
{
    Bindings[BindAccelerate] = 1002;   // Z axis from its minimum
    Bindings[BindBrake] = 1103;        // X rotation from its maximum
    Bindings[BindClutch] = 1006;
    InputDevice& pedals = Controller(0);
    pedals.JoystickState.Axes[AxisZ] = 65535;
    // Form 1100 measures down from the maximum: (65535 - 49151) / 65535 is about 0.25.
    pedals.JoystickState.Axes[AxisRotX] = 49151;
    // The clutch is on or off even on an axis: 30000 reads as fully pressed and 20000 as released.
    pedals.JoystickState.Axes[AxisSlider0] = 30000;
    Step();
    EXPECT_FLOAT_EQ(ThrottleInput, 1.0f);
    EXPECT_NEAR(BrakeInput, 0.25f, 1e-4f);
    EXPECT_EQ(ClutchInput, 1.0f);
    EXPECT_EQ(AnalogInputUsed[AnalogThrottle], 1);
    pedals.JoystickState.Axes[AxisSlider0] = 20000;
    Step();
    EXPECT_EQ(ClutchInput, 0.0f);
}

TEST_F(DrivingControls, SeparateShifterReturnsToNeutralOnRelease)
{
    Transmission = 1;
    Bindings[BindGear1 + 2] = 200004;   // 3 GEAR on key 3
    Key(4, true);
    Step();
    // The second step shows that a held gear key keeps its gear; with this transmission the
    // release alone brings back neutral.
    Step();
    EXPECT_EQ(RequestedGear, 3);
    Key(4, false);
    Step();
    EXPECT_EQ(RequestedGear, 0);
}

TEST_F(DrivingControls, SequentialShifterStopsAtReverse)
{
    Transmission = 2;
    Bindings[BindGearDown] = 200031;
    Bindings[BindGearUp] = 200017;
    // The first press goes from neutral to -1 and the other two must change nothing. The key is
    // let go between presses because a held key shifts once.
    for (int press = 0; press < 3; ++press) {
        Key(31, true);
        Step();
        Key(31, false);
        Step();
    }
    EXPECT_EQ(RequestedGear, -1);
    Key(17, true);
    for (int i = 0; i < 5; ++i)
        Step();   // held: one gear only
    EXPECT_EQ(RequestedGear, 0);
}

TEST_F(DrivingControls, CameraCyclesOncePerPress)
{
    Bindings[BindCamera] = 200046;
    for (int press = 1; press <= 6; ++press) {
        Key(46, true);
        Step();
        Step();
        // There are six views, 0 to 5, so the sixth press returns to 0. Two steps with the key
        // down must count as one press.
        EXPECT_EQ(CameraView.load(), press % 6);
        Key(46, false);
        Step();
    }
}

TEST_F(DrivingControls, HatLooksAroundAndButtonsSteerOnAnySlot)
{
    // Binding one direction is enough for the whole hat to steer the view: 13500, down and right,
    // works although just the left is bound.
    Bindings[BindViewLeft] = 41308;    // hat 0 of the controller in slot 4
    Bindings[BindSteerLeft] = 41012;
    Bindings[BindSteerRight] = 41013;
    InputDevice& pad = Controller(4);
    pad.JoystickState.Hats[0] = 27000;
    pad.JoystickState.Buttons[1] = kControlDown;
    Step();
    EXPECT_EQ(LookBack, 1.0f);
    // At 27000, full left, LookSide is 1 and LookBack keeps its resting value of 1. LookBack turns
    // to -1 when the hat points backwards.
    EXPECT_EQ(LookSide, 1.0f);
    EXPECT_EQ(SteerInput, -1.0f);
    pad.JoystickState.Hats[0] = 13500;
    pad.JoystickState.Buttons[1] = 0;
    Step();
    EXPECT_EQ(LookBack, -1.0f);
    EXPECT_EQ(LookSide, -0.5f);
    EXPECT_EQ(SteerInput, 0.0f);
    pad.JoystickState.Hats[0] = kHatCentred;
    Step();
    EXPECT_EQ(LookBack, 1.0f);
    EXPECT_EQ(LookSide, 0.0f);
}

TEST_F(DrivingControls, OneShotRequestsLastOneStep)
{
    // 11020 is slot 1 and button 8: 10000 + 1012 + 8.
    Bindings[BindPause] = 11020;       // button 8 of slot 1
    Bindings[BindChat] = 200020;
    Bindings[BindHorn] = 200035;
    InputDevice& pad = Controller(1);
    pad.JoystickState.Buttons[8] = kControlDown;
    Key(20, true);
    Key(35, true);
    Step();
    EXPECT_EQ(PauseRequest, 1);
    EXPECT_EQ(ChatInputActive, 1);
    EXPECT_EQ(HornPressed, 1);
    Step();
    EXPECT_EQ(PauseRequest, 0);        // still held: once per press
    EXPECT_EQ(HornPressed, 1);         // the horn sounds while held
}

// Codes from a damaged settings file reach no device and no state.
TEST_F(DrivingControls, InvalidBindingsDoNothing)
{
    const int32_t bad[kBindingSlots] = {200300, 150000, -7, 400009, 201000, 199999, 91044, 800000, 1999, 1120};
    // The ten bad codes repeat over the slots, so every binding holds one of them.
    for (int slot = 0; slot < kBindingSlots; ++slot)
        Bindings[slot] = bad[slot % 10];
    // With all key states down, a bad code that still reached a key state would read as pressed
    // and change one of the values checked below.
    for (InputDevice* device : InputDevices)
        if (device)
            std::memset(device->KeyState, kControlDown, sizeof(device->KeyState));
    Step();
    EXPECT_EQ(SteerInput, 0.0f);
    EXPECT_EQ(ThrottleInput, 0.0f);
    EXPECT_EQ(CameraView.load(), 0);
    EXPECT_EQ(RequestedGear, 0);
    EXPECT_EQ(PauseRequest, 0);
}

TEST_F(DrivingControls, CompetitorCamerasWrapAroundTheRacers)
{
    CurrentSession.RacerCount = 3;
    Bindings[BindNextCompetitorCamera] = 200049;
    Bindings[BindPreviousCompetitorCamera] = 200048;
    const auto press = [this](int scanCode) {
        Key(scanCode, true);
        // The step after the release is what makes the next call a new press.
        Step();
        Key(scanCode, false);
        Step();
    };
    // Three racers are cars 0 to 2, so going on from 2 gives 0, and going back from 0 gives 2.
    for (int expected : {1, 2, 0}) {
        press(49);
        EXPECT_EQ(CameraCar.load(), expected);
    }
    press(48);
    EXPECT_EQ(CameraCar.load(), 2);
    // The camera is on car 2 at this point. With no racers there is nothing to wrap around, and
    // the result must fall back to 0.
    CurrentSession.RacerCount = 0;
    press(48);
    EXPECT_EQ(CameraCar.load(), 0);   // never a car that is not there
}

TEST_F(DrivingControls, MouseButtonsWorkThePedals)
{
    Bindings[BindAccelerate] = 400001;
    Bindings[BindBrake] = kMouseAxisCode;   // movement on a pedal reads as released
    // A leftover value, so the zero checked below proves that the step wrote the brake and did not
    // just leave it alone.
    BrakeInput = 0.7f;
    Mouse().MouseState.Buttons[0] = kControlDown;
    Mouse().MouseState.X = 50;
    Step();
    EXPECT_EQ(ThrottleInput, 1.0f);
    EXPECT_EQ(AnalogInputUsed[AnalogThrottle], 0);
    EXPECT_EQ(BrakeInput, 0.0f);
    Mouse().MouseState.Buttons[0] = 0;
    Step();
    EXPECT_EQ(ThrottleInput, 0.0f);
}
