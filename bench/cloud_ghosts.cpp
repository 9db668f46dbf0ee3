// The platform's side of a ghost-cars match, on each backend (the shared one on a private Redis
// server when one can be started): prints the median and the slowest of 20 upload chains
// (FileWrite of a racer record, FileShare, forced UploadLeaderboardScore, AttachLeaderboardUGC,
// each answer waited for through the callback run) and of 20 downloads of three ghosts
// (UGCDownload and UGCRead of three records, one after another).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/steam/shared_backend.h"
#include "platform/steam/steam_api.h"
#include "tests/support/platform_answers.h"
#include "tests/support/redis_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kRacerRecordBytes = 1559088;
constexpr int kRounds = 20;
constexpr int kGhosts = 3;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Print(const char* backend, const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-6s %-32s median %7.2f ms   slowest %7.2f ms\n", backend, what, times[times.size() / 2], times.back());
}

// One chain as the game runs it after a match; false when a step failed.
bool UploadChain(SteamLeaderboard_t board, const std::vector<unsigned char>& record, int32_t score)
{
    const UGCHandle_t file = WriteAndShareAndWait(record);
    const auto uploaded = UploadScoreAndWait(board, k_ELeaderboardUploadScoreMethodForceUpdate, score,
                                             std::vector<int32_t>(14, 65));
    return file != 0 && uploaded && uploaded->Success && AttachAndWait(board, file);
}

bool Measure(const char* name)
{
    if (!SteamAPI_Init()) {
        std::printf("%-6s the platform did not start\n", name);
        return false;
    }
    const SteamLeaderboard_t board = FindBoardAndWait("0");
    std::vector<unsigned char> record(kRacerRecordBytes);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<unsigned char>(i * 7);
    std::vector<double> uploads, downloads;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        if (!UploadChain(board, record, 1000 + round)) {
            std::printf("%-6s an upload chain failed\n", name);
            SteamAPI_Shutdown();
            return false;
        }
        uploads.push_back(MillisecondsSince(start));
    }
    std::vector<UGCHandle_t> ghosts;
    for (int i = 0; i < kGhosts; ++i)
        ghosts.push_back(WriteAndShareAndWait(record));
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        for (UGCHandle_t ghost : ghosts) {
            const auto bytes = DownloadFileAndWait(ghost);
            if (!bytes || bytes->size() != kRacerRecordBytes) {
                std::printf("%-6s a ghost download failed\n", name);
                SteamAPI_Shutdown();
                return false;
            }
        }
        downloads.push_back(MillisecondsSince(start));
    }
    SteamAPI_Shutdown();
    Print(name, "upload chain", uploads);
    Print(name, "three ghosts downloaded", downloads);
    return true;
}

} // namespace

int main()
{
    char pattern[] = "/tmp/kestravin-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string home = pattern;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    std::filesystem::create_directories(home + "/Documents");

    bool ok = Measure("local");
    TestRedisServer server;
    if (server.Start()) {
        SetSteamBackend(MakeSharedSteamBackend(server.Login("ghosts")));
        ok = Measure("shared") && ok;
        SetSteamBackend(nullptr);
    } else {
        std::printf("shared not measured: %s\n", server.Problem.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return ok ? 0 : 1;
}
