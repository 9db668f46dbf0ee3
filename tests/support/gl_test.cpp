#include "tests/support/gl_test.h"

#include "platform/platform.h"
#include "platform/window.h"

void GlTest::SetUpTestSuite()
{
    static bool started = PlatformStart();
    if (started)
        PlatformOpenTestGlWindow(256, 256);
}

void GlTest::SetUp()
{
    ASSERT_TRUE(PlatformHasCurrentGlContext()) << "no GL context: run the tests under a display (xvfb-run)";
}
