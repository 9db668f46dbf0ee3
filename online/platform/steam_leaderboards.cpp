/*
 * Runs one leaderboard through asynchronous platform calls: each request registers a handler, and
 * the handler stores the answer or makes the next call. The lookup must succeed first, since its
 * handle is needed to download or upload scores. An upload is a chain: write and share the ghost
 * file, send the score, then attach the shared file to the entry. BoardState and EntryCount
 * describe the score list, while GhostSlot names the racer slot a ghost download is meant for.
 */
#include "online/platform/steam_leaderboards.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "career/profile_file.h"
#include "foundation/masked_int.h"
#include "foundation/trace_line.h"
#include "platform/debug_output.h"
#include "race/race_record_check.h"
#include "race/race_records.h"

namespace {

// The first two ranges each ask for 30 entries: -14 to 15 counts from the player's own place, 1 to
// 30 from the top. The friends request ignores its range.
struct DownloadRequest {
    ELeaderboardDataRequest Request;
    int RangeStart;
    int RangeEnd;
};

// Indexed by BoardDownloadMode.
constexpr DownloadRequest kDownloadRequests[] = {
    {k_ELeaderboardDataRequestGlobalAroundUser, -14, 15},
    {k_ELeaderboardDataRequestGlobal, 1, 30},
    {k_ELeaderboardDataRequestFriends, 0, 0},
};

} // namespace

CSteamLeaderboards::CSteamLeaderboards() = default;

void CSteamLeaderboards::FindLeaderboard(const char* name)
{
    // The old handle is dropped at once, so DownloadScores and UploadScore refuse to work until
    // the new lookup has succeeded.
    LeaderboardHandle = 0;
    std::snprintf(BoardName, sizeof BoardName, "%s", name ? name : "");
    ISteamUserStats* userStats = SteamUserStats();
    const SteamAPICall_t call = userStats ? userStats->FindLeaderboard(name) : 0;
    FindResult.Set(call, this, &CSteamLeaderboards::OnFindLeaderboard);
}

void CSteamLeaderboards::OnFindLeaderboard(LeaderboardFindResult_t* result, bool ioFailure)
{
    // Set on failure too, which tells a board that was not found from one still being looked up.
    LookupAnswered = true;
    if (!result->Found || ioFailure) {
        PlatformDebugOutput("Leaderboard could not be found\n");
        return;
    }
    LeaderboardHandle = result->Leaderboard;
    BoardFound = true;
}

bool CSteamLeaderboards::DownloadScores(int32_t mode)
{
    BoardState = kBoardStateDownloading;
    TraceChange();
    if (LeaderboardHandle == 0)
        return false;
    ISteamUserStats* userStats = SteamUserStats();
    // The mode indexes kDownloadRequests, so it is checked before use.
    if (mode < BoardAroundPlayer || mode > BoardFriends || !userStats)
        return false;
    DownloadMode = mode;
    const DownloadRequest& request = kDownloadRequests[mode];
    const SteamAPICall_t call = userStats->DownloadLeaderboardEntries(LeaderboardHandle, request.Request,
                                                                      request.RangeStart, request.RangeEnd);
    ScoresDownloadResult.Set(call, this, &CSteamLeaderboards::OnScoresDownloaded);
    return true;
}

void CSteamLeaderboards::OnScoresDownloaded(LeaderboardScoresDownloaded_t* result, bool ioFailure)
{
    if (ioFailure)
        return;
    // Limited to what BoardEntries and EntryDetails can hold.
    EntryCount = std::clamp(result->EntryCount, 0, kBoardEntryCapacity);
    if (EntryCount == 0 && DownloadMode == BoardAroundPlayer) {
        // A player without an entry of his own gets the global top instead.
        DownloadScores(BoardGlobalTop);
        return;
    }
    ISteamUserStats* userStats = SteamUserStats();
    // Entries that cannot be read are closed up: if entry 2 of 5 fails, entry 3 moves into slot 2
    // and the count becomes 4.
    int kept = 0;
    for (int i = 0; i < EntryCount; ++i) {
        LeaderboardEntry_t entry{};
        int32_t details[kBoardEntryDetailCapacity] = {};
        if (!userStats ||
            !userStats->GetDownloadedLeaderboardEntry(result->Entries, i, &entry, details, kBoardEntryDetailCapacity))
            continue;
        BoardEntries[kept] = entry;
        std::memcpy(EntryDetails[kept], details, sizeof details);
        ++kept;
    }
    EntryCount = kept;
    // The taken marks belonged to the old list. Clearing GhostSlot also makes the handler drop a
    // ghost that is still on its way.
    std::fill(std::begin(EntryTaken), std::end(EntryTaken), 0);
    GhostSlot = -1;
    BoardState = kBoardStateReady;
    TraceChange();
}

