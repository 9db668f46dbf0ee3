/*
 * Runs UpdatePhotoCamera one step at a time with chosen keys held and checks the globals it
 * changes: camera frame, position, zoom, vignette and help text. Controller input takes a longer
 * way: the pad state must go through PublishDeviceStates before a step sees it, and the step then
 * turns it into Keys entries that move the camera.
 */
#include <cmath>

#include "app/clocks.h"
#include "app/window_procedure.h"
#include "input/device_states.h"
#include "input/menu_navigation.h"
#include "input/photo_camera.h"
#include "tests/support/input_fixture.h"

class PhotoCamera : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // FrameTime is in hundredths of a second, so 1.0 makes each call a 0.01 s step.
        FrameTime = 1.0;
        PhotoCameraPosition = {0, 0, 0};
        PhotoCameraDirection = {1, 0, 0};
        PhotoCameraUp = {0, 1, 0};
        PhotoZoom = PhotoVignette = PhotoHelpAlpha = 0.0f;
        PhotoInterfaceHidden = PhotoKeyLatch = 0;
    }
};

TEST_F(PhotoCamera, ArrowsMoveAlongTheFlattenedView)
{
    // Flattened, (0.6, −0.8, 0) becomes (0.6, 0, 0) and is scaled back to length 1; without that
    // the step along x would be 0.042, not 0.07.
    PhotoCameraDirection = {0.6f, -0.8f, 0.0f};
    Keys[VkUp] = 1;
    Keys[VkRight] = 1;
    Keys['R'] = 1;
    UpdatePhotoCamera();
    EXPECT_NEAR(PhotoCameraPosition.x, 0.07f, 1e-6f);
    EXPECT_NEAR(PhotoCameraPosition.y, 0.07f, 1e-6f);
    EXPECT_NEAR(PhotoCameraPosition.z, 0.07f, 1e-6f);   // forward × world up points along +z
    EXPECT_EQ(PhotoHelpAlpha, 2.0f - 0.01f);
}

TEST_F(PhotoCamera, LookingStraightDownArrowsStayPut)
{
    // The flattened view has no length here, so it can't be normalised; a NaN position would fail
    // both comparisons.
    PhotoCameraDirection = {0, -1, 0};
    PhotoCameraUp = {1, 0, 0};
    Keys[VkUp] = 1;
    UpdatePhotoCamera();
    EXPECT_EQ(PhotoCameraPosition.x, 0.0f);
    EXPECT_EQ(PhotoCameraPosition.z, 0.0f);
}

TEST_F(PhotoCamera, TurnsKeepTheCameraFrameOrthonormal)
{
    Keys['A'] = 1;
    Keys['W'] = 1;
    Keys['E'] = 1;
    for (int i = 0; i < 100; ++i)
        UpdatePhotoCamera();
    const Vector3& d = PhotoCameraDirection;
    const Vector3& u = PhotoCameraUp;
    EXPECT_NEAR(d.Length(), 1.0f, 1e-4f);
    EXPECT_NEAR(u.Length(), 1.0f, 1e-4f);
    EXPECT_NEAR(ComputeDotProduct(d, u), 0.0f, 1e-3f);
    EXPECT_LT(d.z, 0.0f);   // A turns left, away from +z
}

TEST_F(PhotoCamera, ZoomStopsAtItsLimitAndLongFramesMoveNothing)
{
    Keys['Z'] = 1;
    Keys['C'] = 1;
    for (int i = 0; i < 150; ++i)
        UpdatePhotoCamera();
    EXPECT_EQ(PhotoZoom, 10.0f);
    EXPECT_EQ(PhotoVignette, 0.0f);
    FrameTime = 0.0;
    Keys['Z'] = 0;
    Keys['X'] = 1;
    Keys[VkUp] = 1;
    UpdatePhotoCamera();
    EXPECT_EQ(PhotoZoom, 10.0f);
    EXPECT_EQ(PhotoCameraPosition.x, 0.0f);
}

TEST_F(PhotoCamera, HelpFadesInTwoSecondsAndSpaceHidesIt)
{
    Keys['V'] = 1;
    UpdatePhotoCamera();
    Keys['V'] = 0;
    // The call that pressed V already took the first 0.01 off 2.0, so counting starts at 1. The
    // limit of 1000 ends the loop if the text never fades.
    int steps = 1;
    while (PhotoHelpAlpha > 0.0f && steps < 1000) {
        UpdatePhotoCamera();
        ++steps;
    }
    EXPECT_NEAR(steps, 200, 1);   // 2 s at 100 steps a second
    Keys['V'] = 1;
    UpdatePhotoCamera();
    Keys[VkSpace] = 1;
    UpdatePhotoCamera();
    EXPECT_EQ(PhotoInterfaceHidden, 1);
    EXPECT_EQ(PhotoHelpAlpha, 0.0f);
    EXPECT_EQ(KeyLatch, 1);
    UpdatePhotoCamera();   // held: the latch keeps it hidden
    EXPECT_EQ(PhotoInterfaceHidden, 1);
}

TEST_F(PhotoCamera, ControllerHatPressesArrowsFromTheWorkerCopy)
{
    InputDevice& pad = Controller(0);
    // 0 is a pressed direction, up; a hat at rest reads kHatCentred.
    pad.JoystickState.Hats[0] = 0;
    pad.JoystickState.Buttons[0] = kControlDown;   // ENTER counts here on every screen
    PublishDeviceStates();
    UpdatePhotoCamera();
    EXPECT_EQ(Keys[VkUp], 1);
    EXPECT_EQ(Keys[VkReturn], 1);
    EXPECT_GT(PhotoCameraPosition.x, 0.0f);
    pad.JoystickState.Hats[0] = kHatCentred;
    UpdatePhotoCamera();   // not published yet: the step still sees the hat
    EXPECT_EQ(Keys[VkUp], 1);
    PublishDeviceStates();
    UpdatePhotoCamera();
    EXPECT_EQ(Keys[VkUp], 0);
}
