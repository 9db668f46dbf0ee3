// The menu camera's swing: the poses along a screen change, the exact inverse, the message
// box's push, and the wobble of the selected item.
#include <cmath>
#include <gtest/gtest.h>

#include "screens/screen_driver.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/menu_camera.h"
#include "ui/message_box.h"

// Checks the menu camera at two levels: first the computed pose and wobble, then the matrix that
// ApplyMenuCameraTransform leaves in OpenGL. The later steps read globals such as TargetScreen,
// ScreenFade, MessageBoxSlide and the selected row and column, so these must be set before each
// call. The transform multiplies onto the current matrix, which is why an identity is loaded
// first.
TEST(MenuCamera, PosesAlongAScreenChange)
{
    const struct {
        bool Changing;
        float U, X, Z, A;
    } rows[] = {
        {false, 0.0f, 15.0f, -82.0f, -70.0f},          {false, 0.5f, 3.3327f, -29.4139f, 6.8566f},
        {false, 5.0f / 6, -0.9378f, -17.0f, 25.0f},    {false, 1.0f, -1.5f, -20.1813f, 20.3504f},
        {true, 0.5f, 2.8934f, -17.2524f, -6.01f},      {true, 1.0f, 13.5f, -10.1813f, -69.6496f},
    };
    for (const auto& r : rows) {
        // U is the progress of the swing, but the fade falls from 1 to 0 during a change and rises
        // otherwise. The row with Changing true and U = 1 therefore calls with fade 0.
        const float fade = r.Changing ? 1.0f - r.U : r.U;
        const MenuCameraPose pose = MenuCameraPoseOf(r.Changing, fade, 0.0f);
        EXPECT_NEAR(pose.X, r.X, 2e-3f) << r.Changing << " " << r.U;
        EXPECT_NEAR(pose.Z, r.Z, 2e-3f) << r.Changing << " " << r.U;
        EXPECT_NEAR(pose.A, r.A, 2e-3f) << r.Changing << " " << r.U;
    }
    // Fade 1 is where the two branches meet: the end of one and the start of the other must give
    // the same pose.
    const MenuCameraPose rest = MenuCameraPoseOf(false, 1.0f, 0.0f), start = MenuCameraPoseOf(true, 1.0f, 0.0f);
    EXPECT_NEAR(start.X, rest.X, 1e-5f) << "no jump when a change starts";
    EXPECT_NEAR(start.Z, rest.Z, 1e-4f);
    EXPECT_NEAR(start.A, rest.A, 1e-4f);
}

TEST(MenuCamera, WobbleOnlyForTheSelectedItem)
{
    SelectedRow = 2;
    SelectedColumn = 3;
    // The highlight is always written at [2][3], whatever row is asked for, so the call with row
    // 25 does not make the test itself write outside the table.
    const auto wobble = [](int row, int column, float t) {
        ItemHighlight2[2][3] = t;
        ComputeMenuItemWobble(row, column);
        return std::array<float, 3>{MenuItemWobbleX, MenuItemWobbleY, MenuItemWobbleAngle};
    };
    EXPECT_EQ(wobble(2, 4, 0.5f), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(wobble(2, 3, 0.0f), (std::array<float, 3>{0, 0, 0}));
    EXPECT_NEAR(wobble(2, 3, 1.0f)[2], 0.0f, 1e-6f);
    // The swing is a sine damped by 1 − t, so it is zero at both ends. At t = 0.25 the X shift is
    // 0.75 × 0.08 × sin(1.649) ≈ 0.0598 and the angle is about 0.98.
    const std::array<float, 3> mid = wobble(2, 3, 0.25f);
    EXPECT_NEAR(mid[0], 0.75f * 0.08f * std::sin(6.5973444f * 0.25f), 1e-6f);
    EXPECT_NEAR(mid[2], 0.75f * 1.35f * std::sin(7.225663f * 0.25f), 1e-6f);
    SelectedRow = 25;   // a selection off the table reads nothing past it
    EXPECT_EQ(wobble(25, 3, 0.5f), (std::array<float, 3>{0, 0, 0}));
    SelectedRow = SelectedColumn = 0;
}

namespace {

// MessageBoxSlide is a global that pushes the camera, so it goes back to 0 before the base fixture
// takes the context down.
class MenuCameraGl : public WidgetGl {
protected:
    void TearDown() override
    {
        MessageBoxSlide = 0.0f;
        WidgetGl::TearDown();
    }
};

} // namespace

// The argument true applies the pose and false undoes it. Both calls must see the same globals, or
// the product is not the identity.
TEST_F(MenuCameraGl, ForwardThenInverseIsTheIdentityAndRestPlacesTheOrigin)
{
    for (float fade : {1.0f, 0.3f}) {
        for (int target : {12, 40}) {
            TargetScreen = target;
            ScreenFade = fade;
            MessageBoxSlide = 0.6f;
            glLoadIdentity();
            ApplyMenuCameraTransform(true);
            ApplyMenuCameraTransform(false);
            const std::array<float, 16> m = ModelView();
            // Elements 0, 5, 10 and 15 are the diagonal, hence the test on i % 5.
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(m[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;
        }
    }
    TargetScreen = 12;
    ScreenFade = 1.0f;
    MessageBoxSlide = 0.0f;
    glLoadIdentity();
    ApplyMenuCameraTransform(true);
    std::array<float, 16> m = ModelView();
    EXPECT_NEAR(m[12], -1.5f, 1e-5f);
    EXPECT_NEAR(m[13], 0.0f, 1e-5f);
    EXPECT_NEAR(m[14], -20.181328f, 1e-4f);
    // OpenGL stores matrices by column: 12 to 14 hold the shift, and for a turn about Y element 0
    // is the cosine and 8 the sine, which gives back the angle.
    EXPECT_NEAR(std::atan2(m[8], m[0]) * 180.0f / 3.14159265f, 20.350365f, 1e-3f);
    // A fully open box adds (1, 2, −5) to the resting place: −1.5 + 1 = −0.5 across and −20.18 − 5
    // = −25.18 in depth.
    MessageBoxSlide = 1.0f;
    glLoadIdentity();
    ApplyMenuCameraTransform(true);
    m = ModelView();
    EXPECT_NEAR(m[12], -0.5f, 1e-5f);
    EXPECT_NEAR(m[13], 2.0f, 1e-5f);
    EXPECT_NEAR(m[14], -25.181328f, 1e-4f);
    glLoadIdentity();
}
