// Leaderboards and cloud files through the platform calls, on the local backend in a private
// documents folder: the rank windows of each download, score uploads, shared snapshots and what
// the backend keeps across runs and refuses to read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/steam/shared_backend.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_backend.h"
#include "tests/support/platform_answers.h"
#include "tests/support/redis_server.h"
#include "tests/support/test_home.h"

namespace {

// The low 32 bits are zero, so or-ing in a small number gives each seeded player an id of its own.
constexpr uint64_t kOtherPlayerBase = 0x0110000100000000ull;
constexpr size_t kRacerRecordBytes = 1559088;

// The i >> 11 term moves the pattern on by one every 2048 bytes. Without it the bytes would repeat
// every 256, and a block copied to the wrong place could look right. With seed 1, byte 0 is 17 and
// byte 2048 is 18. Another seed shifts every byte, by 17 from seed 1 to seed 2, so two ghosts
// cannot be taken for each other.
std::vector<unsigned char> Pattern(size_t size, unsigned seed)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 131 + seed * 17 + (i >> 11)) & 0xFF);
    return bytes;
}

// The users of ranks 1 to 10, in rank order.
std::vector<uint64_t> TopTen(SteamLeaderboard_t board)
{
    std::vector<uint64_t> users;
    const auto got = DownloadEntriesAndWait(board, k_ELeaderboardDataRequestGlobal, 1, 10);
    // A failed download gives an empty list, which the caller's comparison then reports as a
    // mismatch.
    for (const LeaderboardEntry_t& entry : got ? got->Entries : std::vector<LeaderboardEntry_t>{})
        users.push_back(entry.User.ConvertToUint64());
    return users;
}

// Every test begins with the platform running, Me as its player and Track as the handle of board
// "0". Seed and the tests can stop and start the platform in between.
class LeaderboardsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // The test home has to be in place before SteamAPI_Init, since the platform keeps its
        // files under the documents folder.
        TempHomeTest::SetUp();
        ASSERT_TRUE(SteamAPI_Init());
        Me = SteamUser()->GetSteamID();
        Track = FindBoardAndWait("0");
        ASSERT_NE(Track, 0u);
    }
    void TearDown() override
    {
        // The platform stops before the test home is taken down, the reverse of SetUp.
        SteamAPI_Shutdown();
        TempHomeTest::TearDown();
    }

    // Other players' entries, put on the board by the backend itself while the game is away.
    void Seed(const char* board, const std::vector<std::pair<uint64_t, int32_t>>& entries)
    {
        // Shutdown before Open, and Close before Init, keep this backend and the platform's own
        // from being open on the same folder together.
        SteamAPI_Shutdown();
        auto backend = MakeLocalSteamBackend();
        ASSERT_TRUE(backend->Open());
        const uint64_t id = backend->FindLeaderboard(board);
        // The one detail is the low byte of the user's id, 232 for kOtherPlayerBase | 1000, so a
        // test can tell later whether details came back with the right entry.
        for (const auto& [user, score] : entries)
            ASSERT_TRUE(backend->UploadScore(id, user, score, true, {static_cast<int32_t>(user & 0xFF)}, nullptr));
        backend->Close();
        ASSERT_TRUE(SteamAPI_Init());
        // The handle is looked up again after each restart rather than carried over from the run
        // before.
        Track = FindBoardAndWait("0");
    }

    // Takes the board's name, not its handle, so a test can put bytes of its own where the backend
    // will read them.
    std::string BoardFile(const char* name) const { return Documents + "/KESTRAVIN/platform/board-" + name + ".bin"; }

    uint64_t Me = 0;
    SteamLeaderboard_t Track = 0;
};

} // namespace

