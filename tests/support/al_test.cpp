/*
 * Shares one sound device among the suites; a failed opening is reported by each test's set-up.
 */
#include "tests/support/al_test.h"

#include <cstdlib>

#include "audio/sound_device.h"

bool OpenTestSoundDevice()
{
    // Static, so later calls reuse the first result.
    static const bool opened = [] {
        const bool ok = OpenSoundDevice();
        std::atexit(CloseSoundDevice);
        return ok;
    }();
    return opened && SoundDeviceIsOpen();
}

void AlTest::SetUpTestSuite()
{
    OpenTestSoundDevice();
}

void AlTest::SetUp()
{
    ASSERT_TRUE(SoundDeviceIsOpen()) << "no sound device: run the tests with ALSOFT_DRIVERS=null";
}
