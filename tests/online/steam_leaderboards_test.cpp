// The track boards' chains on a scripted platform: the entries download and its fallback, the
// ghost upload (write, share, forced score, attach) and the ghost download into a racer record,
// with the call-result rules, failures and the handles kept apart.
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/platform_identity.h"
#include "career/profile_file.h"
#include "race/race_records.h"
#include "tests/online/platform_fixture.h"
#include "tests/support/callback_pump.h"
#include "tests/support/ghost_records.h"

namespace {

// The id of rival 0; FillBoard adds the rival's index, so rival 3 gets 0x0110000100005003.
constexpr uint64_t kOtherPlayer = 0x0110000100005000ull;

// Gives a ghost in the byte form in which the scripted platform stores shared files. The 4 is the
// start slot, which the ghost download test reads back from the racer record.
std::vector<unsigned char> GhostBytes(uint64_t owner, const char* nickname)
{
    return RecordBytes(*MakeGhostRecord(owner, nickname, 4));
}

class LeaderboardChains : public PlatformObjectsTest {
protected:
    void SetUp() override
    {
        PlatformObjectsTest::SetUp();
        Start();
        // Answers still on their way after Start arrive here, so that a test begins with its
        // boards at rest.
        Pump();
        // Zeroing the whole field makes the bytes behind the name known: ALICE ends at index 5,
        // two leftovers are planted at 7 and 8, and the upload test compares all thirteen bytes.
        std::memset(PlayerProfile.PlayerNickname, 0, sizeof PlayerProfile.PlayerNickname);
        std::strcpy(PlayerProfile.PlayerNickname, "ALICE");
        PlayerProfile.PlayerNickname[7] = 'X';      // left over from a longer name
        PlayerProfile.PlayerNickname[8] = '\xC0';   // a Cyrillic letter of the code page
        PlayerProfile.ProfileAvatar = 9;
        SetMaskedInt(&PlayerProfile.ProfileScore, 40);
        // With Downloaded at 0 beforehand, a test can tell that no ghost was stored in this racer.
        std::memset(&CurrentSession.Racers[1], 0, sizeof(RacerRecord));
    }

