#include "tests/support/gl_test.h"

#include <GL/glew.h>

#include "platform/platform.h"
#include "platform/window.h"

namespace {

constexpr int kWindowSide = 256;

// The state every test starts from, whatever the test before it drew: the whole window as the
// viewport of the default framebuffer, no program, identity matrices, and no GL error pending
// (an error an earlier test left behind is that test's, never this one's).
void StartFromTheWindowsState()
{
    for (int flag = 0; flag < 16 && glGetError() != GL_NO_ERROR; ++flag) {
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, kWindowSide, kWindowSide);
    glUseProgramObjectARB(0);
    for (GLenum stack : {GL_PROJECTION, GL_TEXTURE, GL_MODELVIEW}) {
        glMatrixMode(stack);
        glLoadIdentity();
    }
}

} // namespace

void GlTest::SetUpTestSuite()
{
    static bool started = PlatformStart();
    if (started)
        PlatformOpenTestGlWindow(kWindowSide, kWindowSide);
}

void GlTest::SetUp()
{
    ASSERT_TRUE(PlatformHasCurrentGlContext()) << "no GL context: run the tests under a display (xvfb-run)";
    StartFromTheWindowsState();
}
