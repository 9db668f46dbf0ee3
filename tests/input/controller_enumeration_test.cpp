/*
 * Checks how attached controllers are given the ten controller slots at start-up, next to the
 * keyboard and mouse slots. SDL virtual controllers stand in for hardware and must be attached
 * before the devices are created, as the enumeration sees what is present at that moment. One test
 * calls the enumeration callback by hand to reach a controller that cannot be opened.
 */
#include <cstring>
#include <string>

#include "input/controller_enumeration.h"
#include "tests/support/input_fixture.h"

class ControllerEnumeration : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        ReleaseInputDevices();   // the start-up makes its own objects
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // the platform input.
        ASSERT_TRUE(PlatformInputStart());
    }
};

TEST_F(ControllerEnumeration, NoControllerLeavesTenEmptySlots)
{
    CreateInputDevices();
    EXPECT_EQ(JoystickCount, 0);
    for (int d = 0; d < kControllerSlots; ++d) {
        // Empty slots still hold an object, so code can read Ready without a null check on slots 0
        // to 9; slots 11 to 13 are null.
        ASSERT_NE(InputDevices[d], nullptr);
        EXPECT_EQ(InputDevices[d]->Ready, 0);
        EXPECT_EQ(InputDevices[d]->DeviceIndex, -1);
    }
    EXPECT_NE(ReadyDevice(kKeyboardSlot), nullptr);
    EXPECT_NE(ReadyDevice(kMouseSlot), nullptr);
    for (int unused : {11, 12, 13})
        EXPECT_EQ(InputDevices[unused], nullptr);
}

TEST_F(ControllerEnumeration, FirstTenOfTwelveTakeTheSlotsInOrder)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_GE(AttachVirtualController(("Pad " + std::to_string(i)).c_str()), 0);
    CreateInputDevices();
    ASSERT_EQ(JoystickCount, 10);
    for (int d = 0; d < kControllerSlots; ++d) {
        EXPECT_EQ(InputDevices[d]->Ready, 1);
        EXPECT_EQ(InputDevices[d]->DeviceIndex, d);
        EXPECT_EQ(std::string(InputDevices[d]->ProductName), "Pad " + std::to_string(d));
        // This is 1 although virtual controllers have no haptics, so it does not show that a force
        // effect works.
        EXPECT_EQ(InputDevices[d]->ForceAxes, 1u);
    }
}

TEST_F(ControllerEnumeration, ControllerThatCannotOpenLeavesNoGap)
{
    // The callback fills objects that already exist, so the slots need them before the direct
    // calls.
    for (int d = 0; d < kControllerSlots; ++d)
        InputDevices[d] = new InputDevice;
    const int good = AttachVirtualController("Good Pad");
    ControllerDescription description = {};
    std::strcpy(description.ProductName, "Gone Pad");
    // The callback returns true for a failed controller too, so the enumeration goes on, and the
    // count stays put so that the next controller takes the same slot.
    EXPECT_TRUE(EnumInputDevicesCallback(description, 99));   // no such device: skipped
    EXPECT_EQ(JoystickCount, 0);
    ASSERT_TRUE(PlatformDescribeController(good, &description));
    EXPECT_TRUE(EnumInputDevicesCallback(description, good));
    EXPECT_EQ(JoystickCount, 1);
    EXPECT_EQ(InputDevices[0]->DeviceIndex, 0);
    EXPECT_EQ(std::string(InputDevices[0]->ProductName), "Good Pad");
    InputDevices[0]->Ready = 1;   // so that the release closes it
}

TEST_F(ControllerEnumeration, GamepadsOfTheControllerDatabaseAreRecognised)
{
    AttachVirtualController("Plain Wheel", 0x1111, 0x2222);
    AttachVirtualController("Known Pad", 0x1234, 0xABCD, SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    InputDevice device;
    EXPECT_EQ(device.BuildXInputList(), 0);
    // The identifier holds the second number in its high half and the first in its low half:
    // 0x1234 and 0xABCD become 0xABCD1234. After the list is freed the same identifier is no
    // longer found.
    EXPECT_TRUE(device.IsXInputDevice(0xABCD1234u));
    EXPECT_FALSE(device.IsXInputDevice(0x22221111u));
    device.FreeXInputList();
    EXPECT_FALSE(device.IsXInputDevice(0xABCD1234u));
}

// 40266 is 7499 away and counts as near; 40267 is exactly 7500 away and does not. Floats hold
// these whole numbers exactly, so the limit is tested without rounding.
TEST(AxisNearValue, StrictlyWithin7500)
{
    EXPECT_TRUE(IsAxisNearValue(32767.0f, 40266.0f));
    EXPECT_FALSE(IsAxisNearValue(32767.0f, 40267.0f));
    EXPECT_FALSE(IsAxisNearValue(0.0f, -7500.0f));
}