// 39 other players 1000, 990, ... 620 and the player's own score placing them at a given rank.
TEST_F(LeaderboardsTest, EachRequestGivesItsWindowOfRanksCutAtTheEndsOfTheBoard)
{
    // The scores lie 10 apart, so an own score ending in 5 falls between two players and never
    // ties.
    std::vector<std::pair<uint64_t, int32_t>> others;
    for (int i = 0; i < 39; ++i)
        others.emplace_back(kOtherPlayerBase | (1000 + i), 1000 - 10 * i);
    Seed("0", others);

    // At 815 the 19 scores from 1000 to 820 are ahead, so the player has rank 20; offsets -14 to
    // 15 give ranks 6 to 35, 30 entries. At 2000 the rank is 1 and the window -13 to 16 is cut to
    // 1 to 16. At 0 the rank is 40, last of all, and the window 26 to 55 ends at 40, which leaves
    // 15. Global 35 to 60 ends there too, with 6 entries.
    const struct {
        const char* name;
        int32_t ownScore;    // -1: the player has no entry
        ELeaderboardDataRequest request;
        int first, last;
        int firstRank, count;
    } cases[] = {
        {"no own entry, around", -1, k_ELeaderboardDataRequestGlobalAroundUser, -14, 15, 0, 0},
        {"no own entry, friends", -1, k_ELeaderboardDataRequestFriends, 0, 0, 0, 0},
        {"no own entry, global", -1, k_ELeaderboardDataRequestGlobal, 1, 30, 1, 30},
        {"top, around", 2000, k_ELeaderboardDataRequestGlobalAroundUser, -14, 15, 1, 16},
        {"middle, around", 815, k_ELeaderboardDataRequestGlobalAroundUser, -14, 15, 6, 30},
        {"bottom, around", 0, k_ELeaderboardDataRequestGlobalAroundUser, -14, 15, 26, 15},
        {"bottom, global", 0, k_ELeaderboardDataRequestGlobal, 1, 30, 1, 30},
        {"global past the end", 0, k_ELeaderboardDataRequestGlobal, 35, 60, 35, 6},
        {"middle, friends", 815, k_ELeaderboardDataRequestFriends, 0, 0, 20, 1},
    };
    // The order of the cases matters: those without an own entry come first, because nothing here
    // takes an entry off the board again.
    for (const auto& c : cases) {
        if (c.ownScore >= 0) {
            // Forced, because the own score falls from 2000 to 815 to 0, and keep-best would hold
            // on to 2000.
            ASSERT_TRUE(UploadScoreAndWait(Track, k_ELeaderboardUploadScoreMethodForceUpdate, c.ownScore)) << c.name;
        }
        const auto got = DownloadEntriesAndWait(Track, c.request, c.first, c.last);
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(got->Answer.Leaderboard, Track);
        // An assertion that ends the test, since the loop below indexes Entries and Details by
        // this count.
        ASSERT_EQ(got->Answer.EntryCount, c.count) << c.name;
        for (int i = 0; i < c.count; ++i) {
            const LeaderboardEntry_t& entry = got->Entries[static_cast<size_t>(i)];
            EXPECT_EQ(entry.GlobalRank, c.firstRank + i) << c.name;
            if (i > 0) {
                EXPECT_LE(entry.Score, got->Entries[static_cast<size_t>(i - 1)].Score) << c.name;
            }
            const uint64_t user = entry.User.ConvertToUint64();
            // The player's own entry was uploaded without details, so only the seeded ones are
            // compared.
            if (user != Me) {
                EXPECT_EQ(got->Details[static_cast<size_t>(i)], std::vector<int32_t>{static_cast<int32_t>(user & 0xFF)});
            }
        }
        // On this backend the friends list holds the player alone, though 39 others are on the
        // board, and the entry keeps its global rank of 20.
        if (c.request == k_ELeaderboardDataRequestFriends && c.count == 1) {
            EXPECT_EQ(got->Entries[0].User.ConvertToUint64(), Me);
        }
    }
}

TEST_F(LeaderboardsTest, ForcedUploadsReplaceLowerAndKeepBestKeepsTheHigherScore)
{
    // The steps run on one board and build on each other: score is what is uploaded, stored is
    // what the board should hold afterwards.
    const struct {
        const char* name;
        ELeaderboardUploadScoreMethod method;
        int32_t score;
        int32_t stored;
        bool changed;
    } steps[] = {
        {"first entry", k_ELeaderboardUploadScoreMethodKeepBest, 500, 500, true},
        {"keep-best, lower", k_ELeaderboardUploadScoreMethodKeepBest, 300, 500, false},
        {"keep-best, higher", k_ELeaderboardUploadScoreMethodKeepBest, 700, 700, true},
        {"forced, lower", k_ELeaderboardUploadScoreMethodForceUpdate, 200, 200, true},
        {"forced, the same", k_ELeaderboardUploadScoreMethodForceUpdate, 200, 200, false},
    };
    for (const auto& step : steps) {
        // The uploaded score doubles as the detail, so details overwritten by a refused upload
        // would show: after 300 is tried against 500, the detail must still be 500.
        const auto uploaded = UploadScoreAndWait(Track, step.method, step.score, {static_cast<int32_t>(step.score)});
        ASSERT_TRUE(uploaded) << step.name;
        // A score that is not taken is still a successful upload; ScoreChanged alone tells the two
        // apart.
        EXPECT_TRUE(uploaded->Success) << step.name;
        EXPECT_EQ(uploaded->Leaderboard, Track);
        // The answer repeats the score that was sent, 300 in the second step, and not the 500 that
        // stays on the board.
        EXPECT_EQ(uploaded->Score, step.score) << step.name;
        EXPECT_EQ(static_cast<bool>(uploaded->ScoreChanged), step.changed) << step.name;
        EXPECT_EQ(uploaded->GlobalRankNew, 1) << step.name;
        // Offsets 0 to 0 around the user give just the player's own entry.
        const auto got = DownloadEntriesAndWait(Track, k_ELeaderboardDataRequestGlobalAroundUser, 0, 0);
        ASSERT_TRUE(got && got->Entries.size() == 1) << step.name;
        EXPECT_EQ(got->Entries[0].Score, step.stored) << step.name;
        EXPECT_EQ(got->Details[0], std::vector<int32_t>{step.stored}) << "details go with the score kept: " << step.name;
    }
}

