// The sound of a global chat line, on the local platform: it sounds on the main menu, and in a
// race that is not an online one while the chat is shown; nowhere else.
#include <AL/al.h>
#include <gtest/gtest.h>

#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "race/race_records.h"
#include "screens/screen_driver.h"
#include "tests/support/al_test.h"
#include "tests/support/local_platform.h"

namespace {

class ChatSoundAl : public LocalPlatformTest {
protected:
    static void SetUpTestSuite() { OpenTestSoundDevice(); }
    void SetUp() override
    {
        LocalPlatformTest::SetUp();
        ASSERT_TRUE(OpenTestSoundDevice()) << "no sound device: run the tests with ALSOFT_DRIVERS=null";
        ASSERT_TRUE(ChatMessageSound.Load("base/sound/menu13.sbs", 0));
        KeptVolume = SoundVolume;
        KeptChatVisible = ChatVisible;
        KeptMode = CurrentSession.GameMode;
        SoundVolume = 1.0f;
        SteamLobby->FindChatLobbies();
        Pump();
        ASSERT_TRUE(SteamLobby->ChatLobbyId.IsValid());
    }
    void TearDown() override
    {
        ChatMessageSound.Unload();
        SoundVolume = KeptVolume;
        ChatVisible = KeptChatVisible;
        CurrentSession.GameMode = KeptMode;
        CurrentScreen.store(ScreenMainMenu);
        TargetScreen.store(ScreenMainMenu);
        LocalPlatformTest::TearDown();
    }
    // Whether a line arriving now starts the chat sound. A rewound source is in its initial
    // state until something plays it, however short the sound and however slow the machine.
    static bool LineSounds()
    {
        alSourceRewind(ChatMessageSound.Source);
        SteamLobby->SendGlobalChatText("hello");
        Pump();
        ALint state = AL_INITIAL;
        alGetSourcei(ChatMessageSound.Source, AL_SOURCE_STATE, &state);
        return state != AL_INITIAL;
    }
    float KeptVolume = 0.0f;
    uint8_t KeptChatVisible = 0;
    int32_t KeptMode = 0;
};

TEST_F(ChatSoundAl, ALineSoundsOnTheMainMenuAndInARaceThatShowsTheChatUnlessItIsOnline)
{
    const struct {
        const char* Name;
        int32_t Screen, Target, Mode;
        uint8_t ChatShown;
        bool Sounds;
    } cases[] = {
        {"main menu", ScreenMainMenu, ScreenMainMenu, GameModeOnlineCompetition, 0, true},
        {"main menu, leaving it", ScreenMainMenu, ScreenCompetitions, GameModeOfflinePractice, 0, true},
        {"another menu", ScreenCompetitions, ScreenCompetitions, GameModeOfflinePractice, 1, false},
        {"practice race, chat shown", ScreenRace, ScreenRace, GameModeOfflinePractice, 1, true},
        {"ghost match, chat shown", ScreenRace, ScreenRace, GameModeGhostMatch, 1, true},
        {"practice race, chat hidden", ScreenRace, ScreenRace, GameModeOfflinePractice, 0, false},
        {"online race, chat shown", ScreenRace, ScreenRace, GameModeOnlineCompetition, 1, false},
        {"practice race finishing", ScreenRace, ScreenRaceFinishing, GameModeOfflinePractice, 1, false},
    };
    for (const auto& c : cases) {
        CurrentScreen.store(c.Screen);
        TargetScreen.store(c.Target);
        CurrentSession.GameMode = c.Mode;
        ChatVisible = c.ChatShown;
        EXPECT_EQ(LineSounds(), c.Sounds) << c.Name;
    }
}

TEST_F(ChatSoundAl, NoLineSoundsWithTheSoundOff)
{
    CurrentScreen.store(ScreenMainMenu);
    TargetScreen.store(ScreenMainMenu);
    SoundVolume = 0.0f;
    EXPECT_FALSE(LineSounds());
}

} // namespace