bool CSteamLeaderboards::UploadGhost()
{
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    SteamAPICall_t call = 0;
    if (storage) {
        // Whether the write worked is not asked: the share reports what the cloud holds.
        storage->FileWrite(kGhostFileName, &CurrentSession.Racers[0], static_cast<int32_t>(sizeof(RacerRecord)));
        call = storage->FileShare(kGhostFileName);
    }
    FileShareResult.Set(call, this, &CSteamLeaderboards::OnFileShareResult);
    BoardState = kBoardStateUploading;
    TraceChange();
    return true;
}

void CSteamLeaderboards::OnFileShareResult(RemoteStorageFileShareResult_t* result, bool ioFailure)
{
    if (result->Result != k_EResultOK || ioFailure)
        return;
    // Kept until the score upload has succeeded, when OnScoreUploaded attaches it to the entry.
    SharedFileHandle = result->File;
    UploadScore(GetMaskedInt(&PlayerProfile.ProfileScore));
}

// Sends the score with the nickname, one character per detail, and the avatar in the last one. The
// signed cast makes byte 0xC0 travel as -64, and A as 65. The forced update replaces the stored
// score even when the new one is lower.
bool CSteamLeaderboards::UploadScore(int32_t score)
{
    ISteamUserStats* userStats = SteamUserStats();
    if (LeaderboardHandle == 0 || !userStats)
        return false;
    int32_t details[kUploadedDetailCount];
    for (int i = 0; i < kUploadedDetailCount - 1; ++i)
        details[i] = static_cast<signed char>(PlayerProfile.PlayerNickname[i]);
    details[kUploadedDetailCount - 1] = PlayerProfile.ProfileAvatar;
    const SteamAPICall_t call = userStats->UploadLeaderboardScore(
        LeaderboardHandle, k_ELeaderboardUploadScoreMethodForceUpdate, score, details, kUploadedDetailCount);
    ScoreUploadResult.Set(call, this, &CSteamLeaderboards::OnScoreUploaded);
    return true;
}

void CSteamLeaderboards::OnScoreUploaded(LeaderboardScoreUploaded_t* result, bool ioFailure)
{
    if (!result->Success || ioFailure)
        return;
    if (ISteamUserStats* userStats = SteamUserStats())
        userStats->AttachLeaderboardUGC(LeaderboardHandle, SharedFileHandle);
    // A search started since the upload began owns the state now.
    if (BoardState != kBoardStateUploading)
        return;
    BoardState = kBoardStateIdle;
    // Empties the list, which was fetched before this upload.
    EntryCount = 0;
    TraceChange();
}

bool CSteamLeaderboards::DownloadGhost(UGCHandle_t file)
{
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    const SteamAPICall_t call = storage ? storage->UGCDownload(file, 0) : 0;
    GhostDownloadResult.Set(call, this, &CSteamLeaderboards::OnDownloadUGCResult);
    if (call == 0)
        GhostSlot = -1;   // no answer will come: the caller draws another entry
    return true;
}

void CSteamLeaderboards::OnDownloadUGCResult(RemoteStorageDownloadUGCResult_t* result, bool ioFailure)
{
    // The slot is copied before it is cleared, as the rest of the handler still needs it.
    const int slot = GhostSlot;
    // Whatever comes of it, this download is over; a ghost that cannot be used is not stored.
    GhostSlot = -1;
    if (result->Result != k_EResultOK || ioFailure || slot < 0 || slot >= kMaxRacers)
        return;
    CloudFileHandle = result->File;
    constexpr int32_t kRecordBytes = static_cast<int32_t>(sizeof(RacerRecord));
    ISteamRemoteStorage* storage = SteamRemoteStorage();
    // The size must match exactly, as the bytes are read straight into a RacerRecord.
    if (result->SizeInBytes != kRecordBytes) {
        unsigned char first = 0;
        if (storage)
            storage->UGCRead(result->File, &first, 1, 0, k_EUGCRead_Close);   // lets the bytes go
        return;
    }
    // Read into a temporary record, so the session's slot changes only once the whole ghost has
    // arrived and passed its checks.
    auto ghost = std::make_unique<RacerRecord>();
    if (!storage ||
        storage->UGCRead(result->File, ghost.get(), kRecordBytes, 0, k_EUGCRead_ContinueReadingUntilFinished) !=
            kRecordBytes ||
        !CheckRacerRecord(*ghost) || ghost->Kind == RacerEmpty)
        return;   // an empty slot is no recording, and its start slot went unchecked
    RacerRecord& racer = CurrentSession.Racers[slot];
    std::memcpy(&racer, ghost.get(), sizeof racer);
    // Set after the copy, which would otherwise overwrite it with the value from the file.
    racer.Downloaded = 1;
    TraceLine("ghost %d %s", slot, racer.Nickname);
}

// Writes a trace line only when the state or the count differs from the last one traced.
void CSteamLeaderboards::TraceChange()
{
    if (BoardState == TracedState && EntryCount == TracedCount)
        return;
    TracedState = BoardState;
    TracedCount = EntryCount;
    TraceLine("board %s %d %d", BoardName, BoardState, EntryCount);
}
