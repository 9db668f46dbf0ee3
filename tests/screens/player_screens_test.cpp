// The online players' pages, the registration form's checks, the car view's keys and the
// achievements list, without GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/clocks.h"
#include "app/command_line.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/career_tasks.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "online/web/web_client.h"
#include "render/showroom_camera.h"
#include "screens/achievements.h"
#include "screens/car_views.h"
#include "screens/navigation.h"
#include "screens/profile_forms.h"
#include "screens/screen_driver.h"
#include "tests/screens/screen_keys.h"
#include "ui/message_box.h"

namespace {

// Checks the keys of the online, account and car view pages by setting globals and calling their
// key functions frame by frame. The fixture owns a lobby object and publishes it through the
// global SteamLobby pointer, from which the players' list takes its members; the web request state
// and status text carry the outcome of the form checks. The page tests settle on a screen before
// pressing keys, then read the target screen, rows and list position. The achievements test works
// on plain arrays and needs no screen.
class PlayerScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProfile();
        SoundVolume = 0.0f;
        Language = 1;
        ResetMenuKeys();
        SetMaskedInt(&ListPosition, 0);
        StatusText = nullptr;
        TestTrack = 0;
        PaintMapView = 0;
        Lobby = std::make_unique<CSteamLobby>();
        SteamLobby = Lobby.get();
    }
    void TearDown() override
    {
        // Cleared before the fixture's unique_ptr destroys the lobby, so the global does not
        // dangle between tests.
        SteamLobby = nullptr;
        TestTrack = 0;
        WebRequestState.store(0);
    }
    // Fills the first count entries with distinct ids and names and leaves later ones as they
    // were.
    void Members(int count)
    {
        Lobby->ChatLobbyMemberCount = count;
        for (int i = 0; i < count; ++i) {
            Lobby->ChatMembers[i].SteamId = CSteamID(76561198000000100ull + static_cast<uint64_t>(i));
            std::snprintf(Lobby->ChatMembers[i].Nickname, kChatNameBytes, "PLAYER%d", i);
        }
    }
    // A held page key steps once the repeat clock allows it.
    static void NextPage()
    {
        // Opens the repeat clock. The second call below runs with the key up, so the release is
        // seen before the next page step.
        UiPhase = 0.75f;
        Keys[kKeyRight] = 1;
        RunOnlinePlayersKeys();
        Keys[kKeyRight] = 0;
        RunOnlinePlayersKeys();
    }
    std::unique_ptr<CSteamLobby> Lobby;
};

// A page holds eight players, so 17 members make 8 + 8 + 1, and ListCount, the last page's index,
// is 2. Turning from row 5 to the last page has to pull the row back to the one player there.
TEST_F(PlayerScreens, OnlinePlayersPages)
{
    ShowSettled(ScreenOnlinePlayers);
    Members(17);
    RunOnlinePlayersKeys();
    EXPECT_EQ(GetMaskedInt(&ListCount), 2) << "17 members fill three pages";
    NextPage();
    ASSERT_EQ(GetMaskedInt(&ListPosition), 1);
    for (int i = 0; i < 5; ++i)
        PressKey(kKeyDown, RunOnlinePlayersKeys);
    EXPECT_EQ(SelectedRow, 5);
    NextPage();
    EXPECT_EQ(GetMaskedInt(&ListPosition), 2);
    EXPECT_EQ(SelectedRow, 0) << "the last page holds one player";
    PressKey(kKeyDown, RunOnlinePlayersKeys);
    EXPECT_EQ(SelectedRow, 0);

    // Members leave: the list falls back to the last page that is left, on row 0.
    SetMaskedInt(&ListPosition, 2);
    SelectedRow = 0;
    Members(9);
    // Five members fit on one page, so position 2 must fall back to 0 in the next frame.
    Lobby->ChatLobbyMemberCount = 5;
    RunOnlinePlayersKeys();
    EXPECT_EQ(GetMaskedInt(&ListPosition), 0);
    EXPECT_EQ(SelectedRow, 0);

    // A member without an id keeps its row: the rows count members, not cards.
    Lobby->ChatMembers[1].SteamId = CSteamID();
    EXPECT_EQ(PlayersOnPage(5, 0), 5);

    PressKey(kKeyEscape, RunOnlinePlayersKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenMainMenu);
    EXPECT_EQ(EntryRow, 1);
    EXPECT_EQ(EntryColumn, 2);
}

TEST_F(PlayerScreens, NoMembersKeepRowZeroAndEnterOpensNobody)
{
    ShowSettled(ScreenOnlinePlayers);
    Members(0);
    // Starts beyond the empty list, so a plain step up would give row 2 instead of 0.
    SelectedRow = 3;
    PressKey(kKeyUp, RunOnlinePlayersKeys);
    PressKey(kKeyEnter, RunOnlinePlayersKeys);
    EXPECT_EQ(SelectedRow, 0);
    EXPECT_EQ(GetMaskedInt(&ListCount), 0);
    EXPECT_EQ(NoticeId, 16);
}

// The width function charges 10 per character. Of sixteen characters eleven remain, 110 wide,
// because the cut comes after the one that crosses the limit. Percent signs have to come through
// as plain text and not act as a format.
TEST_F(PlayerScreens, PersonaNamesAreCutWithAnEllipsis)
{
    auto tenPerCharacter = [](const char* text) { return 10.0f * static_cast<float>(std::strlen(text)); };
    char text[64];
    ShortPersonaName("DRIFTER", text, sizeof text, tenPerCharacter);
    EXPECT_STREQ(text, "DRIFTER on Steam");
    ShortPersonaName("ABCDEFGHIJKLMNOP", text, sizeof text, tenPerCharacter);
    EXPECT_STREQ(text, "ABCDEFGHIJK\x85 on Steam") << "the character that overflows stays";
    ShortPersonaName("%s%n%s", text, sizeof text, tenPerCharacter);
    EXPECT_STREQ(text, "%s%n%s on Steam");
}

