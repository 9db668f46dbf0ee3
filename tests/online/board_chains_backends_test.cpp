// The track boards' chains on the real backends: the local one keeps the player's entry and
// ghost across a restart; on a private shared server, what player A uploads after a match,
// player B's search finds and B's ghost download brings byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "app/platform_identity.h"
#include "career/profile_file.h"
#include "online/platform/platform_objects.h"
#include "platform/steam/shared_backend.h"
#include "platform/steam/steam_backend.h"
#include "tests/support/callback_pump.h"
#include "tests/support/ghost_records.h"
#include "tests/support/local_platform.h"
#include "tests/support/redis_server.h"
#include "tests/support/test_home.h"

namespace {

// Up and Down bracket one run of the platform objects on a backend, so a second Up stands for a
// restart or for another player. CurrentSession is a global that outlives this and still holds the
// uploaded recording in racer 0, which is why the ghost is downloaded into racer 1 and checked
// there.
class BoardChainsOnBackends : public TempHomeTest {
protected:
    void TearDown() override
    {
        Down();
        SetSteamBackend(nullptr);
        TempHomeTest::TearDown();
    }
    void Up(std::unique_ptr<SteamBackend> backend)
    {
        // The old objects go before their backend is replaced. Waiting for BoardFound at the end
        // lets callers use track 0's board at once.
        Down();
        SetSteamBackend(std::move(backend));
        ASSERT_TRUE(SteamAPI_Init());
        Listener = CreatePlatformObjects(CSteamID());
        ASSERT_TRUE(PumpCallbacksUntil([] { return Leaderboards[0]->BoardFound; }));
    }
    void Down()
    {
        // Up also calls this the first time, when nothing has been created yet, hence the check.
        if (Listener)
            TakePlatformObjectsDown(Listener);
    }
    // After a match: the player's recording in racer 0, uploaded with the rating to track 0.
    std::unique_ptr<RacerRecord> UploadMatch(const char* nickname, int32_t rating)
    {
        std::memset(PlayerProfile.PlayerNickname, 0, sizeof PlayerProfile.PlayerNickname);
        std::strcpy(PlayerProfile.PlayerNickname, nickname);
        SetMaskedInt(&PlayerProfile.ProfileScore, rating);
        auto record = MakeGhostRecord(SteamId64, nickname, 6);
        std::memcpy(&CurrentSession.Racers[0], record.get(), sizeof(RacerRecord));
        CSteamLeaderboards& board = *Leaderboards[0];
        board.UploadGhost();
        // ASSERT macros return without a value, so this non-void helper can use only EXPECT; a
        // failed wait doesn't stop the test here.
        EXPECT_TRUE(PumpCallbacksUntil([&] { return board.BoardState == kBoardStateIdle; }));
        return record;
    }
    // The search of a ghost match on track 0, then the ghost of entry 0 into racer 1.
    void SearchAndDownloadFirstGhost()
    {
        CSteamLeaderboards& board = *Leaderboards[0];
        // Racer 1 is cleared so that bytes of an earlier ghost can't pass for the download.
        std::memset(&CurrentSession.Racers[1], 0, sizeof(RacerRecord));
        ASSERT_TRUE(board.DownloadScores(BoardAroundPlayer));
        ASSERT_TRUE(PumpCallbacksUntil([&] { return board.BoardState == kBoardStateReady; }));
        ASSERT_GE(board.EntryCount, 1);
        // GhostSlot names the racer that receives the ghost and is set before the download starts;
        // it returns to −1 when the chain ends.
        board.GhostSlot = 1;
        board.DownloadGhost(board.BoardEntries[0].Ugc);
        ASSERT_TRUE(PumpCallbacksUntil([&] { return board.GhostSlot == -1; }));
    }
    static void ExpectTheUploadedBytes(const RacerRecord& uploaded)
    {
        auto expected = std::make_unique<RacerRecord>();
        std::memcpy(expected.get(), &uploaded, sizeof(RacerRecord));
        // Downloaded is the one field that may differ from the upload. Copying with memcpy keeps
        // padding bytes equal too, which memcmp needs.
        expected->Downloaded = 1;
        EXPECT_EQ(std::memcmp(expected.get(), &CurrentSession.Racers[1], sizeof(RacerRecord)), 0);
    }

    SteamCallbacks* Listener = nullptr;
};

TEST_F(BoardChainsOnBackends, TheLocalPlatformKeepsTheEntryAndTheGhostAcrossARestart)
{
    Up(MakeLocalSteamBackend());
    // A failed ASSERT in a helper returns only from that helper, so the test has to stop itself.
    if (HasFatalFailure())
        return;
    const auto uploaded = UploadMatch("DRIFTER", 321);
    Up(MakeLocalSteamBackend());
    if (HasFatalFailure())
        return;
    SearchAndDownloadFirstGhost();
    if (HasFatalFailure())
        return;
    const CSteamLeaderboards& board = *Leaderboards[0];
    EXPECT_EQ(board.DownloadMode, BoardAroundPlayer);
    EXPECT_EQ(board.EntryCount, 1);
    EXPECT_EQ(board.BoardEntries[0].User.ConvertToUint64(), SteamId64);
    EXPECT_EQ(board.BoardEntries[0].Score, 321);
    EXPECT_EQ(board.EntryDetails[0][0], 'D');
    ExpectTheUploadedBytes(*uploaded);
}

TEST_F(BoardChainsOnBackends, OnASharedServerAnotherPlayersSearchFindsTheGhost)
{
    TestRedisServer server;
    if (!server.Start())
        GTEST_SKIP() << server.Problem;
    const auto playAs = [&](const char* name) {
        const std::string folder = Documents + "/" + name;
        std::filesystem::create_directories(folder);
        // Each player gets a documents folder of their own, set before Up so that the objects
        // start with it.
        setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
        Up(MakeSharedSteamBackend(server.Login(name)));
        return SteamId64;
    };
    const uint64_t a = playAs("a");
    if (HasFatalFailure())
        return;
    const auto uploaded = UploadMatch("ALICE", 1500);
    const uint64_t b = playAs("b");
    if (HasFatalFailure())
        return;
    ASSERT_NE(a, b);
    SearchAndDownloadFirstGhost();
    if (HasFatalFailure())
        return;
    const CSteamLeaderboards& board = *Leaderboards[0];
    EXPECT_EQ(board.DownloadMode, BoardGlobalTop);   // B has no entry of its own
    EXPECT_EQ(board.BoardEntries[0].User.ConvertToUint64(), a);
    ExpectTheUploadedBytes(*uploaded);
    // The local server object is destroyed when this body ends, before TearDown runs, so the
    // platform objects are taken down while it still exists.
    Down();
    setenv("XDG_DOCUMENTS_DIR", Documents.c_str(), 1);
}

} // namespace
