// One leaderboard of the online platform: the 15 track boards ("0" to "14") and the version
// board, whose only use is to prove that the running version is still current. Every
// operation starts one platform call; its answer arrives later in the frame's callback run.
#pragma once
#include <cstdint>

#include "platform/steam/steam_api.h"

constexpr int kBoardEntryCapacity = 30;
constexpr int kBoardEntryDetailCapacity = 64;
constexpr int32_t kBoardStateIdle = -100;

class CSteamLeaderboards {
public:
    CSteamLeaderboards();
    CSteamLeaderboards(const CSteamLeaderboards&) = delete;
    CSteamLeaderboards& operator=(const CSteamLeaderboards&) = delete;

    void FindLeaderboard(const char* name);
    void OnFindLeaderboard(LeaderboardFindResult_t* result, bool ioFailure);
    // The player's racer record as this board's ghost: shared as a cloud file, then the score
    // uploaded with it attached. True when the upload was started.
    bool UploadGhost();

    SteamLeaderboard_t LeaderboardHandle = 0;  // 0 until the lookup has found the board
    int32_t BoardState = kBoardStateIdle;      // where the ghost-match chains stand
    bool BoardFound = false;                   // set once by the lookup, never cleared
    bool LookupAnswered = false;               // the lookup's answer came, found or not
    int32_t DownloadMode = 0;                  // 0 around the player, 1 global top, 2 friends
    int32_t EntryCount = 0;
    LeaderboardEntry_t BoardEntries[kBoardEntryCapacity] = {};
    int32_t EntryDetails[kBoardEntryCapacity][kBoardEntryDetailCapacity] = {};
    UGCHandle_t CloudFileHandle = 0;
    int32_t GhostSlot = -1;                    // the racer a ghost download fills, -1 for none

    // Idle until an operation binds a call; the destructor drops whatever is still pending.
    CCallResult<CSteamLeaderboards, LeaderboardFindResult_t> FindResult;
    CCallResult<CSteamLeaderboards, LeaderboardScoreUploaded_t> ScoreUploadResult;
    CCallResult<CSteamLeaderboards, LeaderboardScoresDownloaded_t> ScoresDownloadResult;
    CCallResult<CSteamLeaderboards, RemoteStorageFileShareResult_t> FileShareResult;
    CCallResult<CSteamLeaderboards, RemoteStorageDownloadUGCResult_t> GhostDownloadResult;
};