// Equal scores rank by who reached them first; uploading the same score again keeps the place.
TEST_F(LeaderboardsTest, TiesGoToTheEarlierUpload)
{
    const uint64_t rival = kOtherPlayerBase | 77;
    // The player's upload has to come before Seed, as the order of arrival is all that separates
    // the two scores of 500.
    ASSERT_TRUE(UploadScoreAndWait(Track, k_ELeaderboardUploadScoreMethodForceUpdate, 500));
    Seed("0", {{rival, 500}});
    const auto order = [&] { return TopTen(Track); };
    EXPECT_EQ(order(), (std::vector<uint64_t>{Me, rival}));
    ASSERT_TRUE(UploadScoreAndWait(Track, k_ELeaderboardUploadScoreMethodForceUpdate, 500));
    EXPECT_EQ(order(), (std::vector<uint64_t>{Me, rival})) << "the same score keeps its place";
    // Going down to 400 gives up the place held at 500, so the return to 500 counts as a new
    // arrival behind the rival.
    ASSERT_TRUE(UploadScoreAndWait(Track, k_ELeaderboardUploadScoreMethodForceUpdate, 400));
    ASSERT_TRUE(UploadScoreAndWait(Track, k_ELeaderboardUploadScoreMethodForceUpdate, 500));
    EXPECT_EQ(order(), (std::vector<uint64_t>{rival, Me})) << "the score reached again later ranks behind";
}

TEST_F(LeaderboardsTest, DetailsAreCopiedUpToTheCallersRoomAndKeptUpToSixtyFour)
{
    // The values run from -3 to 66, so the 64 that are kept end at 60. Negative values and a zero
    // are among them, and each value tells its own index.
    std::vector<int32_t> seventy(70);
    for (int i = 0; i < 70; ++i)
        seventy[static_cast<size_t>(i)] = i - 3;
    ASSERT_TRUE(UploadScoreAndWait(Track, k_ELeaderboardUploadScoreMethodForceUpdate, 10, seventy));
    // Asked for without DownloadEntriesAndWait, because the test reads the one set several times
    // itself, each time with a different capacity.
    const auto answer =
        AwaitAnswer<LeaderboardScoresDownloaded_t>(SteamUserStats()->DownloadLeaderboardEntries(Track, k_ELeaderboardDataRequestGlobal, 1, 1));
    ASSERT_TRUE(answer && answer->EntryCount == 1);
    // The count copied is the smaller of the capacity and 64: 80 gives 64 and 14 gives 14. A
    // negative capacity or a missing array gives 0, and the call still succeeds.
    const struct { int capacity; bool withArray; int copied; } cases[] = {
        {64, true, 64}, {80, true, 64}, {14, true, 14}, {0, true, 0}, {-5, true, 0}, {64, false, 0},
    };
    for (const auto& c : cases) {
        // One element more than the largest capacity of 80, all filled with a marker that no
        // detail equals, so a write past the count shows up.
        std::vector<int32_t> room(81, 12345);
        LeaderboardEntry_t entry{};
        ASSERT_TRUE(SteamUserStats()->GetDownloadedLeaderboardEntry(answer->Entries, 0, &entry,
                                                                    c.withArray ? room.data() : nullptr, c.capacity));
        EXPECT_EQ(entry.DetailCount, c.copied) << c.capacity;
        for (int i = 0; i < 81; ++i)
            EXPECT_EQ(room[static_cast<size_t>(i)], i < c.copied ? i - 3 : 12345) << "capacity " << c.capacity << " at " << i;
    }
    LeaderboardEntry_t entry{};
    // The set has one entry, so index 1 is just past its end and -1 is before its start.
    EXPECT_FALSE(SteamUserStats()->GetDownloadedLeaderboardEntry(answer->Entries, 1, &entry, nullptr, 0));
    EXPECT_FALSE(SteamUserStats()->GetDownloadedLeaderboardEntry(answer->Entries, -1, &entry, nullptr, 0));
}

