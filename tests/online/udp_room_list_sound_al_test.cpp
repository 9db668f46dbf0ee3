/*
 * Feeds a hand-built, empty room list datagram to the UDP client and checks the screen change and
 * its click. The fixture loads the sound and sets the game version that the datagram carries; the
 * test sets the volume before each datagram.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/platform_identity.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "online/udp/udp_client.h"
#include "screens/screen_driver.h"
#include "tests/support/al_test.h"

namespace {

class UdpRoomListSoundAl : public AlTest {
protected:
    void SetUp() override
    {
        AlTest::SetUp();
        SetMaskedInt(&VersionMajor, 141);
        UiSoundClick.Load("base/sound/menu1.sbs", 0);
    }
    void TearDown() override
    {
        UiSoundClick.Unload();
        TargetScreen = ScreenMainMenu;
    }

    static void ReceiveRoomList()
    {
        const UdpRoomListHead list = {{141, UdpRoomList}, 0};
        // Starting from another screen proves that the datagram itself made the change.
        TargetScreen = ScreenCompetitions;
        HandleUdpDatagram(reinterpret_cast<const uint8_t*>(&list), sizeof(list));
        EXPECT_EQ(TargetScreen.load(), ScreenOnlineCompetitions);
    }
};

} // namespace

TEST_F(UdpRoomListSoundAl, TheRoomListClicksOnlyWhileTheSoundIsOn)
{
    // The silent pass comes first, so a click still playing from the loud pass cannot spoil it.
    SoundVolume = 0.0f;
    ReceiveRoomList();
    EXPECT_FALSE(UiSoundClick.IsPlaying());
    SoundVolume = 1.0f;
    ReceiveRoomList();
    EXPECT_TRUE(UiSoundClick.IsPlaying());
    UiSoundClick.Stop();
}
