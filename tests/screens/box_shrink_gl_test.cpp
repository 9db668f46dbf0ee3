// While a message box slides in, the options hub (like every 2D screen) is pushed back: fully
// in, each point p of the screen lands on 0.75·p + (0, 39.375).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "screens/screen_driver.h"
#include "tests/support/gl_test.h"
#include "ui/message_box.h"

namespace {

class BoxShrinkGl : public GlTest {};

TEST_F(BoxShrinkGl, AFullyOpenBoxShrinksAndLiftsTheScreen)
{
    struct Case {
        float Slide;
        float X, Y;
        float ExpectedX, ExpectedY;
    };
    const Case cases[] = {
        {1.0f, 200.0f, -16.666f, 150.0f, -12.4995f + 39.375f},
        {1.0f, 0.0f, 0.0f, 0.0f, 39.375f},
        {0.0f, -200.0f, 16.666f, -200.0f, 16.666f},
    };
    for (const Case& c : cases) {
        MessageBoxSlide = c.Slide;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        BeginBoxShrink();
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EndBoxShrink();
        EXPECT_NEAR(m[0] * c.X + m[4] * c.Y + m[12], c.ExpectedX, 1e-3f) << c.Slide;
        EXPECT_NEAR(m[1] * c.X + m[5] * c.Y + m[13], c.ExpectedY, 1e-3f) << c.Slide;
    }
    MessageBoxSlide = 0.0f;
}

} // namespace
