// The keys of the online lobby (46), the competition list (43) and the creation screen (45),
// without drawing, on a scripted platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/clocks.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/car_catalogue.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "online/online_race.h"
#include "online/platform/platform_objects.h"
#include "race/race_records.h"
#include "render/text_printing.h"
#include "render/bitmap_fonts.h"
#include "screens/navigation.h"
#include "screens/online_lobby.h"
#include "screens/screen_driver.h"
#include "tests/online/lobby_script.h"
#include "ui/message_box.h"

namespace {

constexpr uint64_t kRival = 0x011000010000aaaaull;

class LobbyScreens : public ScriptedLobbyTest {
protected:
    void SetUp() override
    {
        ScriptedLobbyTest::SetUp();
        // Input, message box and fade are globals that keep the values of the test before, so each
        // test begins with no key held and a full fade.
        std::fill(std::begin(Keys), std::end(Keys), 0);
        KeyLatch = 0;
        CharTyped = 0;
        MessageBoxRequest = 0;
        ScreenFade = 1.0f;
        LoadStage = LoadMenuReady;
        FrameTime = 1.0;
    }
    // Both are set, so no change of screen is under way and a later TargetScreen is the work of
    // the keys.
    static void Show(int32_t screen) { TargetScreen = CurrentScreen = screen; }
    // One pass with the key down, then release. The latch is cleared by hand, because no pass
    // without the key runs in between and a second press of the same key would otherwise count as
    // held.
    void Press(uint8_t key, void (*keys)())
    {
        Keys[key] = 1;
        keys();
        Keys[key] = 0;
        KeyLatch = 0;
    }
    static void Type(const char* text, void (*keys)())
    {
        for (const char* c = text; *c; ++c) {
            // Raised again for each character, as every call of the key routine is to see a newly
            // typed one.
            CharTyped = 1;
            // Cast to unsigned, so that a character above 127 does not arrive as a negative
            // number.
            TypedChar = static_cast<uint8_t>(*c);
            keys();
        }
    }
    // In the lobby with a rival, both cars arrived; the player owns it when owner.
    void InLobby(bool owner)
    {
        ScriptedLobby& platform = Script.Lobbies[kScriptLobbyId];
        // The order decides the indices the tests use: an owner is Members[0], a member is
        // Members[1] behind the rival.
        platform.Members = owner ? std::vector<uint64_t>{kLobbyPlayerId, kRival} : std::vector<uint64_t>{kRival, kLobbyPlayerId};
        platform.Owner = platform.Members.front();
        platform.Data = {{"n_sec", "300"}, {"condition", "1"}, {"track", "2"}};
        Show(ScreenOnlineCompetitions);
        SteamLobby->JoinLobby(CSteamID(kScriptLobbyId));
        Pump();
        // The first Pump completes the join; this event then has the lobby's data read.
        Script.Changed();
        Pump();
        // One kind byte followed by a car record. The rival sends a copy of the player's own car,
        // which is enough for it to count as arrived.
        std::vector<unsigned char> car(kCarRecordMessageBytes, 0);
        car[0] = kCarRecordMessageKind;
        std::memcpy(car.data() + 1, &PlayerProfile.GarageCars[0], sizeof(CarRecord));
        Script.ChatFrom(kRival, car);
        Pump();
        Show(ScreenOnlineLobby);
        // Column 2, row 5 is the READY field, so a test can press Enter straight away.
        SelectedColumn = 2;
        SelectedRow = 5;
    }
};

// The player joins a lobby of the rival's here and is Members[1]. Enter switches between waiting
// and ready as long as nothing stands against it; then each obstacle is set up alone, and the
// status must stay waiting.
TEST_F(LobbyScreens, ReadyNeedsTwoMembersNoneRacingAndEveryCar)
{
    InLobby(false);
    ASSERT_EQ(SteamLobby->MemberCount, 2);
    ASSERT_TRUE(SteamLobby->Members[0].CarReceived && SteamLobby->Members[1].CarReceived);
    Press(kKeyEnter, RunOnlineLobbyKeys);
    EXPECT_EQ(SteamLobby->Members[1].Status, kMemberReady);
    EXPECT_EQ(Script.Sent(kRacerListKind), 0) << "a member's ready sends no list";
    Press(kKeyEnter, RunOnlineLobbyKeys);
    EXPECT_EQ(SteamLobby->Members[1].Status, kMemberWaiting);

    SteamLobby->Members[0].Status = kMemberRacing;   // the rival is still in a race
    Press(kKeyEnter, RunOnlineLobbyKeys);
    EXPECT_EQ(SteamLobby->Members[1].Status, kMemberWaiting);
    SteamLobby->Members[0].Status = kMemberWaiting;
    // The rival is waiting again, so the missing car is the one thing left that can refuse the
    // ready.
    SteamLobby->Members[0].CarReceived = 0;
    Press(kKeyEnter, RunOnlineLobbyKeys);
    EXPECT_EQ(SteamLobby->Members[1].Status, kMemberWaiting);
}

TEST_F(LobbyScreens, TheOwnersReadySendsTheListAndStartsFromItsEcho)
{
    InLobby(true);
    Press(kKeyEnter, RunOnlineLobbyKeys);
    EXPECT_EQ(Script.Sent(kRacerListKind), 1);
    // The race does not start on the key press but when the owner's own list comes back, so the
    // owner and the members start from the same message.
    Pump();
    EXPECT_EQ(TargetScreen.load(), ScreenRaceLoading);
    EXPECT_EQ(CurrentSession.RacerCount, 2);
}

TEST_F(LobbyScreens, OwnerSettingsWaitForTheirEchoAndTimeCycles)
{
    InLobby(true);
    CurrentSession.LightPreset = 1;
    CurrentSession.SessionTime = 1800;
    // The lobby's data is changed along with the session, because InLobby wrote 300 seconds there
    // and the next data event would otherwise bring two different times together.
    Script.Lobbies[kScriptLobbyId].Data["n_sec"] = "1800";
    Script.Changed();
    Pump();
    SelectedColumn = 1;
    SelectedRow = 3;
    Press(kKeyEnter, RunOnlineLobbyKeys);
    EXPECT_EQ(CurrentSession.LightPreset, 2);
    Press(kKeyEnter, RunOnlineLobbyKeys);
    EXPECT_EQ(CurrentSession.LightPreset, 2) << "the first change has not come back yet";
    // Delivers the echo of the first change, after which the same key works again.
    Pump();
    Press(kKeyEnter, RunOnlineLobbyKeys);
    EXPECT_EQ(CurrentSession.LightPreset, 3);
    SelectedRow = 4;
    // No Pump since the last change: the echo of the condition is still on its way, and the time
    // changes all the same.
    Press(kKeyEnter, RunOnlineLobbyKeys);
    EXPECT_EQ(CurrentSession.SessionTime, 60) << "30 minutes wrap to 1";
    EXPECT_EQ(Script.Lobbies[kScriptLobbyId].Data["n_sec"], "60");
}

TEST_F(LobbyScreens, AMemberChangesNoSettingAndTheArrowsStayOnTheMap)
{
    InLobby(false);
    SelectedColumn = 1;
    SelectedRow = 3;
    Press(kKeyEnter, RunOnlineLobbyKeys);
    // Counted in the platform's log, so an attempt that the lobby would have refused is noticed
    // too.
    EXPECT_EQ(Script.Count("set condition"), 0);
    SelectedColumn = 0;
    SelectedRow = 5;
    Press(kKeyLeft, RunOnlineLobbyKeys);
    EXPECT_EQ(SelectedColumn, 0) << "nothing lies left of column 0";
    SelectedColumn = 1;
    SelectedRow = 2;
    // The member rows begin at 3, so two members fill rows 3 and 4. The step right from row 2
    // lands on 4, and from there Up reaches 3 and stops.
    Press(kKeyRight, RunOnlineLobbyKeys);
    EXPECT_EQ(SelectedColumn, 2);
    EXPECT_EQ(SelectedRow, 4) << "the last member";
    Press(kKeyUp, RunOnlineLobbyKeys);
    EXPECT_EQ(SelectedRow, 3);
    Press(kKeyUp, RunOnlineLobbyKeys);
    EXPECT_EQ(SelectedRow, 3) << "no row above the first member";
}

TEST_F(LobbyScreens, ChatTypedInTheLobbyGoesOutAsOneTextAndEscapeLeaves)
{
    InLobby(false);
    // Two steps from READY in column 2 reach the chat field in column 0; typing and Enter go to it
    // from there.
    Press(kKeyLeft, RunOnlineLobbyKeys);
    Press(kKeyLeft, RunOnlineLobbyKeys);
    ASSERT_EQ(SelectedColumn, 0);
    Type("hello", RunOnlineLobbyKeys);
    EXPECT_STREQ(SteamLobby->RaceLobbyChatInput, "hello");
    Press(kKeyEnter, RunOnlineLobbyKeys);
    EXPECT_EQ(SteamLobby->RaceLobbyChatInput[0], 0);
    // The line shows only once the platform has handed the player's own entry back.
    Pump();
    EXPECT_STREQ(SteamLobby->RaceLobbyChatLines[15], "hello");
    EXPECT_STREQ(SteamLobby->RaceLobbyChatNames[15], "DRIFTER");
    Press(kKeyEscape, RunOnlineLobbyKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenCompetitions);
}

TEST_F(LobbyScreens, TheListJoinsTheSelectedLobbyAndItsRaceClocksRunDown)
{
    // Naming the id creates the lobby with its default values, without which the join would find
    // nothing.
    Script.Lobbies[kScriptLobbyId];
    Show(ScreenOnlineCompetitions);
    SteamLobby->LobbyListCount = 2;
    SteamLobby->LobbyList[1].LobbyId = CSteamID(kScriptLobbyId);
    SteamLobby->LobbyList[1].LobbyStatus = 1;
    // So little is left that the passes before the check use it up.
    SteamLobby->LobbyList[1].TimeLeft = 0.005f;
    SetMaskedInt(&ListPosition, 0);
    RunCompetitionListKeys();   // no key held: the next press steps at once
    Keys[kKeyRight] = 1;
    RunCompetitionListKeys();
    Keys[kKeyRight] = 0;
    EXPECT_EQ(GetMaskedInt(&ListPosition), 1);
    EXPECT_EQ(SteamLobby->LobbyList[1].LobbyStatus, 0) << "a race whose time ran out is waiting again";
    Press(kKeyEnter, RunCompetitionListKeys);
    Pump();
    EXPECT_EQ(TargetScreen.load(), ScreenOnlineLobby);

    Script.JoinFails = true;
    // The first half ended inside a lobby; this takes the player out, so that the second join
    // starts fresh.
    SteamLobby->ResetLobby();
    Show(ScreenOnlineCompetitions);
    SteamLobby->LobbyListCount = 1;
    SteamLobby->LobbyList[0].LobbyId = CSteamID(kScriptLobbyId);
    SetMaskedInt(&ListPosition, 0);
    Press(kKeyEnter, RunCompetitionListKeys);
    Pump();
    EXPECT_EQ(TargetScreen.load(), ScreenOnlineCompetitions) << "a failed join stays on the list";
}

TEST_F(LobbyScreens, TheCompetitionNameKeepsItsLimitsAndShortNamesAreRefused)
{
    Show(ScreenCreateCompetition);
    SelectedRow = 0;
    SelectedColumn = 0;
    std::strcpy(SteamLobby->LobbyName, "CUP");
    // A control character and a tilde, typed where there is still room, so it is the character set
    // that refuses them.
    Type("\x01~", RunCreateCompetitionKeys);
    EXPECT_STREQ(SteamLobby->LobbyName, "CUP") << "characters outside the set are not taken";
    Type("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", RunCreateCompetitionKeys);
    const size_t typed = std::strlen(SteamLobby->LobbyName);
    EXPECT_LT(typed, 31u) << "the width limit stops the name first";
    // The last character may be the one that crossed the limit of 90, so the name is measured
    // without it.
    EXPECT_LE(MeasureTextWidth(2, 0.85f, "%s", std::string(SteamLobby->LobbyName, typed - 1).c_str()), 90.0f);

    // Five letters are refused before anything reaches the platform; the nine of the next name are
    // enough.
    std::strcpy(SteamLobby->LobbyName, "SHORT");
    SelectedRow = 5;
    Press(kKeyEnter, RunCreateCompetitionKeys);
    EXPECT_EQ(Script.Count("create"), 0);
    std::strcpy(SteamLobby->LobbyName, "NO NAME 7");
    Press(kKeyEnter, RunCreateCompetitionKeys);
    // No Pump in between, so the first creation has not been answered and this press must not
    // start a second one.
    Press(kKeyEnter, RunCreateCompetitionKeys);
    EXPECT_EQ(Script.Count("create"), 1) << "CREATE waits for the pending creation";
    SelectedRow = 3;
    CurrentSession.MaxRacers = 5;
    Press(kKeyRight, RunCreateCompetitionKeys);
    EXPECT_EQ(CurrentSession.MaxRacers, 5);
}

} // namespace