// Each download's set serves its own handler, also with two boards answered in one run; once a
// later download has been answered, the older set is gone.
TEST_F(LeaderboardsTest, AnEntrySetServesUntilALaterDownloadIsAnswered)
{
    const SteamLeaderboard_t other = FindBoardAndWait("1");
    ASSERT_TRUE(UploadScoreAndWait(Track, k_ELeaderboardUploadScoreMethodForceUpdate, 10));
    ASSERT_TRUE(UploadScoreAndWait(other, k_ELeaderboardUploadScoreMethodForceUpdate, 20));
    // Reads its entry inside the handler, while the set it was told of is still held, and keeps
    // the set's handle so that the test can try it again later.
    struct Reader {
        CCallResult<Reader, LeaderboardScoresDownloaded_t> Result;
        int32_t Score = -1;
        SteamLeaderboardEntries_t Set = 0;
        void OnDownloaded(LeaderboardScoresDownloaded_t* answer, bool)
        {
            Set = answer->Entries;
            LeaderboardEntry_t entry{};
            if (SteamUserStats()->GetDownloadedLeaderboardEntry(answer->Entries, 0, &entry, nullptr, 0))
                Score = entry.Score;
        }
    } first, second;
    // Both downloads are asked for before callbacks run, so the single run below has to answer the
    // two of them.
    first.Result.Set(SteamUserStats()->DownloadLeaderboardEntries(Track, k_ELeaderboardDataRequestGlobal, 1, 1), &first,
                     &Reader::OnDownloaded);
    second.Result.Set(SteamUserStats()->DownloadLeaderboardEntries(other, k_ELeaderboardDataRequestGlobal, 1, 1), &second,
                      &Reader::OnDownloaded);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.Score, 10);
    EXPECT_EQ(second.Score, 20);
    LeaderboardEntry_t entry{};
    // The second answer has replaced the first set by now. The first handler could still read its
    // 10 because it was called before that happened.
    EXPECT_FALSE(SteamUserStats()->GetDownloadedLeaderboardEntry(first.Set, 0, &entry, nullptr, 0));
    EXPECT_TRUE(SteamUserStats()->GetDownloadedLeaderboardEntry(second.Set, 0, &entry, nullptr, 0));
    ASSERT_TRUE(DownloadEntriesAndWait(Track, k_ELeaderboardDataRequestGlobal, 1, 1));
    // A later download ends a set even when it is for another board.
    EXPECT_FALSE(SteamUserStats()->GetDownloadedLeaderboardEntry(second.Set, 0, &entry, nullptr, 0));
}

TEST_F(LeaderboardsTest, ReadsOfADownloadedFileAreBoundedByItsBytes)
{
    const std::vector<unsigned char> bytes = Pattern(1000, 3);
    const UGCHandle_t file = WriteAndShareAndWait(bytes);
    ASSERT_NE(file, 0u);
    const auto downloaded = AwaitAnswer<RemoteStorageDownloadUGCResult_t>(SteamRemoteStorage()->UGCDownload(file, 0));
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(downloaded->Result, k_EResultOK);
    EXPECT_EQ(downloaded->File, file);
    EXPECT_EQ(downloaded->SizeInBytes, 1000);
    EXPECT_EQ(downloaded->Owner, Me);
    // The rows are reads of one download, in order. The count is what lies between the offset and
    // the end, at most the size asked for: 500 bytes from offset 900 of 1000 give 100, and an
    // offset at or past the end gives 0. The last three rows belong together: 500 + 10 stops short
    // of the end, 990 + 10 reaches it and lets the file go, so the read after that finds nothing.
    const struct { uint32_t offset; int32_t size; EUGCReadAction action; int32_t copied; } reads[] = {
        {0, 100, k_EUGCRead_ContinueReading, 100},
        {900, 500, k_EUGCRead_ContinueReading, 100},
        {1000, 10, k_EUGCRead_ContinueReading, 0},
        {5000, 10, k_EUGCRead_ContinueReading, 0},
        {10, 0, k_EUGCRead_ContinueReading, 0},
        {10, -4, k_EUGCRead_ContinueReading, 0},
        {500, 10, k_EUGCRead_ContinueReadingUntilFinished, 10},   // not at the end: still held
        {990, 10, k_EUGCRead_ContinueReadingUntilFinished, 10},   // the end: let go
        {0, 10, k_EUGCRead_ContinueReading, 0},
    };
    for (const auto& r : reads) {
        // Larger than the file and filled with a marker, so that the byte just after the count can
        // be checked for each read.
        std::vector<unsigned char> room(1200, 0xEE);
        EXPECT_EQ(SteamRemoteStorage()->UGCRead(file, room.data(), r.size, r.offset, r.action), r.copied) << r.offset;
        for (int32_t i = 0; i < r.copied; ++i)
            ASSERT_EQ(room[static_cast<size_t>(i)], bytes[r.offset + static_cast<size_t>(i)]) << r.offset;
        EXPECT_EQ(room[static_cast<size_t>(std::max(r.copied, 0))], 0xEE) << "nothing past the count: " << r.offset;
    }
    unsigned char room[8];
    EXPECT_EQ(SteamRemoteStorage()->UGCRead(file + 1, room, 8, 0, k_EUGCRead_ContinueReading), 0) << "not downloaded";
    // The reads above ended by letting the file go, so it must be downloaded again before it can
    // be read.
    ASSERT_TRUE(AwaitAnswer<RemoteStorageDownloadUGCResult_t>(SteamRemoteStorage()->UGCDownload(file, 0)));
    // A closing read still delivers its bytes and lets the file go afterwards.
    EXPECT_EQ(SteamRemoteStorage()->UGCRead(file, room, 8, 0, k_EUGCRead_Close), 8);
    EXPECT_EQ(SteamRemoteStorage()->UGCRead(file, room, 8, 0, k_EUGCRead_Close), 0) << "closed";
    // An unknown file is answered with a failing result, while file 0 gives no call handle at all,
    // as CallsThatCannotStartGiveNoCallHandle checks.
    const auto missing = AwaitAnswer<RemoteStorageDownloadUGCResult_t>(SteamRemoteStorage()->UGCDownload(file + 2, 0));
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->Result, k_EResultOK);
}

