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
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 24);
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
}
