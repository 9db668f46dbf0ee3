/*
 * Writes raw joystick states into controllers, calls UpdateMenuNavigation and reads back the
 * shared Keys and ControlButtons tables. The tests depend on state carried from one call to the
 * next: a key that the controller pressed is released on a later pass, once its hat or button no
 * longer asks for it. A key set directly in Keys stands for the keyboard.
 */
#include "app/window_procedure.h"
#include "input/menu_navigation.h"
#include "screens/screen_driver.h"
#include "tests/support/input_fixture.h"

using MenuNavigation = InputTest;

TEST_F(MenuNavigation, HatHoldsArrowUntilReleasedAndSparesTheKeyboard)
{
    InputDevice& pad = Controller(0);
    pad.JoystickState.Hats[3] = 9000;
    for (int pass = 0; pass < 3; ++pass) {
        UpdateMenuNavigation();
        EXPECT_EQ(Keys[VkRight], 1);
    }
    pad.JoystickState.Hats[3] = kHatCentred;
    UpdateMenuNavigation();
    EXPECT_EQ(Keys[VkRight], 0);
    // A key the player holds is never released by a controller that did not press it.
    Keys[VkLeft] = 1;
    UpdateMenuNavigation();
    EXPECT_EQ(Keys[VkLeft], 1);
}

TEST_F(MenuNavigation, DiagonalHatPressesNothing)
{
    Controller(0).JoystickState.Hats[0] = 4500;
    UpdateMenuNavigation();
    EXPECT_EQ(Keys[VkRight], 0);
    EXPECT_EQ(Keys[VkUp], 0);
}

TEST_F(MenuNavigation, ButtonsConfirmAndGoBackExceptWhileBinding)
{
    InputDevice& pad = Controller(2);
    pad.JoystickState.Buttons[2] = kControlDown;
    pad.JoystickState.Buttons[3] = kControlDown;
    UpdateMenuNavigation();
    EXPECT_EQ(Keys[VkReturn], 1);
    EXPECT_EQ(Keys[VkEscape], 1);
    // Both buttons are still down here, so the change of screen alone releases ENTER; ESC keeps
    // working while a control is being bound.
    CurrentScreen = ScreenControls;
    UpdateMenuNavigation();
    EXPECT_EQ(Keys[VkReturn], 0);
    EXPECT_EQ(Keys[VkEscape], 1);
}

TEST_F(MenuNavigation, ControlButtonsNeedAReadyController)
{
    Keys['W'] = 1;
    UpdateMenuNavigation();
    EXPECT_EQ(ControlButtons[0], 0);
    InputDevice& pad = Controller(0);
    UpdateMenuNavigation();
    EXPECT_EQ(ControlButtons[0], 1);
    Keys['W'] = 0;
    pad.JoystickState.Axes[AxisX] = 44000;        // about 0.352 right of the centre
    pad.JoystickState.Buttons[10] = kControlDown;
    UpdateMenuNavigation();
    const uint8_t expected[6] = {0, 0, 0, 1, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ControlButtons[i], expected[i]) << i;
    // (43938 − 32547) / 32547 is about 0.34999, just short of 0.35, so button 3 goes off.
    pad.JoystickState.Axes[AxisX] = 43938;        // 32547 + 0.35 × 32547, rounded down
    UpdateMenuNavigation();
    EXPECT_EQ(ControlButtons[3], 0);
}