// Every upload writes "replay.rp3"; each share is a snapshot, so an older entry keeps its ghost,
// and a snapshot goes once no entry holds it.
TEST_F(LeaderboardsTest, ASnapshotOutlivesTheRewrittenFileUntilNoEntryHoldsIt)
{
    const SteamLeaderboard_t other = FindBoardAndWait("1");
    const std::vector<unsigned char> first = Pattern(kRacerRecordBytes, 1), second = Pattern(kRacerRecordBytes, 2);
    // Both boards need an entry first, because a ghost can only be attached to an entry that
    // exists.
    ASSERT_TRUE(UploadScoreAndWait(Track, k_ELeaderboardUploadScoreMethodForceUpdate, 100));
    ASSERT_TRUE(UploadScoreAndWait(other, k_ELeaderboardUploadScoreMethodForceUpdate, 100));
    const UGCHandle_t ghostA = WriteAndShareAndWait(first);
    ASSERT_NE(ghostA, 0u);
    // Two entries now hold ghostA, so it must survive the first replacement below and go with the
    // second.
    ASSERT_TRUE(AttachAndWait(Track, ghostA));
    ASSERT_TRUE(AttachAndWait(other, ghostA));
    const UGCHandle_t ghostB = WriteAndShareAndWait(second);
    ASSERT_NE(ghostB, 0u);
    EXPECT_NE(ghostB, ghostA);
    EXPECT_EQ(DownloadFileAndWait(ghostA), first) << "the rewrite leaves the older share as it was";
    EXPECT_EQ(DownloadFileAndWait(ghostB), second);

    ASSERT_TRUE(AttachAndWait(Track, ghostB));
    EXPECT_EQ(DownloadFileAndWait(ghostA), first) << "the other board's entry still holds it";
    ASSERT_TRUE(AttachAndWait(other, ghostB));
    EXPECT_EQ(DownloadFileAndWait(ghostA), std::nullopt) << "no entry holds it any more";
    EXPECT_EQ(DownloadFileAndWait(ghostB), second);
    const auto got = DownloadEntriesAndWait(Track, k_ELeaderboardDataRequestGlobalAroundUser, 0, 0);
    ASSERT_TRUE(got && got->Entries.size() == 1);
    EXPECT_EQ(got->Entries[0].Ugc, ghostB);
    EXPECT_FALSE(AttachAndWait(FindBoardAndWait("2"), ghostB)) << "no entry to attach to";
}

TEST_F(LeaderboardsTest, EntryAndGhostAreKeptAcrossARestart)
{
    const std::vector<unsigned char> ghost = Pattern(kRacerRecordBytes, 9);
    // A zero stands before the last detail, so a store that took zero for the end of the list
    // would lose the 17.
    ASSERT_TRUE(UploadScoreAndWait(Track, k_ELeaderboardUploadScoreMethodForceUpdate, 4321, {68, 82, 73, 70, 84, 0, 17}));
    const UGCHandle_t file = WriteAndShareAndWait(ghost);
    ASSERT_TRUE(AttachAndWait(Track, file));
    SteamAPI_Shutdown();
    ASSERT_TRUE(SteamAPI_Init());
    Track = FindBoardAndWait("0");
    const auto got = DownloadEntriesAndWait(Track, k_ELeaderboardDataRequestGlobalAroundUser, -14, 15);
    ASSERT_TRUE(got && got->Entries.size() == 1);
    EXPECT_EQ(got->Entries[0].User.ConvertToUint64(), Me);
    EXPECT_EQ(got->Entries[0].Score, 4321);
    EXPECT_EQ(got->Details[0], (std::vector<int32_t>{68, 82, 73, 70, 84, 0, 17}));
    // The handle itself is stable across runs; the entry would otherwise point at no file after a
    // restart.
    EXPECT_EQ(got->Entries[0].Ugc, file);
    EXPECT_EQ(DownloadFileAndWait(file), ghost);
}

