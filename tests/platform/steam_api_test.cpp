#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/steam/steam_api.h"
#include "tests/support/test_home.h"

namespace {

// Counted by every handler, so a test can see an answer that reached a deleted binding.
int AnswersHeardAnywhere = 0;

struct Board {
    CCallResult<Board, LeaderboardFindResult_t> FindResult;
    int Answers = 0;
    bool Found = false;
    bool FindAgainOnAnswer = false;

    void Find(const char* name)
    {
        FindResult.Set(SteamUserStats()->FindLeaderboard(name), this, &Board::OnFind);
    }
    void OnFind(LeaderboardFindResult_t* result, bool ioFailure)
    {
        ++Answers;
        ++AnswersHeardAnywhere;
        Found = result->Found && !ioFailure;
        if (FindAgainOnAnswer) {
            FindAgainOnAnswer = false;
            Find("3");
        }
    }
};

struct StatsListener {
    CCallback<StatsListener, UserStatsReceived_t> Received{this, &StatsListener::OnReceived};
    CCallback<StatsListener, UserStatsStored_t> Stored{this, &StatsListener::OnStored};
    int ReceivedCount = 0, StoredCount = 0, LastResult = 0;
    void OnReceived(UserStatsReceived_t* answer)
    {
        ++ReceivedCount;
        ++AnswersHeardAnywhere;
        LastResult = answer->Result;
    }
    void OnStored(UserStatsStored_t* answer) { ++StoredCount; LastResult = answer->Result; }
};

class SteamApiTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override
    {
        SteamAPI_Shutdown();
        TempHomeTest::TearDown();
    }
};

} // namespace

TEST_F(SteamApiTest, PlayerIdIsAnIndividualAccountAndKeptAcrossRuns)
{
    const uint64_t id = SteamUser()->GetSteamID();
    EXPECT_EQ(id >> 32, 0x01100001u);
    EXPECT_NE(id & 0xFFFFFFFFu, 0u);
    SteamAPI_Shutdown();
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_EQ(SteamUser()->GetSteamID(), id);
}

// The damaged file is kept beside for the player's old profile, and one line names both ids.
TEST_F(SteamApiTest, DamagedIdFileIsKeptBesideAndGivesANewValidId)
{
    const std::string path = Documents + "/KESTRAVIN/platform/user.id";
    const std::string oldId = std::to_string(SteamUser()->GetSteamID());
    const struct { const char* name; std::string text; std::string oldShown; } cases[] = {
        {"garbage", "garbage", "none readable"},
        {"over 64 bytes", oldId + std::string(80, ' ') + "\n", oldId},
    };
    for (const auto& c : cases) {
        SteamAPI_Shutdown();
        std::filesystem::remove(path + ".bad");
        std::ofstream(path) << c.text;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(SteamAPI_Init()) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        const uint64_t fresh = SteamUser()->GetSteamID();
        EXPECT_EQ(fresh >> 32, 0x01100001u) << c.name;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("old id " + c.oldShown), std::string::npos) << said;
        EXPECT_NE(said.find(std::to_string(fresh)), std::string::npos) << said;
        std::ifstream kept(path + ".bad");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.text) << c.name;
    }
}

TEST_F(SteamApiTest, AnswersArriveOnlyInsideTheCallbackRun)
{
    Board board;
    board.Find("7");
    EXPECT_TRUE(board.FindResult.IsActive());
    EXPECT_EQ(board.Answers, 0);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(board.Answers, 1);
    EXPECT_TRUE(board.Found);
    EXPECT_FALSE(board.FindResult.IsActive());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(board.Answers, 1);
}

TEST_F(SteamApiTest, KnownBoardsAreFoundAndOthersAreNot)
{
    const struct { const char* name; bool found; } cases[] = {
        {"0", true}, {"14", true}, {"141025", true}, {"15", false}, {"", false}, {"141024", false},
    };
    for (const auto& c : cases) {
        Board board;
        board.Find(c.name);
        SteamAPI_RunCallbacks();
        EXPECT_EQ(board.Answers, 1) << c.name;
        EXPECT_EQ(board.Found, c.found) << c.name;
    }
}

