#include "tests/support/al_test.h"

#include <cstdlib>

#include "audio/sound_device.h"

void AlTest::SetUpTestSuite()
{
    static const bool opened = [] {
        const bool ok = OpenSoundDevice();
        std::atexit(CloseSoundDevice);
        return ok;
    }();
    (void)opened;
}

void AlTest::SetUp()
{
    ASSERT_TRUE(SoundDeviceIsOpen()) << "no sound device: run the tests with ALSOFT_DRIVERS=null";
}