// All three fields are wrong at once, and a single message is left standing: the name's, which
// replaces those of the earlier checks.
TEST_F(PlayerScreens, RegistrationChecksItsFieldsAndClearsTheMessage)
{
    ShowSettled(ScreenRegistration);
    std::strcpy(LoginName, "ab");
    std::strcpy(LoginPassword, "x");
    std::strcpy(LoginEmail, "a@b");
    SelectedRow = 3;
    PressKey(kKeyEnter, RunRegistrationKeys);
    EXPECT_EQ(WebRequestState.load(), 400);
    ASSERT_NE(StatusText.load(), nullptr);
    EXPECT_STREQ(StatusText.load(), "PLAYER NAME CAN NOT BE LESS THAN 4 CHARACTERS") << "the name is checked last";
    // The message must still stand after 295 frames and be gone after 305, which brackets the 3
    // seconds without fixing the exact frame.
    for (int frame = 0; frame < 295; ++frame)
        RunRegistrationKeys();
    EXPECT_NE(StatusText.load(), nullptr);
    for (int frame = 0; frame < 10; ++frame)
        RunRegistrationKeys();
    EXPECT_EQ(StatusText.load(), nullptr) << "gone after 3 s";
    EXPECT_EQ(WebRequestState.load(), 0);

    // A name of exactly four characters passes, so the request state stays 0 instead of going to
    // 400.
    std::strcpy(LoginName, "abcd");
    std::strcpy(LoginPassword, "1234");
    std::strcpy(LoginEmail, "a@b.cd");
    PressKey(kKeyEnter, RunRegistrationKeys);
    EXPECT_EQ(WebRequestState.load(), 0);
    PressKey(kKeyEscape, RunRegistrationKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenUserAgreement);
}

// The position is not fixed, so the test checks its range. SlideOffsetC must equal it, so that the
// offset and the chosen avatar agree from the start.
TEST_F(PlayerScreens, AgreementAcceptPicksAnAvatarPosition)
{
    ShowSettled(ScreenUserAgreement);
    PressKey(kKeyEnter, RunUserAgreementKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenRegistration);
    const int32_t position = GetMaskedInt(&ListPosition);
    EXPECT_GE(position, 0);
    EXPECT_LT(position, kAvatarCount);
    EXPECT_EQ(SlideOffsetC, static_cast<float>(position));
}

TEST_F(PlayerScreens, CarViewKeys)
{
    // These differ from the expected values, so the test can see OpenCarView reset them.
    GarageViewParams[1] = 3.0f;
    GarageOrbitSpeed[0] = 2.0f;
    OpenCarView();
    EXPECT_EQ(TargetScreen.load(), ScreenCarView);
    EXPECT_FLOAT_EQ(GarageViewParams[1], -1.57f);
    EXPECT_EQ(GarageOrbitSpeed[0], 0.0f);

    ShowSettled(ScreenCarView);
    PressKey(kKeyLeft, RunCarViewKeys);
    PressKey(kKeyUp, RunCarViewKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenCarView) << "arrows do nothing here";
    // SPACE goes through the overlay's key function, while ESC and the arrows go through
    // RunCarViewKeys.
    PressKey(' ', RunCarViewOverlayKeys);
    EXPECT_EQ(PaintMapView, 0) << "SPACE only on the test track";
    TestTrack = 1;
    PressKey(' ', RunCarViewOverlayKeys);
    EXPECT_EQ(PaintMapView, 1);
    EXPECT_EQ(NoticeId, 13);
    PressKey(kKeyEscape, RunCarViewKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenMainMenu);
    EXPECT_EQ(EntryRow, 2);
    EXPECT_EQ(EntryColumn, 0);
}

// Finished tasks come first in table order, then open ones, and locked ones are left out. With 5
// and 9 finished and 2 locked, the list begins with tasks 5, 9 and 0.
TEST_F(PlayerScreens, AchievementsListCompletedFirst)
{
    InitTaskTable();
    TaskCount = kTaskTableSize;
    int32_t states[kTaskStateCount] = {};
    AchievementEntry entries[kTaskTableSize];
    EXPECT_EQ(BuildAchievementList(states, entries), TaskCount);
    EXPECT_EQ(entries[0].State, TaskOpen);

    states[5] = TaskCompleted;
    states[9] = TaskAcknowledged;
    states[2] = TaskLocked;
    AcknowledgeCompletedTasks(states);
    EXPECT_EQ(states[5], TaskAcknowledged);
    const int count = BuildAchievementList(states, entries);
    EXPECT_EQ(count, TaskCount - 1) << "hidden tasks are not listed";
    // An entry is recognised by its target value, which the table holds masked and the entry in
    // plain form.
    EXPECT_EQ(entries[0].Target, GetMaskedInt(&TaskTable[5].TaskTarget));
    EXPECT_EQ(entries[1].Target, GetMaskedInt(&TaskTable[9].TaskTarget));
    EXPECT_EQ(entries[2].Target, GetMaskedInt(&TaskTable[0].TaskTarget));
    EXPECT_STREQ(DriftScoreTitle(5000), "GREAT DRIFT!");
    // The title belongs to a score of exactly 5000; one point more finds none.
    EXPECT_EQ(DriftScoreTitle(5001), nullptr);
}

} // namespace
