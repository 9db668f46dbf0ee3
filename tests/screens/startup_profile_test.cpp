// Leaving the start-up screen and the profile form's confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/clocks.h"
#include "app/command_line.h"
#include "app/main_loop.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/profile_file.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_leaderboards.h"
#include "race/race_records.h"
#include "screens/navigation.h"
#include "screens/profile_forms.h"
#include "screens/screen_driver.h"
#include "screens/startup_main_menu.h"
#include "ui/message_box.h"

namespace {

// Stands on the start-up screen with nothing loaded and the version's board found. Each test then
// changes the one condition it is about.
class StartupAndForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProfile();
        Board = std::make_unique<CSteamLeaderboards>();
        // The global only borrows the board, which the fixture owns. TearDown clears it before the
        // fixture, and the board with it, is destroyed.
        VersionLeaderboard = Board.get();
        Board->BoardFound = true;
        CurrentScreen.store(ScreenStartup);
        TargetScreen.store(ScreenStartup);
        LoadStage.store(LoadNothing);
        QuitRequested.store(0);
        TestTrack = 0;
        std::fill(std::begin(Keys), std::end(Keys), 0);
        KeyLatch = 0;
        MessageBoxRequest = 0;
        FrameTime = 1.0;
    }
    void TearDown() override
    {
        VersionLeaderboard = nullptr;
        QuitRequested.store(0);
        TestTrack = 0;
    }
    static void SetNickname(const char* name)
    {
        // Clears the whole field first, so a shorter name leaves nothing of a longer one behind
        // its terminator.
        std::memset(PlayerProfile.PlayerNickname, 0, kNameSize);
        std::strcpy(PlayerProfile.PlayerNickname, name);
    }
    std::unique_ptr<CSteamLeaderboards> Board;
};

TEST_F(StartupAndForm, StaysUntilLoadedAndTheVersionLookupHasAnswered)
{
    SetNickname("DRIFTER");
    // True means the game goes on, whether or not the screen was left, so the screen has to be
    // checked separately.
    EXPECT_TRUE(LeaveStartupScreen());
    EXPECT_EQ(CurrentScreen.load(), ScreenStartup);
    LoadStage.store(LoadMenuReady);
    Board->BoardFound = false;
    // An active call result stands for a lookup still under way. A board not yet found is no
    // reason to quit until the answer is in.
    Board->FindResult.Set(12345, Board.get(), &CSteamLeaderboards::OnFindLeaderboard);   // still asking
    EXPECT_TRUE(LeaveStartupScreen());
    EXPECT_EQ(CurrentScreen.load(), ScreenStartup);
    EXPECT_EQ(QuitRequested.load(), 0);
    // Cancelling makes the call result inactive while BoardFound stays false, which reads as a
    // finished lookup without a board: the function returns false and asks to quit.
    Board->FindResult.Cancel();   // answered: not found
    EXPECT_FALSE(LeaveStartupScreen());
    EXPECT_EQ(QuitRequested.load(), 1);
}

TEST_F(StartupAndForm, FirstRunGoesToTheFormLaterRunsToTheMenu)
{
    LoadStage.store(LoadMenuReady);
    // No nickname is set here, which marks a first run. The avatar number shows that the form's
    // list opens at the profile's own choice, 9.
    PlayerProfile.ProfileAvatar = 9;
    ASSERT_TRUE(LeaveStartupScreen());
    EXPECT_EQ(CurrentScreen.load(), ScreenProfile);
    EXPECT_EQ(TargetScreen.load(), ScreenProfile);
    EXPECT_EQ(GetMaskedInt(&ListPosition), 9);
    // The latch is set on arrival, so a key still held from the start-up screen does not act on
    // the form.
    EXPECT_EQ(KeyLatch, 1);

    CurrentScreen.store(ScreenStartup);
    TargetScreen.store(ScreenStartup);
    SetNickname("DRIFTER");
    ASSERT_TRUE(LeaveStartupScreen());
    EXPECT_EQ(CurrentScreen.load(), ScreenMainMenu);
}

TEST_F(StartupAndForm, TestTrackStartsATestSessionButAFirstRunAsksForTheNameFirst)
{
    LoadStage.store(LoadMenuReady);
    TestTrack = 1;
    SetNickname("DRIFTER");
    ASSERT_TRUE(LeaveStartupScreen());
    EXPECT_EQ(CurrentScreen.load(), ScreenRaceLoading);
    EXPECT_EQ(CurrentSession.GameMode, GameModeTestSession);
    EXPECT_EQ(CurrentSession.RacerCount, 1);
    EXPECT_EQ(CurrentSession.TrackIndex, 2);
    EXPECT_EQ(LoadStage.load(), LoadRaceRequested);

    // Back to the start-up screen with the menus ready, because the test session above changed
    // both the screen and the load stage.
    CurrentScreen.store(ScreenStartup);
    TargetScreen.store(ScreenStartup);
    LoadStage.store(LoadMenuReady);
    // TestTrack is still 1, so this shows that the missing name takes precedence over the test
    // session.
    SetNickname("");
    ASSERT_TRUE(LeaveStartupScreen());
    EXPECT_EQ(CurrentScreen.load(), ScreenProfile);
    EXPECT_EQ(LoadStage.load(), LoadMenuReady);   // the form's keys act
}

TEST_F(StartupAndForm, ContinueNeedsFourCharactersThenGoesToTheMenu)
{
    LoadStage.store(LoadMenuReady);
    CurrentScreen.store(ScreenProfile);
    TargetScreen.store(ScreenProfile);
    ScreenFade.store(1.0f);
    OpenProfileForm(true);
    // Three characters, one short of the minimum: a status text appears and the form stays.
    std::strcpy(LoginName, "ABC");
    SelectedRow = 2;
    SelectedColumn = 0;
    Keys[kKeyEnter] = 1;
    RunProfileFormKeys();
    EXPECT_NE(StatusText, nullptr);
    EXPECT_EQ(TargetScreen.load(), ScreenProfile);
    // Enter is still held down, and clearing the latch by hand makes the next run count as a new
    // press.
    KeyLatch = 0;
    std::strcpy(LoginName, "DRIFTER");
    FormAvatar = 5;
    RunProfileFormKeys();
    EXPECT_EQ(TargetScreen.load(), ScreenMainMenu);
    EXPECT_STREQ(PlayerProfile.PlayerNickname, "DRIFTER");
    EXPECT_EQ(PlayerProfile.ProfileAvatar, 5);
    Keys[kKeyEnter] = 0;

    // Confirming moved the target to the main menu, so it is set back before ESC is tried.
    TargetScreen.store(ScreenProfile);
    KeyLatch = 0;
    Keys[kKeyEscape] = 1;
    RunProfileFormKeys();
    EXPECT_EQ(TargetScreen.load(), ScreenProfile);   // ESC does nothing
    // The set latch proves that the key was seen and used up, not merely missed.
    EXPECT_EQ(KeyLatch, 1);
    Keys[kKeyEscape] = 0;
}

} // namespace