TEST_F(LeaderboardsTest, DamagedStoredFilesAreSkippedWithALineAndABoardStartsAfresh)
{
    // Builds 16 bytes: the four of the magic, then version, count and a zero, each as four bytes
    // in the machine's own order.
    const auto header = [](const char* magic, uint32_t version, uint32_t count) {
        std::string text(magic, 4);
        for (uint32_t value : {version, count, 0u})
            text.append(reinterpret_cast<const char*>(&value), 4);
        return text;
    };
    // Both too few and too many bytes for the count are damage, so the file's length has to fit
    // the count and not merely cover it. The last row claims over four billion entries with none
    // behind the header, and must give an empty board like the others.
    const struct { const char* name; std::string bytes; } damaged[] = {
        {"empty", ""},
        {"short", "KVLB"},
        {"garbage", std::string(300, 'x')},
        {"another version", header("KVLB", 2, 0)},
        {"count past its end", header("KVLB", 1, 3) + std::string(288, '\0')},
        {"bytes past its count", header("KVLB", 1, 0) + std::string(100, '\1')},
        {"a huge count", header("KVLB", 1, 0xFFFFFFFFu)},
    };
    for (const auto& d : damaged) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the download asks for them. The platform keeps running meanwhile: a backend
        // that answered from a copy in memory would fail here.
        std::ofstream(BoardFile("0"), std::ios::binary | std::ios::trunc) << d.bytes;
        testing::internal::CaptureStderr();
        const auto got = DownloadEntriesAndWait(Track, k_ELeaderboardDataRequestGlobal, 1, 30);
        // Taken before the assertions, since one that ended the test first would leave the capture
        // running.
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(got) << d.name;
        EXPECT_EQ(got->Answer.EntryCount, 0) << d.name;
        EXPECT_NE(said.find("board-0.bin is damaged"), std::string::npos) << d.name << ": " << said;
    }
    // The file still holds the huge count from the last row, so this upload has to replace a
    // damaged board, and the count of 1 shows that nothing of it was carried over.
    const auto uploaded = UploadScoreAndWait(Track, k_ELeaderboardUploadScoreMethodForceUpdate, 55);
    ASSERT_TRUE(uploaded && uploaded->Success);
    EXPECT_EQ(DownloadEntriesAndWait(Track, k_ELeaderboardDataRequestGlobal, 1, 30)->Answer.EntryCount, 1) << "written anew";

    // A snapshot cut short is no download.
    const UGCHandle_t file = WriteAndShareAndWait(Pattern(5000, 4));
    // A snapshot is stored under its handle, which lets the test reach the file without asking the
    // platform.
    const std::string snapshot = Documents + "/KESTRAVIN/platform/shared/" + std::to_string(file) + ".ugc";
    ASSERT_TRUE(std::filesystem::exists(snapshot));
    std::filesystem::resize_file(snapshot, 3000);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DownloadFileAndWait(file), std::nullopt);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is damaged"), std::string::npos);
}

TEST_F(LeaderboardsTest, CallsThatCannotStartGiveNoCallHandle)
{
    const int32_t details[1] = {1};
    unsigned char bytes[4] = {};
    ISteamUserStats* stats = SteamUserStats();
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    ASSERT_NE(storage, nullptr);
    // A call handle of 0 says that nothing was started, so no answer will come and a caller must
    // not wait for one. The lambdas hold the calls back until the loop runs them, which lets each
    // failure name its case.
    const struct { const char* name; std::function<SteamAPICall_t()> call; } cases[] = {
        {"download from board 0", [&] { return stats->DownloadLeaderboardEntries(0, k_ELeaderboardDataRequestGlobal, 1, 30); }},
        {"download from an unknown board", [&] { return stats->DownloadLeaderboardEntries(Track + 1000, k_ELeaderboardDataRequestGlobal, 1, 30); }},
        {"upload to board 0", [&] { return stats->UploadLeaderboardScore(0, k_ELeaderboardUploadScoreMethodForceUpdate, 1, details, 1); }},
        {"upload to an unknown board", [&] { return stats->UploadLeaderboardScore(Track + 1000, k_ELeaderboardUploadScoreMethodForceUpdate, 1, details, 1); }},
        {"attach on board 0", [&] { return stats->AttachLeaderboardUGC(0, 5); }},
        {"share without a name", [&] { return storage->FileShare(nullptr); }},
        {"download of file 0", [&] { return storage->UGCDownload(0, 0); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), 0u) << c.name;
    EXPECT_FALSE(storage->FileWrite("", bytes, 4));
    // The size is one byte over the limit while the array has four, so the refusal must come
    // before any data is read.
    EXPECT_FALSE(storage->FileWrite("replay.rp3", bytes, static_cast<int32_t>(kMaxCloudFileBytes + 1)));

    SteamAPI_Shutdown();
    EXPECT_EQ(SteamRemoteStorage(), nullptr);
    // The pointers were fetched while the platform ran and are used after its shutdown on purpose:
    // the accessor now gives null, but a caller that kept an old pointer must get a refusal.
    EXPECT_EQ(stats->DownloadLeaderboardEntries(Track, k_ELeaderboardDataRequestGlobal, 1, 30), 0u) << "not running";
    EXPECT_EQ(stats->UploadLeaderboardScore(Track, k_ELeaderboardUploadScoreMethodForceUpdate, 1, details, 1), 0u);
    EXPECT_EQ(storage->FileShare("replay.rp3"), 0u);
    EXPECT_FALSE(storage->FileWrite("replay.rp3", bytes, 4));
    // Leaves the platform running, as SetUp did, for the shutdown in TearDown.
    ASSERT_TRUE(SteamAPI_Init());
}

// Two players of one server, one after the other in this process, each with a documents folder
// of their own: what A leaves on the board, B finds with A's details and A's ghost.
class SharedLeaderboardsTest : public TempHomeTest {
protected:
    // Does not start the platform; PlayAs does that once a test has chosen its player. The tests
    // are skipped, not failed, where no server can be started.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        if (!Server.Start())
            GTEST_SKIP() << Server.Problem;
    }
    // Runs after a skipped SetUp too, so the shutdown can come with no platform started. The
    // backend is reset after it, so that later tests do not inherit the shared one.
    void TearDown() override
    {
        SteamAPI_Shutdown();
        SetSteamBackend(nullptr);
        TempHomeTest::TearDown();
    }
    // The platform up as player name; that player's id.
    uint64_t PlayAs(const std::string& name)
    {
        // The player before has to be gone before the folder and the backend change; on a test's
        // first call none is running yet.
        SteamAPI_Shutdown();
        const std::string folder = Documents + "/" + name;
        std::filesystem::create_directories(folder);
        // Set before SteamAPI_Init so that the platform starts in this player's folder. Documents
        // stays the fixture's own path, so calling PlayAs with the same name again leads back to
        // the same folder.
        setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
        SetSteamBackend(MakeSharedSteamBackend(Server.Login(name)));
        // An id of 0 means that the platform did not start.
        return SteamAPI_Init() ? SteamUser()->GetSteamID() : 0;
    }
    TestRedisServer Server;
};

