/*
 * Follows the platform objects through their life: made in a fixed order by Start, answered at the
 * first SteamAPI_RunCallbacks, and deleted by DestroyPlatformObjects with their pending lookups
 * dropped. The scripted backend records the order of the calls, and the text printed for a missing
 * board shows whether an answer got through. The version board outlives the shutdown, so several
 * tests look at it separately from the track boards.
 */
#include <string>
#include <vector>

#include "app/platform_identity.h"
#include "tests/online/platform_fixture.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// The track boards come first and the version board last, the order in which they are made; the
// test of the lookup order relies on it.
std::vector<CSteamLeaderboards*> AllBoards()
{
    std::vector<CSteamLeaderboards*> boards(std::begin(Leaderboards), std::end(Leaderboards));
    boards.push_back(VersionLeaderboard);
    return boards;
}

} // namespace

TEST_F(PlatformObjectsTest, ObjectsAreMadeInOrderAndNothingIsAnsweredBeforeTheFirstRun)
{
    Start();
    std::vector<std::string> expected;
    for (int i = 0; i < kTrackBoardCount; ++i)
        expected.push_back("find " + std::to_string(i));
    expected.push_back("load stats");
    expected.push_back("find 141025");
    // Compares the whole record, so an extra call or another order fails as well: the stats are
    // loaded after the track boards and before the version board.
    EXPECT_EQ(Script.Calls, expected);

    EXPECT_EQ(SteamId64, kScriptedPlayerId);
    // The same id as kScriptedPlayerId, written in decimal.
    EXPECT_STREQ(SteamIdText, "76561197960270388");
    // The two numbers together give the name of the version board, 141025, with the minor one
    // filled up to three digits.
    EXPECT_EQ(GetMaskedInt(&VersionMajor), 141);
    EXPECT_EQ(GetMaskedInt(&VersionMinor), 25);

    // Each board's lookup started right after that board was made, before the next one.
    SteamAPICall_t previous = 0;
    for (CSteamLeaderboards* board : AllBoards()) {
        ASSERT_NE(board, nullptr);
        EXPECT_FALSE(board->BoardFound);
        // Call handles grow with each call, so a larger one means a later lookup. The first is
        // compared with 0 and so has to be a real call.
        EXPECT_GT(board->FindResult.Pending(), previous);
        previous = board->FindResult.Pending();
        EXPECT_FALSE(board->ScoreUploadResult.IsActive());
        EXPECT_FALSE(board->GhostDownloadResult.IsActive());
    }
    ASSERT_NE(SteamStats, nullptr);
    EXPECT_FALSE(SteamStats->StatsReceived);
    ASSERT_NE(SteamLobby, nullptr);
    EXPECT_TRUE(SteamLobby->LobbyChatMsgCallback.IsRegistered());
    ASSERT_NE(PurchaseListener, nullptr);
    EXPECT_TRUE(PurchaseListener->MicroTxnCallback.IsRegistered());

    SteamAPI_RunCallbacks();
    std::set<SteamLeaderboard_t> handles;
    for (CSteamLeaderboards* board : AllBoards()) {
        EXPECT_TRUE(board->BoardFound);
        EXPECT_FALSE(board->FindResult.IsActive());
        handles.insert(board->LeaderboardHandle);
    }
    // Fifteen track boards and the version board, all with different handles. A shared handle
    // would make the set smaller.
    EXPECT_EQ(handles.size(), 16u);
    EXPECT_EQ(handles.count(0), 0u);
    EXPECT_TRUE(SteamStats->StatsReceived);
}

TEST_F(PlatformObjectsTest, OutdatedVersionBoardIsNotFound)
{
    Script.Boards.erase("141025");
    Start();
    CaptureStderr();
    SteamAPI_RunCallbacks();
    const std::string debugText = GetCapturedStderr();
    const std::string notFound = "Leaderboard could not be found\n";
    const size_t first = debugText.find(notFound);
    ASSERT_NE(first, std::string::npos);
    // The second search begins one character after the first hit and must find nothing, so the
    // text was printed exactly once, for the erased board.
    EXPECT_EQ(debugText.find(notFound, first + 1), std::string::npos);   // the track boards were found
    EXPECT_FALSE(VersionLeaderboard->BoardFound);
    EXPECT_EQ(VersionLeaderboard->LeaderboardHandle, 0u);
    EXPECT_TRUE(Leaderboards[14]->BoardFound);
}

TEST_F(PlatformObjectsTest, LobbyObjectStartsWithEmptyChatAndTheCommandLineLobby)
{
    const CSteamID lobby(0x0186000100000042ull);
    Start(lobby);
    EXPECT_EQ(SteamLobby->InvitedLobbyId, lobby);
    EXPECT_EQ(SteamLobby->ChatLobbyId, CSteamID());
    EXPECT_EQ(SteamLobby->ChatLobbyMemberCount, 0);
    EXPECT_EQ(SteamLobby->SearchingChatLobby, 0);
    EXPECT_EQ(SteamLobby->ChatLines[15][0], 0);
    EXPECT_EQ(SteamLobby->ChatNames[0][0], 0);
    EXPECT_EQ(SteamLobby->ChatInput[0], 0);
    EXPECT_EQ(SteamLobby->SessionSeconds, 300);
}

TEST_F(PlatformObjectsTest, ShutdownDeletesAllButTheVersionBoardAndDropsPendingLookups)
{
    // Has to be done before Start, which sends the lookups.
    Script.Boards.clear();   // a lookup that got through would leave its debug text
    Start();
    CaptureStderr();
    DestroyPlatformObjects();
    EXPECT_EQ(SteamUser(), nullptr);
    for (CSteamLeaderboards* board : Leaderboards)
        EXPECT_EQ(board, nullptr);
    EXPECT_EQ(SteamStats, nullptr);
    EXPECT_EQ(SteamLobby, nullptr);
    ASSERT_NE(VersionLeaderboard, nullptr);
    EXPECT_FALSE(VersionLeaderboard->BoardFound);

    // Brings the platform up again and runs its callbacks, so a lookup that had survived the
    // shutdown would be answered now. The version board is still alive and is where such an answer
    // could arrive.
    ASSERT_TRUE(SteamAPI_Init());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_FALSE(VersionLeaderboard->BoardFound);
}

TEST_F(PlatformObjectsTest, DeletedBoardNeverHearsItsPendingLookup)
{
    auto* deleted = new CSteamLeaderboards;
    CSteamLeaderboards kept;
    deleted->FindLeaderboard("99");   // its answer would print the not-found text
    // The second board's answer proves that the callbacks really ran; otherwise the silence of the
    // deleted one would mean nothing.
    kept.FindLeaderboard("3");
    delete deleted;
    CaptureStderr();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_TRUE(kept.BoardFound);
}

TEST_F(PlatformObjectsTest, WithThePlatformSwitchOffShutdownOnlyLeavesTheLobbies)
{
    Start();
    SteamEnabled = 0;
    DestroyPlatformObjects();
    // Switched on again before TearDown, whose own call to DestroyPlatformObjects would otherwise
    // leave the objects alive for the next test.
    SteamEnabled = 1;
    EXPECT_NE(SteamUser(), nullptr);
    EXPECT_NE(Leaderboards[0], nullptr);
    EXPECT_NE(SteamLobby, nullptr);
}
