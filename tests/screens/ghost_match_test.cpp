// The ghost-cars match set-up (48) on a scripted platform: the keys, the board steps of each
// frame from START to the race request, the draw of the opponents and its failures; and the
// connect screen (49) that nothing requests, by its screen ids. Without drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "app/platform_identity.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "online/web/event_requests.h"
#include "race/sample_car.h"
#include "screens/competitions.h"
#include "screens/ghost_match.h"
#include "tests/online/platform_fixture.h"
#include "tests/screens/screen_keys.h"
#include "tests/support/ghost_records.h"

namespace {

// Plays the ghost-match set-up against leaderboard entries and ghost files kept in a script. START
// marks the track's board as wanted; from then on each frame lets the platform answer and runs the
// board steps, until TargetScreen asks for the race. The results are read from CurrentSession, the
// track's leaderboard object and StatusText. A second fixture builds on the first and steps the
// connect screen by writing WebRequestState directly. Session, cars and screen ids are global, so
// TearDown puts them back for other suites.
constexpr uint64_t kRival = 0x0110000100007000ull;

class GhostMatchScreen : public PlatformObjectsTest {
protected:
    void SetUp() override
    {
        PlatformObjectsTest::SetUp();
        Start();
        // One round of callbacks before the screen opens, so that what Start asked of the platform
        // can be answered first.
        SteamAPI_RunCallbacks();
        ResetMenuKeys();
        Language = 1;
        StatusText = nullptr;
        PlayerProfile.ProfileSteamId = SteamId64;
        std::strcpy(PlayerProfile.PlayerNickname, "DRIFTER");
        SetUpGhostMatch(0);
        ShowSettled(ScreenGhostMatch);
    }
    void TearDown() override
    {
        StatusText = nullptr;
        LoadStage.store(LoadMenuReady);
        ShowSettled(0);
        // The racers and cars as the program starts, for the suites that follow.
        for (int k = 0; k < kMaxRacers; ++k) {
            std::memset(&CurrentSession.Racers[k], 0, sizeof(RacerRecord));
            Cars[k].RacerSlot = 0;
        }
        PlatformObjectsTest::TearDown();
    }

