#include <GL/glew.h>

#include "platform/window.h"
#include "tests/support/gl_test.h"

using WindowGl = GlTest;

TEST_F(WindowGl, ClearedPixelReadsBack)
{
    glViewport(0, 0, 256, 256);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
}

TEST_F(WindowGl, ContextOffersCompatibilityFeatures)
{
    // The renderer draws with fixed-function calls beside GLSL programs and framebuffers.
    EXPECT_NE(glGenFramebuffers, nullptr);
    EXPECT_NE(glCreateProgram, nullptr);
    // The window's pixels: RGBA with at least the one alpha bit asked for, 24 depth bits.
    GLint depthBits = 0, alphaBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    EXPECT_GE(depthBits, 24);
    EXPECT_GE(alphaBits, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WindowGl, DisplayModesListTheScreen)
{
    DisplayMode mode = {};
    ASSERT_TRUE(PlatformGetDisplayMode(0, &mode));
    EXPECT_GT(mode.Width, 0);
    EXPECT_GT(mode.Height, 0);
    EXPECT_FALSE(PlatformGetDisplayMode(-1, &mode));
    EXPECT_FALSE(PlatformGetDisplayMode(100000, &mode));

    // The desktop a window opens on is one of the display's modes.
    DisplayMode desktop = {};
    ASSERT_TRUE(PlatformGetDesktopMode(&desktop));
    bool listed = false;
    for (int index = 0; PlatformGetDisplayMode(index, &mode); ++index)
        listed = listed || (mode.Width == desktop.Width && mode.Height == desktop.Height);
    EXPECT_TRUE(listed) << desktop.Width << " x " << desktop.Height;
}