TEST_F(SharedLeaderboardsTest, AnotherPlayerFindsTheEntryItsDetailsAndItsGhost)
{
    const uint64_t a = PlayAs("a");
    ASSERT_NE(a, 0u);
    const std::vector<unsigned char> ghost = Pattern(kRacerRecordBytes, 5);
    // The zeros before the final 7 must come back as well, so the list cannot be cut at its first
    // zero.
    const std::vector<int32_t> details{68, 82, 73, 70, 84, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    SteamLeaderboard_t board = FindBoardAndWait("0");
    ASSERT_NE(board, 0u);
    const UGCHandle_t file = WriteAndShareAndWait(ghost);
    ASSERT_NE(file, 0u);
    const auto uploaded = UploadScoreAndWait(board, k_ELeaderboardUploadScoreMethodForceUpdate, 1500, details);
    ASSERT_TRUE(uploaded && uploaded->Success);
    EXPECT_EQ(uploaded->GlobalRankNew, 1);
    ASSERT_TRUE(AttachAndWait(board, file));

    const uint64_t b = PlayAs("b");
    ASSERT_NE(b, 0u);
    ASSERT_NE(b, a);
    // Found again as B, since the handle in hand came from A's run.
    board = FindBoardAndWait("0");
    const auto global = DownloadEntriesAndWait(board, k_ELeaderboardDataRequestGlobal, 1, 30);
    ASSERT_TRUE(global);
    ASSERT_EQ(global->Entries.size(), 1u);
    EXPECT_EQ(global->Entries[0].User.ConvertToUint64(), a);
    EXPECT_EQ(global->Entries[0].Score, 1500);
    EXPECT_EQ(global->Entries[0].GlobalRank, 1);
    EXPECT_EQ(global->Details[0], details);
    // The handle A got from sharing is valid for B as it stands, which is what lets B download the
    // ghost.
    EXPECT_EQ(global->Entries[0].Ugc, file);
    EXPECT_EQ(DownloadFileAndWait(file), ghost) << "the record travels byte for byte";

    const auto friends = DownloadEntriesAndWait(board, k_ELeaderboardDataRequestFriends, 0, 0);
    ASSERT_TRUE(friends && friends->Entries.size() == 1);
    EXPECT_EQ(friends->Entries[0].User.ConvertToUint64(), a) << "every player of the server is a friend";
    const auto around = DownloadEntriesAndWait(board, k_ELeaderboardDataRequestGlobalAroundUser, -14, 15);
    ASSERT_TRUE(around);
    EXPECT_TRUE(around->Entries.empty()) << "B has no entry to stand around";

    // B's own lower score ranks behind A's, and B's new ghost leaves A's where it was.
    const UGCHandle_t fileB = WriteAndShareAndWait(Pattern(kRacerRecordBytes, 6));
    ASSERT_TRUE(UploadScoreAndWait(board, k_ELeaderboardUploadScoreMethodForceUpdate, 900));
    ASSERT_TRUE(AttachAndWait(board, fileB));
    // B has rank 2, so the window -12 to 17 is cut to ranks 1 and 2 and shows both entries.
    const auto both = DownloadEntriesAndWait(board, k_ELeaderboardDataRequestGlobalAroundUser, -14, 15);
    ASSERT_TRUE(both && both->Entries.size() == 2);
    EXPECT_EQ(both->Entries[1].User.ConvertToUint64(), b);
    EXPECT_EQ(both->Entries[1].GlobalRank, 2);
    EXPECT_EQ(DownloadFileAndWait(file), ghost);
}

// Equal scores and forced uploads as on the local backend, and a ghost taken back once no entry
// holds it, on the server.
TEST_F(SharedLeaderboardsTest, TiesForcedScoresAndSnapshotsFollowTheLocalRules)
{
    const uint64_t a = PlayAs("a");
    SteamLeaderboard_t board = FindBoardAndWait("4");
    ASSERT_TRUE(UploadScoreAndWait(board, k_ELeaderboardUploadScoreMethodForceUpdate, 500));
    const UGCHandle_t first = WriteAndShareAndWait(Pattern(3000, 1));
    ASSERT_TRUE(AttachAndWait(board, first));
    const uint64_t b = PlayAs("b");
    board = FindBoardAndWait("4");
    ASSERT_TRUE(UploadScoreAndWait(board, k_ELeaderboardUploadScoreMethodForceUpdate, 500));
    const auto order = [&] { return TopTen(board); };
    EXPECT_EQ(order(), (std::vector<uint64_t>{a, b})) << "the earlier upload first";
    // Keep-best leaves B's 500 in place, so the upload succeeds without a change.
    const auto kept = UploadScoreAndWait(board, k_ELeaderboardUploadScoreMethodKeepBest, 100);
    ASSERT_TRUE(kept && kept->Success);
    EXPECT_FALSE(kept->ScoreChanged);
    // One point more is enough to pass A; the forced 500 after it then ties with A again, this
    // time as the later arrival.
    ASSERT_TRUE(UploadScoreAndWait(board, k_ELeaderboardUploadScoreMethodKeepBest, 501));
    EXPECT_EQ(order(), (std::vector<uint64_t>{b, a}));
    ASSERT_TRUE(UploadScoreAndWait(board, k_ELeaderboardUploadScoreMethodForceUpdate, 500));
    EXPECT_EQ(order(), (std::vector<uint64_t>{a, b})) << "a forced lower score replaces, and reached later ranks behind";

    // Back as the first player, whose entry and ghost are still on the server.
    PlayAs("a");
    board = FindBoardAndWait("4");
    const UGCHandle_t second = WriteAndShareAndWait(Pattern(3000, 2));
    // Sharing alone replaces nothing: A's entry holds the first ghost until the second is
    // attached.
    EXPECT_EQ(DownloadFileAndWait(first), Pattern(3000, 1));
    ASSERT_TRUE(AttachAndWait(board, second));
    // B never attached a ghost, so A's entry was the only one holding this file.
    EXPECT_EQ(DownloadFileAndWait(first), std::nullopt) << "no entry holds the first ghost any more";
    EXPECT_EQ(DownloadFileAndWait(second), Pattern(3000, 2));
}

// What the server holds is outside input too: players who are not who they claim, or whose
// entries are no entries, are skipped, and details are read as whole values only.
TEST_F(SharedLeaderboardsTest, GarbageOnTheServerIsSkipped)
{
    const uint64_t a = PlayAs("a");
    const SteamLeaderboard_t board = FindBoardAndWait("2");
    ASSERT_TRUE(UploadScoreAndWait(board, k_ELeaderboardUploadScoreMethodForceUpdate, 10, {1, 2}));
    // A link of its own beside the platform's, used to write to the server directly and so get
    // past the checks an upload would meet.
    SharedLink admin;
    ASSERT_EQ(admin.Open(Server.Admin()), LinkProblem::None);
    const std::string entry = ":board:" + std::to_string(board);
    const std::string zedId = SharedIdText(0x0110000100000777ull);
    // The first row spoils a's own entry: six bytes are one whole value of 1 and half of another,
    // and the length is given because the text contains zeros. Of the added players, mallory
    // claims a's id, zed has matching ids but an impossible score, wrongtype borrows zed's id and
    // has plain text where an entry belongs, nobody has no data at all, and the last name contains
    // a space.
    const std::vector<std::vector<std::string>> garbage = {
        {"HSET", "p:a" + entry, "d", std::string("\1\0\0\0\2\0", 6), "f", "nonsense"},
        {"SADD", "players", "mallory", "zed", "wrongtype", "nobody", "bad name"},
        {"SET", "p:mallory:id", SharedIdText(a)},                  // a's id, which the id table gives to a
        {"HSET", "p:mallory" + entry, "s", "99"},
        {"HSET", "ids", zedId, "zed"},
        {"SET", "p:zed:id", zedId},
        {"HSET", "p:zed" + entry, "s", "1e99"},
        {"SET", "p:wrongtype:id", zedId},
        {"SET", "p:wrongtype" + entry, "not a record"},
    };
    for (const auto& command : garbage)
        ASSERT_NE(admin.Command(command), nullptr) << command[0];

    const auto got = DownloadEntriesAndWait(board, k_ELeaderboardDataRequestGlobal, 1, 30);
    ASSERT_TRUE(got);
    // Only a is left. Its entry stays on the board despite the spoiled fields: the half value is
    // dropped from the details, and the unreadable file handle becomes 0.
    ASSERT_EQ(got->Entries.size(), 1u);
    EXPECT_EQ(got->Entries[0].User.ConvertToUint64(), a);
    EXPECT_EQ(got->Details[0], std::vector<int32_t>{1});
    EXPECT_EQ(got->Entries[0].Ugc, 0u);
}
