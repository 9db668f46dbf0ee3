// One leaderboard of the online platform: the 15 track boards ("0" to "14") and the version
// board, whose only use is to prove that the running version is still current. Every
// operation starts one platform call; its answer arrives later in the frame's callback run.
//
// A track board carries the ghost-cars match both ways: before the race its entries are
// downloaded and the opponents' recordings read into the racer records; after it the player's
// own recording is written to the cloud as "replay.rp3", shared, and attached to the player's
// entry with a forced score upload.
#pragma once
#include <cstdint>

#include "platform/steam/steam_api.h"

constexpr int kBoardEntryCapacity = 30;
constexpr int kBoardEntryDetailCapacity = 64;
constexpr int kUploadedDetailCount = 14;   // the 13 nickname bytes, then the avatar
constexpr int32_t kBoardStateIdle = -100;
constexpr int32_t kBoardStateUploading = 1;
constexpr int32_t kBoardStateWanted = 2;
constexpr int32_t kBoardStateDownloading = 3;
constexpr int32_t kBoardStateReady = 4;
constexpr const char* kGhostFileName = "replay.rp3";

enum BoardDownloadMode : int32_t { BoardAroundPlayer = 0, BoardGlobalTop = 1, BoardFriends = 2 };

class CSteamLeaderboards {
public:
    CSteamLeaderboards();
    CSteamLeaderboards(const CSteamLeaderboards&) = delete;
    CSteamLeaderboards& operator=(const CSteamLeaderboards&) = delete;

    void FindLeaderboard(const char* name);
    void OnFindLeaderboard(LeaderboardFindResult_t* result, bool ioFailure);
    // BoardState becomes 3 first; false (nothing asked) while the board has no handle.
    bool DownloadScores(int32_t mode);
    void OnScoresDownloaded(LeaderboardScoresDownloaded_t* result, bool ioFailure);
    // Racers[0] as this board's ghost: written, shared, then scored and attached. Always true.
    bool UploadGhost();
    void OnFileShareResult(RemoteStorageFileShareResult_t* result, bool ioFailure);
    // A forced upload with the player's nickname bytes and avatar; false without a handle.
    bool UploadScore(int32_t score);
    void OnScoreUploaded(LeaderboardScoreUploaded_t* result, bool ioFailure);
    // The caller sets GhostSlot first. Always true.
    bool DownloadGhost(UGCHandle_t file);
    void OnDownloadUGCResult(RemoteStorageDownloadUGCResult_t* result, bool ioFailure);
    // Writes the trace line "board <name> <state> <entries>" when either changed since the last.
    void TraceChange();

    SteamLeaderboard_t LeaderboardHandle = 0;  // 0 until the lookup has found the board
    int32_t BoardState = kBoardStateIdle;      // where the ghost-match chains stand
    bool BoardFound = false;                   // set once by the lookup, never cleared
    bool LookupAnswered = false;               // the lookup's answer came, found or not
    int32_t DownloadMode = 0;                  // 0 around the player, 1 global top, 2 friends
    int32_t EntryCount = 0;
    LeaderboardEntry_t BoardEntries[kBoardEntryCapacity] = {};
    int32_t EntryDetails[kBoardEntryCapacity][kBoardEntryDetailCapacity] = {};
    // Entries already drawn as opponents, or whose ghost could not be used; cleared with every
    // new download of the entries.
    uint8_t EntryTaken[kBoardEntryCapacity] = {};
    UGCHandle_t CloudFileHandle = 0;           // the ghost most recently downloaded
    // The upload chain's own share, kept apart so that a ghost download between the share
    // and the attach cannot change what is attached.
    UGCHandle_t SharedFileHandle = 0;
    int32_t GhostSlot = -1;                    // the racer a ghost download fills, -1 for none
    char BoardName[16] = {};

    // Idle until an operation binds a call; the destructor drops whatever is still pending.
    CCallResult<CSteamLeaderboards, LeaderboardFindResult_t> FindResult;
    CCallResult<CSteamLeaderboards, LeaderboardScoreUploaded_t> ScoreUploadResult;
    CCallResult<CSteamLeaderboards, LeaderboardScoresDownloaded_t> ScoresDownloadResult;
    CCallResult<CSteamLeaderboards, RemoteStorageFileShareResult_t> FileShareResult;
    CCallResult<CSteamLeaderboards, RemoteStorageDownloadUGCResult_t> GhostDownloadResult;

private:
    int32_t TracedState = kBoardStateIdle;
    int32_t TracedCount = 0;
};
