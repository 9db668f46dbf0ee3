// The hub's search for online competitions on the local platform: the cooldown between two
// searches, the answer without competitions, the invitation card, and the online set-up; the
// arrows of the hub and the track grids.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "race/race_records.h"

#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "screens/competitions.h"
#include "screens/screen_driver.h"
#include "tests/screens/screen_keys.h"
#include "tests/support/al_test.h"
#include "tests/support/gl_test.h"
#include "tests/support/local_platform.h"
#include "tests/support/sound_plays.h"

namespace {

// Runs the lobby search and the online set-up on a local platform without drawing, then the hub
// and the track grids with a GL context. StartLobbySearch asks the question and the answer arrives
// with Pump, so a case can change the screen between the two. The screen ids, StatusText and the
// cooldown are globals shared by the tests and the code under test, so SetUp gives them known
// values before each search case.
class CompetitionSearch : public LocalPlatformTest {
protected:
    void SetUp() override
    {
        LocalPlatformTest::SetUp();
        Language = 1;   // the status texts below are the English ones
        LobbySearchCooldown = 0.0f;
        StatusText = nullptr;
        CurrentScreen.store(ScreenCompetitions);
        TargetScreen.store(ScreenCompetitions);
    }
    void TearDown() override
    {
        StatusText = nullptr;
        CurrentScreen.store(0);
        TargetScreen.store(0);
        LocalPlatformTest::TearDown();
    }
};

TEST_F(CompetitionSearch, ASecondSearchWithinFiveSecondsStartsNothing)
{
    ASSERT_TRUE(StartLobbySearch());
    EXPECT_STREQ(StatusText, "SEARCH...");
    EXPECT_FLOAT_EQ(LobbySearchCooldown, 5.0f);
    StatusText = nullptr;
    // Half a second left is enough to refuse. StatusText was cleared just before, so finding it
    // still null shows that a refused search writes no status either.
    LobbySearchCooldown = 0.5f;
    EXPECT_FALSE(StartLobbySearch());
    EXPECT_EQ(StatusText, nullptr);
    LobbySearchCooldown = 0.0f;
    EXPECT_TRUE(StartLobbySearch());
}

TEST_F(CompetitionSearch, NoCompetitionFoundStaysOnTheHubWithTheStatus)
{
    ASSERT_TRUE(StartLobbySearch());
    Pump();
    EXPECT_EQ(SteamLobby->LobbyListCount, 0);
    EXPECT_STREQ(StatusText, "COMPETITIONS NOT FOUND");
    EXPECT_EQ(TargetScreen.load(), ScreenCompetitions);
}

TEST_F(CompetitionSearch, AnAnswerAfterTheHubWasLeftIsIgnored)
{
    ASSERT_TRUE(StartLobbySearch());
    // The player leaves between the question and the answer. The answer must then change neither
    // the status, which stays at SEARCH..., nor the target screen.
    TargetScreen.store(ScreenMainMenu);
    Pump();
    EXPECT_STREQ(StatusText, "SEARCH...");
    EXPECT_EQ(TargetScreen.load(), ScreenMainMenu);
}

TEST_F(CompetitionSearch, ASearchForgetsAPendingInvitation)
{
    // A Steam id keeps the universe in its top eight bits and the account type in the next four;
    // type 8 is chat, which lobbies use.
    SteamLobby->InvitedLobbyId = CSteamID((uint64_t{1} << 56) | (uint64_t{8} << 52) | 77);   // a lobby id
    EXPECT_TRUE(InvitationPending());
    ASSERT_TRUE(StartLobbySearch());
    EXPECT_FALSE(InvitationPending());
}

} // namespace

namespace {

TEST_F(CompetitionSearch, AnOnlineSetUpNamesTheLobbyWithOneToThreeDigits)
{
    // Repeated because the digits may differ from one set-up to the next, and the rules must hold
    // for each name.
    for (int round = 0; round < 20; ++round) {
        SetUpOnlineCompetition(6);
        const RaceSession& session = CurrentSession;
        EXPECT_EQ(session.GameMode, GameModeOnlineCompetition);
        EXPECT_EQ(session.TrackIndex, 6);
        EXPECT_EQ(session.CollisionsEnabled, 1);
        EXPECT_EQ(session.RacerCount, 0);
        const std::string name = SteamLobby->LobbyName;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It is fatal on failure because substr(8) throws for a name shorter than 8
        // characters.
        ASSERT_EQ(name.rfind("NO NAME ", 0), 0u) << name;
        const std::string digits = name.substr(8);
        EXPECT_GE(digits.size(), 1u);
        EXPECT_LE(digits.size(), 3u);
        EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
        // A lone 0 passes but a leading zero does not: 7 and 40 are accepted, 07 is refused.
        EXPECT_TRUE(digits == "0" || digits[0] != '0') << name;
    }
}

} // namespace

namespace {

// The hub and the track grids draw as they take their keys, so they run with a GL context.
class CompetitionGridsGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // A fatal failure in SetUp keeps gtest from running the test body, which counts plays of
        // the sounds loaded below.
        ASSERT_TRUE(OpenTestSoundDevice()) << "run the tests with ALSOFT_DRIVERS=null";
        ResetMenuKeys();
        SoundVolume = 1.0f;
        UiSoundMove.Load("base/sound/menu2.sbs", 0);
        UiSoundMove2.Load("base/sound/menu3.sbs", 0);
    }
    void TearDown() override
    {
        UiSoundMove.Unload();
        UiSoundMove2.Unload();
        SoundVolume = 0.0f;
        ShowSettled(ScreenMainMenu);
    }
};

// DOWN on a grid's last row goes nowhere and says so once, however many columns it looked in.
TEST_F(CompetitionGridsGl, DownOnTheLastRowIsRefusedOnceAndLeftScansIntoTheRow)
{
    const struct {
        int32_t Screen;
        void (*Draw)();
        int LastRow;
    } grids[] = {{ScreenCompetitions, DrawCompetitionsHub, 1},
                 {ScreenSelectTrack, DrawTrackSelection, 4},
                 {ScreenLobbySelectTrack, DrawLobbyTrackSelection, 4}};
    for (const auto& grid : grids) {
        ShowSettled(grid.Screen);
        SelectedRow = grid.LastRow;
        SelectedColumn = 2;
        ForgetSoundPlays();
        // UiSoundMove is what a refusal plays and UiSoundMove2 what a successful move plays. Both
        // are counted from ForgetSoundPlays on, so the count after LEFT covers both presses.
        PressKey(kKeyDown, grid.Draw);
        EXPECT_EQ(SelectedRow, grid.LastRow) << grid.Screen;
        EXPECT_EQ(SoundPlays(UiSoundMove), 1) << grid.Screen;
        EXPECT_EQ(SoundPlays(UiSoundMove2), 0) << grid.Screen;
        PressKey(kKeyLeft, grid.Draw);
        EXPECT_EQ(SelectedRow, grid.LastRow) << grid.Screen;
        EXPECT_EQ(SelectedColumn, 1) << grid.Screen;
        EXPECT_EQ(SoundPlays(UiSoundMove2), 1) << grid.Screen;
    }
}

} // namespace
