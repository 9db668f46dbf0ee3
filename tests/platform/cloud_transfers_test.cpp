// The platform's transfer thread: cloud writes, shares and downloads run on it in the order the
// game asked for them while the main thread goes on with its frames, and shutdown ends it. Run
// under the thread sanitizer in CI.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/steam/shared_backend.h"
#include "platform/steam/steam_api.h"
#include "tests/support/platform_answers.h"
#include "tests/support/redis_server.h"
#include "tests/support/test_home.h"

namespace {

constexpr size_t kRacerRecordBytes = 1559088;

// Runs frames until done holds or 10 s pass.
template <class Done>
void RunFramesUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
        SteamAPI_RunCallbacks();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

struct ShareCatcher {
    CCallResult<ShareCatcher, RemoteStorageFileShareResult_t> Result;
    int Heard = 0;
    UGCHandle_t File = 0;
    void OnShared(RemoteStorageFileShareResult_t* answer, bool)
    {
        ++Heard;
        File = answer->Result == k_EResultOK ? answer->File : 0;
    }
};

enum class Backend { Local, Shared };

class CloudTransfers : public TempHomeTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        if (GetParam() == Backend::Shared) {
            if (!Server.Start())
                GTEST_SKIP() << Server.Problem;
            SetSteamBackend(MakeSharedSteamBackend(Server.Login("solo")));
        }
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override
    {
        SteamAPI_Shutdown();
        SetSteamBackend(nullptr);
        TempHomeTest::TearDown();
    }
    static void WriteRecord(unsigned char fill)
    {
        const std::vector<unsigned char> record(kRacerRecordBytes, fill);
        ASSERT_TRUE(SteamRemoteStorage()->FileWrite("replay.rp3", record.data(), static_cast<int32_t>(record.size())));
    }
    TestRedisServer Server;
};

} // namespace

// Two rounds asked at once: each share sees the write asked just before it, while the main
// thread keeps using the platform.
TEST_P(CloudTransfers, EachShareSeesTheWriteAskedBeforeIt)
{
    ShareCatcher first, second;
    WriteRecord(0x11);
    first.Result.Set(SteamRemoteStorage()->FileShare("replay.rp3"), &first, &ShareCatcher::OnShared);
    WriteRecord(0x22);
    second.Result.Set(SteamRemoteStorage()->FileShare("replay.rp3"), &second, &ShareCatcher::OnShared);
    const auto board = AwaitAnswer<LeaderboardFindResult_t>(SteamUserStats()->FindLeaderboard("3"));
    ASSERT_TRUE(board && board->Found);
    RunFramesUntil([&] {
        SteamUserStats()->DownloadLeaderboardEntries(board->Leaderboard, k_ELeaderboardDataRequestGlobal, 1, 30);
        return first.Heard != 0 && second.Heard != 0;
    });
    ASSERT_EQ(first.Heard, 1);
    ASSERT_EQ(second.Heard, 1);
    EXPECT_EQ(DownloadFileAndWait(first.File), std::vector<unsigned char>(kRacerRecordBytes, 0x11));
    EXPECT_EQ(DownloadFileAndWait(second.File), std::vector<unsigned char>(kRacerRecordBytes, 0x22));
}

// Shutdown with transfers still waiting ends the thread; their answers never arrive, not even
// after the platform starts again.
TEST_P(CloudTransfers, ShutdownDropsTheTransfersNotAnswered)
{
    ShareCatcher shares[4];
    for (ShareCatcher& share : shares) {
        WriteRecord(0x33);
        share.Result.Set(SteamRemoteStorage()->FileShare("replay.rp3"), &share, &ShareCatcher::OnShared);
    }
    SteamAPI_Shutdown();
    ASSERT_TRUE(SteamAPI_Init());
    for (int run = 0; run < 50; ++run)
        SteamAPI_RunCallbacks();
    for (const ShareCatcher& share : shares)
        EXPECT_EQ(share.Heard, 0);
    ShareCatcher after;
    after.Result.Set(SteamRemoteStorage()->FileShare("replay.rp3"), &after, &ShareCatcher::OnShared);
    RunFramesUntil([&] { return after.Heard != 0; });
    EXPECT_EQ(after.Heard, 1) << "the new run's transfers are served";
}

INSTANTIATE_TEST_SUITE_P(BothBackends, CloudTransfers, ::testing::Values(Backend::Local, Backend::Shared),
                         [](const auto& info) { return info.param == Backend::Local ? "Local" : "Shared"; });