    // The scripted side of track 0's board, returned by reference, so what a case adds is what the
    // next download finds. Track is the game's side of the same board.
    std::vector<BoardEntry>& Board() { return Script.Entries[ScriptedBoardHandle("0")]; }
    CSteamLeaderboards& Track() { return *Leaderboards[0]; }
    // The last field is the attached file, and 0 means none: the player's own entry carries no
    // ghost.
    void AddOwnEntry() { Board().push_back({kScriptedPlayerId, 0, 500, {}, 0}); }
    // Other players' entries, each with a ghost whose record may claim another id.
    void AddRivals(int n, uint64_t claimedId = 0, int startSlot = 4)
    {
        for (int i = 0; i < n; ++i) {
            const uint64_t user = kRival + static_cast<uint64_t>(i);
            const uint64_t file = 0x9000 + static_cast<uint64_t>(i);
            Script.SharedFiles[file] =
                RecordBytes(*MakeGhostRecord(claimedId ? claimedId : user, "RIVAL", startSlot + i % 3));
            Board().push_back({user, 0, 900 - i, {}, file});
        }
    }
    void PressStart()
    {
        SelectedRow = 2;
        PressKey(kKeyEnter, RunGhostMatchKeys);
    }
    // Frames of the screen, with the platform's answers between them, until the race is
    // requested or the time is up.
    bool RunUntilRaceRequested(std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            SteamAPI_RunCallbacks();
            RunGhostMatchBoardSteps();
            if (TargetScreen.load() == ScreenRaceLoading)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // A std::string cannot be made from a null pointer, so no status reads as an empty text.
    std::string Status() const { return StatusText ? StatusText.load() : ""; }
};

TEST_F(GhostMatchScreen, RowsChangeTheConditionAndTheCompetitorsWithinTheirValues)
{
    RaceSession& session = CurrentSession;
    const struct {
        int Row;
        uint8_t Key;
        int32_t Preset, Filter;
        int32_t PresetAfter, FilterAfter;
    } cases[] = {
        {0, kKeyLeft, 0, 0, 0, 0}, {0, kKeyRight, 3, 0, 4, 0}, {0, kKeyRight, 4, 0, 4, 0},
        {1, kKeyRight, 2, 0, 2, 1}, {1, kKeyLeft, 2, 1, 2, 0}, {2, kKeyLeft, 2, 0, 2, 0},
    };
    // LEFT at 0 and RIGHT at 4 leave the preset unchanged, so the values do not wrap around. The
    // keys change only the selected row's value, and on the START row they change neither.
    for (const auto& c : cases) {
        SelectedRow = c.Row;
        session.LightPreset = c.Preset;
        session.CompetitorFilter = c.Filter;
        PressKey(c.Key, RunGhostMatchKeys);
        EXPECT_EQ(session.LightPreset, c.PresetAfter) << c.Row << " " << int(c.Key);
        EXPECT_EQ(session.CompetitorFilter, c.FilterAfter) << c.Row << " " << int(c.Key);
    }
    SelectedRow = 1;
    // ENTER on a value row only moves down to START. The idle board shows that no download was
    // asked for yet.
    PressKey(kKeyEnter, RunGhostMatchKeys);
    EXPECT_EQ(SelectedRow, 2);
    EXPECT_EQ(Track().BoardState, kBoardStateIdle);
    PressKey(kKeyEscape, RunGhostMatchKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenCompetitions);
    EXPECT_EQ(EntryRow, 1);
    EXPECT_EQ(EntryColumn, 1);
}

TEST_F(GhostMatchScreen, TheFilterChoosesTheDownloadMode)
{
    AddOwnEntry();
    AddRivals(2);
    for (const auto& [filter, mode] : {std::pair{0, BoardAroundPlayer}, std::pair{1, BoardFriends}}) {
        // Filter 0 asks for the entries around the player and filter 1 for those of friends. The
        // mode is checked once the state says downloading, after the board step has sent the
        // request.
        CurrentSession.CompetitorFilter = filter;
        PressStart();
        EXPECT_EQ(Track().BoardState, kBoardStateWanted);
        RunGhostMatchBoardSteps();
        EXPECT_EQ(Status(), "CONNECTION TO SERVER...");
        EXPECT_EQ(Track().BoardState, kBoardStateDownloading);
        EXPECT_EQ(Track().DownloadMode, mode);
        // START again while the entries load asks for them again.
        PressStart();
        EXPECT_EQ(Track().BoardState, kBoardStateWanted);
    }
}

TEST_F(GhostMatchScreen, OpponentsAreOtherPlayersEntriesWithGhostsEachTakenOnce)
{
    const struct {
        const char* Name;
        int Rivals;
        bool OwnEntry;
        uint64_t ClaimedId;          // what the downloaded records say of their owner
        int32_t Opponents;
        const char* Status;
    } cases[] = {
        {"the own entry alone", 0, true, 0, 0, "YOU ARE THE FIRST PARTICIPANT"},
        {"the own entry and one other", 1, true, 0, 1, "ALL DATA DOWNLOADED"},
        {"three others and the own entry", 3, true, 0, 3, "ALL DATA DOWNLOADED"},
        {"records claiming the player's id", 3, true, kScriptedPlayerId, 3, "ALL DATA DOWNLOADED"},
        {"records claiming another entry's id", 3, true, kRival, 3, "ALL DATA DOWNLOADED"},
        // No own entry: the global top, of which one still counts as the player's.
        {"three others, no own entry", 3, false, 0, 2, "ALL DATA DOWNLOADED"},
    };
    // The player's own entry is known by the user id on the board, not by what a record claims:
    // three records that name the player still give three opponents.
    for (const auto& c : cases) {
        Board().clear();
        Script.SharedFiles.clear();
        // The previous case ended with a race requested, so the session, the target screen and the
        // load stage are all put back before START.
        SetUpGhostMatch(0);
        TargetScreen.store(ScreenGhostMatch);
        LoadStage.store(LoadMenuReady);
        if (c.OwnEntry)
            AddOwnEntry();
        AddRivals(c.Rivals, c.ClaimedId);
        PressStart();
        ASSERT_TRUE(RunUntilRaceRequested()) << c.Name;
        const RaceSession& session = CurrentSession;
        EXPECT_EQ(Status(), c.Status) << c.Name;
        EXPECT_EQ(session.OpponentCount, c.Opponents) << c.Name;
        // Racer 0 is the player, so there is one racer more than there are opponents.
        EXPECT_EQ(session.RacerCount, c.Opponents + 1) << c.Name;
        EXPECT_EQ(LoadStage.load(), LoadRaceRequested) << c.Name;
        EXPECT_EQ(Track().BoardState, kBoardStateIdle) << c.Name;
        EXPECT_EQ(Track().EntryCount, 0) << c.Name;
        std::set<int> files;
        // EntryCount is already back to 0 here, so the whole capacity is searched for taken marks.
        // An entry drawn twice would leave fewer marks than opponents.
        for (int e = 0; e < kBoardEntryCapacity; ++e)
            if (Track().EntryTaken[e])
                files.insert(e);
        EXPECT_EQ(static_cast<int>(files.size()), c.Opponents) << c.Name;   // each drawn once
        for (int k = 1; k <= session.OpponentCount; ++k) {
            const RacerRecord& ghost = session.Racers[k];
            EXPECT_EQ(ghost.Kind, RacerGhost) << c.Name;
            EXPECT_EQ(ghost.CarIndex, k) << c.Name;
            EXPECT_EQ(ghost.MemberState, 3) << c.Name;
            EXPECT_STREQ(ghost.CompetitionId, "GHOST") << c.Name;
            // Racer and car point at each other: racer k drives car k, and car k names racer slot
            // k.
            EXPECT_EQ(Cars[k].RacerSlot, k) << c.Name;
            EXPECT_NE(ghost.StartSlot, session.Racers[0].StartSlot) << c.Name;
        }
    }
}

TEST_F(GhostMatchScreen, GhostsThatCannotBeUsedLeaveThePoolAndTheMatchGoesOnWithTheRest)
{
    // In the first round one of the four other entries is usable, in the second none. Each of the
    // rest fails in its own way: a refused field, a missing file, a short file, or no file.
    for (const bool firstUsable : {true, false}) {
        Board().clear();
        Script.SharedFiles.clear();
        SetUpGhostMatch(0);
        TargetScreen.store(ScreenGhostMatch);
        LoadStage.store(LoadMenuReady);
        AddOwnEntry();
        AddRivals(3);
        if (!firstUsable)
            Script.SharedFiles[0x9000][offsetof(RacerRecord, StartSlot)] = 10;   // refused by the checks
        Script.SharedFiles.erase(0x9001);                 // the platform cannot find it
        Script.SharedFiles[0x9002].resize(1000);          // a short file
        Board().push_back({kRival + 9, 0, 100, {}, 0});   // nothing attached
        PressStart();
        // The race is requested even when no ghost is left, and the player then drives alone.
        ASSERT_TRUE(RunUntilRaceRequested()) << firstUsable;
        const RaceSession& session = CurrentSession;
        EXPECT_EQ(session.OpponentCount, firstUsable ? 1 : 0);
        EXPECT_EQ(session.RacerCount, firstUsable ? 2 : 1);
        if (firstUsable) {
            EXPECT_EQ(session.Racers[1].SteamId, kRival);
        }
        EXPECT_EQ(session.Racers[1].Downloaded, firstUsable ? 1 : 0);
        // The status stays the same with no opponent left; the text about the first participant
        // belongs to a board without other players' entries.
        EXPECT_EQ(Status(), "ALL DATA DOWNLOADED");
    }
}

TEST_F(GhostMatchScreen, NothingHappensWithoutTheBoardAndNoStartBeforeTheMenusAreLoaded)
{
    Track().BoardFound = false;
    PressStart();
    // Twenty frames without a board leave the request standing at wanted and write no status.
    for (int i = 0; i < 20; ++i) {
        SteamAPI_RunCallbacks();
        RunGhostMatchBoardSteps();
    }
    EXPECT_EQ(Track().BoardState, kBoardStateWanted);
    EXPECT_EQ(StatusText.load(), nullptr);

    // START is not pressed again: the request that was left standing is taken up as soon as the
    // board is there.
    Track().BoardFound = true;
    AddOwnEntry();
    LoadStage.store(LoadMenuRequested);
    // The downloads go on while the menus load, and only the race request waits. The board stops
    // at ready until LoadStage says the menus are loaded, and the next run then goes through.
    EXPECT_FALSE(RunUntilRaceRequested(std::chrono::milliseconds(200)));
    EXPECT_EQ(Track().BoardState, kBoardStateReady);
    EXPECT_EQ(Status(), "YOU ARE THE FIRST PARTICIPANT");
    LoadStage.store(LoadMenuReady);
    EXPECT_TRUE(RunUntilRaceRequested());
}

// Opens the connect screen on top of the base set-up, with two opponents for the last step to turn
// into ghosts. The request state is cleared before the base TearDown, so no answer is left over
// for another case.
class GhostConnectScreen : public GhostMatchScreen {
protected:
    void SetUp() override
    {
        GhostMatchScreen::SetUp();
        GhostConnectTimer = 0.0f;
        ShowSettled(ScreenGhostMatchConnect);
        CurrentSession.OpponentCount = 2;
    }
    void TearDown() override
    {
        WebRequestState.store(0);
        GhostMatchScreen::TearDown();
    }
    // Runs the steps back to back with no waiting, so the screen's delays are counted in frames
    // and not in real time.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            RunGhostConnectSteps();
    }
};

TEST_F(GhostConnectScreen, TheSearchIsPostedOnlyOnASettledIdleScreen)
{
    const struct {
        const char* Name;
        int32_t State;
        float Fade;
        int32_t Target;
        int32_t Stage;
        int32_t After;
    } cases[] = {
        {"settled", 0, 1.0f, ScreenGhostMatchConnect, LoadMenuReady, 22},
        {"busy", 100, 1.0f, ScreenGhostMatchConnect, LoadMenuReady, 100},
        {"fading", 0, 0.9f, ScreenGhostMatchConnect, LoadMenuReady, 0},
        {"leaving", 0, 1.0f, ScreenCompetitions, LoadMenuReady, 0},
        {"loading", 0, 1.0f, ScreenGhostMatchConnect, LoadMenuRequested, 0},
    };
    // Only the first row meets all the conditions and moves the state from 0 to 22. Each other row
    // breaks one of them and must leave the state as it was: a request under way, an unfinished
    // fade, another target, or menus still loading.
    for (const auto& c : cases) {
        WebRequestState.store(c.State);
        ScreenFade.store(c.Fade);
        TargetScreen.store(c.Target);
        LoadStage.store(c.Stage);
        Frames(1);
        EXPECT_EQ(WebRequestState.load(), c.After) << c.Name;
    }
}

TEST_F(GhostConnectScreen, AFailedSearchReturnsToTheHubAfterThreeSeconds)
{
    for (const int32_t failure : {kWebRequestFailed, kWebRequestNoCode}) {
        ShowSettled(ScreenGhostMatchConnect);
        WebRequestState.store(failure);
        StatusText = "SERVER IS NOT RESPONDING";
        // Three seconds are 300 frames of a hundredth of a second. The checks at 299 and 301
        // frames leave room for rounding in the float timer.
        Frames(299);
        EXPECT_EQ(TargetScreen.load(), ScreenGhostMatchConnect) << failure;
        Frames(2);
        EXPECT_EQ(TargetScreen.load(), ScreenCompetitions) << failure;
        EXPECT_EQ(EntryRow, 0);
        EXPECT_EQ(EntryColumn, 1);
        // Leaving also clears the request state, the status text and the timer, so the screen can
        // be opened again for a new search.
        EXPECT_EQ(WebRequestState.load(), 0);
        EXPECT_EQ(StatusText.load(), nullptr);
        EXPECT_EQ(GhostConnectTimer, 0.0f);
    }
}

TEST_F(GhostConnectScreen, TheStageGivesTheTrackAndTheOpponentsBecomeGhosts)
{
    const struct {
        int32_t Stage;
        int32_t World, Track;
    } cases[] = {{0, 0, 0}, {3, 1, 0}, {7, 2, 2}, {13, 2, 0}, {-3, 9, 9}};
    for (const auto& c : cases) {
        ShowSettled(ScreenGhostMatchConnect);
        // The value 9 serves as a marker. A negative stage leaves both fields at 9, yet the screen
        // still moves on; the other stages overwrite both.
        CurrentSession.WorldIndex = CurrentSession.TrackIndex = 9;
        ChampionshipStage = c.Stage;
        WebRequestState.store(kWebRequestDone);
        // A finished search holds the screen for one second, 100 frames, and goes on within the
        // next two.
        Frames(100);
        EXPECT_EQ(TargetScreen.load(), ScreenGhostMatchConnect) << c.Stage;
        Frames(2);
        EXPECT_EQ(TargetScreen.load(), ScreenGhostChampionship) << c.Stage;
        EXPECT_EQ(CurrentSession.WorldIndex, c.World) << c.Stage;
        EXPECT_EQ(CurrentSession.TrackIndex, c.Track) << c.Stage;
        EXPECT_EQ(WebRequestState.load(), 0) << c.Stage;
    }
    // Racers 1 and 2 match the OpponentCount of 2 from SetUp.
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(CurrentSession.Racers[k].Kind, RacerGhost);
        EXPECT_EQ(CurrentSession.Racers[k].CarIndex, k);
        EXPECT_STREQ(CurrentSession.Racers[k].CompetitionId, "GHOST");
    }
    ShowSettled(ScreenGhostMatchConnect);
    // ESCAPE returns to the same hub tile as a failed search: row 0, column 1.
    PressKey(kKeyEscape, RunGhostConnectKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenCompetitions);
    EXPECT_EQ(EntryRow, 0);
    EXPECT_EQ(EntryColumn, 1);
}

} // namespace
