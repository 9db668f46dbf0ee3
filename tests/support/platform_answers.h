// Waiting for one platform answer as the game does: a call result bound to the call, and the
// callback run pumped until the answer arrives or the time is up.
#pragma once
#include <chrono>
#include <optional>
#include <vector>

#include "platform/steam/steam_api.h"
#include "tests/support/callback_pump.h"

template <class Param>
struct AwaitedAnswer {
    CCallResult<AwaitedAnswer, Param> Binding;
    std::optional<Param> Got;
    bool IoFailure = false;
    void OnAnswer(Param* answer, bool ioFailure)
    {
        Got = *answer;
        IoFailure = ioFailure;
    }
};

// The answer of call, or nothing when the call did not start or no answer came within the time.
template <class Param>
std::optional<Param> AwaitAnswer(SteamAPICall_t call, std::chrono::milliseconds patience = std::chrono::seconds(10))
{
    if (call == 0)
        return std::nullopt;
    AwaitedAnswer<Param> answer;
    answer.Binding.Set(call, &answer, &AwaitedAnswer<Param>::OnAnswer);
    PumpCallbacksUntil([&] { return answer.Got.has_value(); }, patience);
    return answer.Got;
}

// The platform's board and cloud calls, each waited for as above.
struct DownloadedEntries {
    LeaderboardScoresDownloaded_t Answer{};
    std::vector<LeaderboardEntry_t> Entries;
    std::vector<std::vector<int32_t>> Details;
};

inline SteamLeaderboard_t FindBoardAndWait(const char* name)
{
    const auto found = AwaitAnswer<LeaderboardFindResult_t>(SteamUserStats()->FindLeaderboard(name));
    return found && found->Found ? found->Leaderboard : 0;
}

// Every entry of the download with all its details; nothing when no answer came or an entry of
// the answer could not be read.
inline std::optional<DownloadedEntries> DownloadEntriesAndWait(SteamLeaderboard_t board, ELeaderboardDataRequest request,
                                                               int first, int last)
{
    const auto answer =
        AwaitAnswer<LeaderboardScoresDownloaded_t>(SteamUserStats()->DownloadLeaderboardEntries(board, request, first, last));
    if (!answer)
        return std::nullopt;
    DownloadedEntries got;
    got.Answer = *answer;
    for (int i = 0; i < answer->EntryCount; ++i) {
        LeaderboardEntry_t entry{};
        std::vector<int32_t> details(kMaxLeaderboardDetails);
        if (!SteamUserStats()->GetDownloadedLeaderboardEntry(answer->Entries, i, &entry, details.data(),
                                                             kMaxLeaderboardDetails))
            return std::nullopt;
        details.resize(static_cast<size_t>(entry.DetailCount));
        got.Entries.push_back(entry);
        got.Details.push_back(details);
    }
    return got;
}

inline std::optional<LeaderboardScoreUploaded_t> UploadScoreAndWait(SteamLeaderboard_t board,
                                                                    ELeaderboardUploadScoreMethod method, int32_t score,
                                                                    const std::vector<int32_t>& details = {})
{
    return AwaitAnswer<LeaderboardScoreUploaded_t>(
        SteamUserStats()->UploadLeaderboardScore(board, method, score, details.data(), static_cast<int>(details.size())));
}

// Writes the cloud file and shares it: the share's handle, 0 when either failed.
inline UGCHandle_t WriteAndShareAndWait(const std::vector<unsigned char>& bytes, const char* name = "replay.rp3")
{
    if (!SteamRemoteStorage()->FileWrite(name, bytes.data(), static_cast<int32_t>(bytes.size())))
        return 0;
    const auto shared = AwaitAnswer<RemoteStorageFileShareResult_t>(SteamRemoteStorage()->FileShare(name));
    return shared && shared->Result == k_EResultOK ? shared->File : 0;
}

inline bool AttachAndWait(SteamLeaderboard_t board, UGCHandle_t file)
{
    const auto set = AwaitAnswer<LeaderboardUGCSet_t>(SteamUserStats()->AttachLeaderboardUGC(board, file));
    return set && set->Result == k_EResultOK;
}

// The whole file behind a shared handle, read in one go; nothing when the download failed or
// the read copied fewer bytes than the download reported.
inline std::optional<std::vector<unsigned char>> DownloadFileAndWait(UGCHandle_t file)
{
    const auto downloaded = AwaitAnswer<RemoteStorageDownloadUGCResult_t>(SteamRemoteStorage()->UGCDownload(file, 0));
    if (!downloaded || downloaded->Result != k_EResultOK || downloaded->SizeInBytes < 0)
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<size_t>(downloaded->SizeInBytes));
    if (SteamRemoteStorage()->UGCRead(file, bytes.data(), downloaded->SizeInBytes, 0,
                                      k_EUGCRead_ContinueReadingUntilFinished) != downloaded->SizeInBytes)
        return std::nullopt;
    return bytes;
}