    // A few runs with time between them, for chains expected to end or to stay.
    static void Pump()
    {
        // Twenty rounds with 2 ms sleeps take at least 40 ms. No condition is awaited, so the same
        // loop can show that something does not happen.
        for (int i = 0; i < 20; ++i) {
            SteamAPI_RunCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The reference leads into the script itself, so clearing or adding entries changes what the
    // platform answers next.
    std::vector<BoardEntry>& Board(int track) { return Script.Entries[ScriptedBoardHandle(std::to_string(track))]; }
    // n other players with descending scores, each with a shared ghost.
    void FillBoard(int track, int n)
    {
        // Rival 0 gets rank 1, 1000 points and file 0x9000; rival 20 gets rank 21, 980 points and
        // file 0x9014. The same number keys the shared file and stands in the entry, so a ghost
        // can be fetched by its entry's handle.
        for (int i = 0; i < n; ++i) {
            const uint64_t user = kOtherPlayer + static_cast<uint64_t>(i);
            Script.SharedFiles[0x9000 + static_cast<uint64_t>(i)] = GhostBytes(user, "RIVAL");
            Board(track).push_back({user, i + 1, 1000 - i, {82, 0}, 0x9000 + static_cast<uint64_t>(i)});
        }
    }
    // The result points into the board's vector, so adding entries may invalidate it. It is null
    // until the scripted player has an entry, which is why waiting conditions test it before they
    // read a field.
    const BoardEntry* OwnEntry(int track)
    {
        for (const BoardEntry& entry : Board(track))
            if (entry.User == kScriptedPlayerId)
                return &entry;
        return nullptr;
    }
};

TEST_F(LeaderboardChains, DownloadModesAskTheirRangesAndKeepAtMostThirty)
{
    const struct {
        const char* Name;
        int Others;
        bool OwnEntry;   // ranked 21st when there are others
        int32_t Mode;
        int32_t ModeAfter;
        int Count;
    } cases[] = {
        {"around the player: 14 above, the player, 15 below", 40, true, 0, 0, 30},
        {"no own entry around the player: the global top", 3, false, 0, 1, 3},
        {"friends beyond thirty are cut", 35, false, 2, 2, 30},
        {"only the own entry", 0, true, 0, 0, 1},
        {"an empty board for friends", 0, false, 2, 2, 0},
    };
    for (const auto& c : cases) {
        // The board object and the script outlive a case, so the entries are rebuilt each time.
        Board(0).clear();
        FillBoard(0, c.Others);
        // The own entry goes in last and with rank 0, so its place has to come from its 980
        // points. Twenty of forty rivals have more, which puts it 21st.
        if (c.OwnEntry)
            Board(0).push_back({kScriptedPlayerId, 0, 980, {}, 0});
        CSteamLeaderboards& board = *Leaderboards[0];
        // A leftover slot, so that the −1 expected below can only come from the download.
        board.GhostSlot = 3;
        ASSERT_TRUE(board.DownloadScores(c.Mode)) << c.Name;
        // Checked before any callback runs: the state changes in the call itself, and the answer
        // can arrive only through the pump.
        EXPECT_EQ(board.BoardState, kBoardStateDownloading) << c.Name;
        ASSERT_TRUE(PumpCallbacksUntil([&] { return board.BoardState == kBoardStateReady; })) << c.Name;
        // The mode changes only where the answer around the player is empty for want of an own
        // entry; the board then asks again for the global top by itself.
        EXPECT_EQ(board.DownloadMode, c.ModeAfter) << c.Name;
        EXPECT_EQ(board.EntryCount, c.Count) << c.Name;
        EXPECT_EQ(board.GhostSlot, -1) << c.Name;
        // Around the player the first entry depends on the player's rank, so only the other modes
        // can expect rival 0 in front.
        if (c.ModeAfter != BoardAroundPlayer && c.Count > 0) {
            EXPECT_EQ(board.BoardEntries[0].Ugc, 0x9000u) << c.Name;   // the highest score first
            EXPECT_EQ(board.EntryDetails[0][0], 82) << c.Name;
        }
        // Fourteen places above rank 21 is rank 7, so index 14 holds 7 + 14 = 21, the player.
        if (c.Count == 30 && c.Mode == BoardAroundPlayer) {   // ranks 7 to 36
            EXPECT_EQ(board.BoardEntries[14].User.ConvertToUint64(), kScriptedPlayerId) << c.Name;
        }
    }
}

TEST_F(LeaderboardChains, CallResultsReachOnlyTheLatestCallOfTheirBoard)
{
    // A second download before the first answers: the first (no own entry around the player,
    // which would fall back to mode 1) never arrives.
    FillBoard(0, 3);
    CSteamLeaderboards& first = *Leaderboards[0];
    first.DownloadScores(BoardAroundPlayer);
    first.DownloadScores(BoardFriends);
    ASSERT_TRUE(PumpCallbacksUntil([&] { return first.BoardState == kBoardStateReady; }));
    // Gives the superseded answer time to arrive late. Had it been handled, the mode would have
    // become 1 instead of staying at friends.
    Pump();
    EXPECT_EQ(first.DownloadMode, BoardFriends);
    EXPECT_EQ(first.EntryCount, 3);

    // Two boards at once: each gets its own entries.
    FillBoard(1, 5);
    CSteamLeaderboards& second = *Leaderboards[1];
    first.DownloadScores(BoardGlobalTop);
    second.DownloadScores(BoardGlobalTop);
    // Waiting for both boards lets the answers come in either order; the counts 3 and 5 then show
    // whether one board took the other's entries.
    ASSERT_TRUE(PumpCallbacksUntil([&] { return first.BoardState == 4 && second.BoardState == 4; }));
    EXPECT_EQ(first.EntryCount, 3);
    EXPECT_EQ(second.EntryCount, 5);

    // No handle: the state moves to 3 and nothing is pending.
    CSteamLeaderboards lost;
    EXPECT_FALSE(lost.DownloadScores(BoardAroundPlayer));
    EXPECT_EQ(lost.BoardState, kBoardStateDownloading);
    EXPECT_FALSE(lost.ScoresDownloadResult.IsActive());
    EXPECT_FALSE(lost.UploadScore(10));
    EXPECT_FALSE(lost.ScoreUploadResult.IsActive());

    // A board deleted with its calls pending: no handler runs on it.
    auto doomed = std::make_unique<CSteamLeaderboards>();
    doomed->LeaderboardHandle = ScriptedBoardHandle("0");
    // Entries, ghost and upload are all left pending, so the deletion has to cancel each of them.
    // The slot is set to 1 so that a ghost handler running anyway could show in racer 1.
    doomed->DownloadScores(BoardGlobalTop);
    doomed->GhostSlot = 1;
    doomed->DownloadGhost(0x9000);
    doomed->UploadGhost();
    doomed.reset();
    Pump();
    EXPECT_EQ(CurrentSession.Racers[1].Downloaded, 0);
}

TEST_F(LeaderboardChains, UploadSharesTheRecordAndForcesTheScoreWithTheNameBytes)
{
    Board(0).push_back({kScriptedPlayerId, 1, 900, {}, 0});
    // Racer 0 is the record that goes up; the shared file is compared with it byte for byte below.
    CurrentSession.Racers[0].SteamId = kScriptedPlayerId;
    CSteamLeaderboards& board = *Leaderboards[0];
    // A leftover count, to see that the finished upload empties the entry list.
    board.EntryCount = 7;
    EXPECT_TRUE(board.UploadGhost());
    EXPECT_EQ(board.BoardState, kBoardStateUploading);
    ASSERT_TRUE(PumpCallbacksUntil([&] { return board.BoardState == kBoardStateIdle; }));
    // The state turns idle when the score is in, one step before the ghost is attached, so the
    // file handle needs further callbacks.
    Pump();   // the attach
    EXPECT_EQ(board.EntryCount, 0);
    const BoardEntry* own = OwnEntry(0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Score, 40);   // lower than the stored 900, forced in
    // The field as it lies, each byte signed, with what follows the terminator, then the avatar.
    const std::vector<int32_t> details = {'A', 'L', 'I', 'C', 'E', 0, 0, 'X', -64, 0, 0, 0, 0, 9};
    // Thirteen name bytes and the avatar make fourteen values. The byte 0xC0 is 192 unsigned and
    // 192 − 256 = −64 as a signed char.
    EXPECT_EQ(own->Details, details);
    ASSERT_NE(own->File, 0u);
    ASSERT_EQ(Script.SharedFiles[own->File].size(), sizeof(RacerRecord));
    EXPECT_EQ(std::memcmp(Script.SharedFiles[own->File].data(), &CurrentSession.Racers[0], sizeof(RacerRecord)), 0);

    // Another track's upload writes the same file name, under a share of its own.
    CSteamLeaderboards& other = *Leaderboards[1];
    other.UploadGhost();
    // Idle alone would be too early, since the attach follows it. The entry is tested for null
    // before its file is read.
    ASSERT_TRUE(PumpCallbacksUntil([&] { return other.BoardState == kBoardStateIdle && OwnEntry(1) && OwnEntry(1)->File; }));
    EXPECT_NE(OwnEntry(1)->File, own->File);
    // The second write replaced the first cloud file, yet each entry keeps a handle of its own, so
    // one track's ghost does not take the place of another's.
    EXPECT_EQ(Script.CloudFiles.size(), 1u);
    EXPECT_TRUE(Script.CloudFiles.count("replay.rp3"));
}

TEST_F(LeaderboardChains, GhostDownloadFillsTheSlotWithTheUploadersBytes)
{
    FillBoard(0, 1);
    CSteamLeaderboards& board = *Leaderboards[0];
    // The slot names the racer to fill and has to be set before the call; the handler puts it back
    // to −1, which the wait below relies on.
    board.GhostSlot = 1;
    EXPECT_TRUE(board.DownloadGhost(0x9000));
    ASSERT_TRUE(PumpCallbacksUntil([&] { return board.GhostSlot == -1; }));
    const RacerRecord& racer = CurrentSession.Racers[1];
    EXPECT_EQ(racer.Downloaded, 1);
    EXPECT_EQ(racer.SteamId, kOtherPlayer);
    EXPECT_STREQ(racer.Nickname, "RIVAL");
    EXPECT_EQ(racer.StartSlot, 4);
    EXPECT_EQ(board.CloudFileHandle, 0x9000u);
}

// A ghost that cannot be used is not stored, and the slot is free for the next draw.
TEST_F(LeaderboardChains, UnusableGhostsLeaveTheRacerAsItWas)
{
    const struct {
        const char* Name;
        // Damages the good record in place before it is offered for download.
        std::function<void(std::vector<unsigned char>&)> Spoil;
    } cases[] = {
        {"no such file", [](std::vector<unsigned char>&) {}},
        {"short", [](std::vector<unsigned char>& b) { b.resize(b.size() - 100); }},
        {"long", [](std::vector<unsigned char>& b) { b.resize(b.size() + 1); }},
        {"start slot 12", [](std::vector<unsigned char>& b) { b[offsetof(RacerRecord, StartSlot)] = 12; }},
        {"avatar 40", [](std::vector<unsigned char>& b) { b[offsetof(RacerRecord, AvatarIndex)] = 40; }},
        {"an empty racer at start slot 40",
         [](std::vector<unsigned char>& b) {
             // Being empty does not excuse a racer from the range check on its start slot. Both
             // fields are written by memcpy because a byte buffer promises no alignment for them.
             const int32_t kind = RacerEmpty, slot = 40;
             std::memcpy(&b[offsetof(RacerRecord, Kind)], &kind, sizeof kind);
             std::memcpy(&b[offsetof(RacerRecord, StartSlot)], &slot, sizeof slot);
         }},
    };
    CSteamLeaderboards& board = *Leaderboards[0];
    for (const auto& c : cases) {
        Script.SharedFiles.clear();
        // The file must stay absent here: indexing SharedFiles would create it.
        if (std::string(c.Name) != "no such file") {
            Script.SharedFiles[0x9100] = GhostBytes(kOtherPlayer, "BAD");
            c.Spoil(Script.SharedFiles[0x9100]);
        }
        std::memset(&CurrentSession.Racers[2], 0, sizeof(RacerRecord));
        // The 7 is a marker in an otherwise zeroed record, so even a partial store would show.
        CurrentSession.Racers[2].StartSlot = 7;
        board.GhostSlot = 2;
        board.DownloadGhost(0x9100);
        // The slot is freed on failure as well; if it stayed at 2, this wait would time out.
        ASSERT_TRUE(PumpCallbacksUntil([&] { return board.GhostSlot == -1; })) << c.Name;
        EXPECT_EQ(CurrentSession.Racers[2].Downloaded, 0) << c.Name;
        EXPECT_EQ(CurrentSession.Racers[2].StartSlot, 7) << c.Name;
    }
}

TEST_F(LeaderboardChains, FailedAnswersLeaveTheChainsWhereTheyStood)
{
    CSteamLeaderboards& board = *Leaderboards[0];
    // The handlers are called directly in this test, so the state that a real call would have set
    // is put in by hand.
    board.BoardState = kBoardStateDownloading;
    LeaderboardScoresDownloaded_t entries{board.LeaderboardHandle, 1, 5};
    // The answer announces five entries, but the failure flag outweighs its contents and the count
    // stays 0.
    board.OnScoresDownloaded(&entries, true);
    EXPECT_EQ(board.BoardState, kBoardStateDownloading);
    EXPECT_EQ(board.EntryCount, 0);

    board.BoardState = kBoardStateUploading;
    // One pair has a bad result over a good transport, the other a good result over a failed one.
    // Either is enough to stop the chain before the score upload.
    for (const auto& [result, ioFailure] : {std::pair{k_EResultFail, false}, std::pair{k_EResultOK, true}}) {
        RemoteStorageFileShareResult_t share{};
        share.Result = result;
        share.File = 0x77;
        board.OnFileShareResult(&share, ioFailure);
        EXPECT_FALSE(board.ScoreUploadResult.IsActive());
        EXPECT_EQ(board.SharedFileHandle, 0u);
    }
    for (const auto& [success, ioFailure] : {std::pair{0, false}, std::pair{1, true}}) {
        LeaderboardScoreUploaded_t uploaded{};
        uploaded.Success = static_cast<uint8_t>(success);
        board.OnScoreUploaded(&uploaded, ioFailure);
        EXPECT_EQ(board.BoardState, kBoardStateUploading);
    }
    // No handler above asked the platform for anything further.
    EXPECT_TRUE(Script.BoardCalls.empty());

    board.GhostSlot = 1;
    RemoteStorageDownloadUGCResult_t download{};
    download.Result = k_EResultOK;
    download.File = 0x9000;
    download.SizeInBytes = sizeof(RacerRecord);
    // Result and size are in order, so only the failure flag can reject this ghost. The slot is
    // freed all the same, while the file handle stays 0.
    board.OnDownloadUGCResult(&download, true);
    EXPECT_EQ(board.GhostSlot, -1);
    EXPECT_EQ(board.CloudFileHandle, 0u);
    EXPECT_EQ(CurrentSession.Racers[1].Downloaded, 0);
}

TEST_F(LeaderboardChains, AGhostDownloadDuringTheUploadNeitherChangesTheAttachNorIsKilled)
{
    FillBoard(0, 1);
    CSteamLeaderboards& board = *Leaderboards[0];
    // Enters the chain at the share answer, with handle 0x77 to tell the uploaded ghost from the
    // downloaded 0x9000.
    board.BoardState = kBoardStateUploading;
    RemoteStorageFileShareResult_t share{};
    share.Result = k_EResultOK;
    share.File = 0x77;
    board.OnFileShareResult(&share, false);
    ASSERT_TRUE(board.ScoreUploadResult.IsActive());
    // A new search has its entries and downloads a ghost before the score upload answers.
    board.BoardState = kBoardStateReady;
    board.EntryCount = 1;
    board.GhostSlot = 1;
    board.DownloadGhost(0x9000);
    ASSERT_TRUE(PumpCallbacksUntil([&] { return OwnEntry(0) && OwnEntry(0)->File != 0 && board.GhostSlot == -1; }));
    Pump();
    // The attach used the handle of its own share, although 0x9000 was being downloaded meanwhile.
    EXPECT_EQ(OwnEntry(0)->File, 0x77u);
    EXPECT_EQ(board.CloudFileHandle, 0x9000u);
    // The late score answer leaves the new search alone: it neither sets the board idle nor
    // empties its entries, as it does when the board is still uploading.
    EXPECT_EQ(board.BoardState, kBoardStateReady);
    EXPECT_EQ(board.EntryCount, 1);
    EXPECT_EQ(CurrentSession.Racers[1].Downloaded, 1);
}

} // namespace