TEST_F(SteamApiTest, NewCallDropsThePendingOneAndBoardsStayApart)
{
    Board first, second;
    first.Find("1");
    first.Find("99");          // replaces the pending lookup: only its answer may arrive
    second.Find("2");
    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.Answers, 1);
    EXPECT_FALSE(first.Found);
    EXPECT_EQ(second.Answers, 1);
    EXPECT_TRUE(second.Found);
}

TEST_F(SteamApiTest, HandlerMayStartTheNextCallOnItsOwnBinding)
{
    Board board;
    board.FindAgainOnAnswer = true;
    board.Find("99");
    SteamAPI_RunCallbacks();
    EXPECT_EQ(board.Answers, 1);
    EXPECT_TRUE(board.FindResult.IsActive());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(board.Answers, 2);
    EXPECT_TRUE(board.Found);
}

TEST_F(SteamApiTest, ZeroHandleLeavesTheBindingIdle)
{
    Board board;
    board.FindResult.Set(0, &board, &Board::OnFind);
    EXPECT_FALSE(board.FindResult.IsActive());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(board.Answers, 0);
}

TEST_F(SteamApiTest, DeletedOwnerNeverHearsItsAnswer)
{
    auto* board = new Board;
    board->Find("4");
    delete board;
    const int heard = AnswersHeardAnywhere;
    SteamAPI_RunCallbacks();   // must not touch the deleted board
    EXPECT_EQ(AnswersHeardAnywhere, heard);
}

TEST_F(SteamApiTest, StatsAreStoredAndReadBackInTheNextRun)
{
    StatsListener listener;
    ASSERT_TRUE(SteamUserStats()->RequestCurrentStats());
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.ReceivedCount, 1);
    EXPECT_EQ(listener.LastResult, k_EResultOK);
    int32_t rating = -1;
    SteamUserStats()->GetStat("RATING", &rating);
    EXPECT_EQ(rating, 0);

    SteamUserStats()->SetStat("RATING", 1234);
    SteamUserStats()->StoreStats();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.StoredCount, 1);

    SteamAPI_Shutdown();
    ASSERT_TRUE(SteamAPI_Init());
    SteamUserStats()->RequestCurrentStats();
    SteamAPI_RunCallbacks();
    SteamUserStats()->GetStat("RATING", &rating);
    EXPECT_EQ(rating, 1234);
    EXPECT_EQ(listener.ReceivedCount, 2);
}

TEST_F(SteamApiTest, DroppedCallbackHearsNothing)
{
    auto* listener = new StatsListener;
    delete listener;
    const int heard = AnswersHeardAnywhere;
    SteamUserStats()->RequestCurrentStats();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(AnswersHeardAnywhere, heard);
}

TEST(SteamApiWithoutHome, InitFailsWithoutADocumentsFolder)
{
    const char* home = std::getenv("HOME");
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    const std::string savedHome = home ? home : "", savedDocuments = documents ? documents : "";
    unsetenv("HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_FALSE(SteamAPI_Init());
    EXPECT_EQ(SteamUser(), nullptr);
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    if (documents)
        setenv("XDG_DOCUMENTS_DIR", savedDocuments.c_str(), 1);
}

// No friends list reaches the local platform: only the player has a persona name.
TEST_F(SteamApiTest, PersonaNamesOfThePlayerOnly)
{
    const CSteamID player(SteamUser()->GetSteamID());
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(player), SteamFriends()->GetPersonaName());
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID(player.ConvertToUint64() + 1)), "");
    EXPECT_STREQ(SteamFriends()->GetFriendPersonaName(CSteamID()), "");
}
