// The player's statistics on the online platform: the rating and three personal bests, mirrored
// in a fixed table that is read once when the stored values arrive and written back whole on
// every store. The game sets no achievements.
#pragma once
#include <cstdint>

#include "platform/steam/steam_api.h"

enum StatKind : int32_t {
    kStatInteger = 0,
    kStatFloat = 1,
    kStatAverageRate = 2,
};

struct StatRecord {
    int32_t StatId;          // the game's number of the stat; carried, never used
    int32_t StatType;        // StatKind; records of any other type are skipped both ways
    const char* StatName;    // the platform's name
    int32_t IntValue;
    float FloatValue;
    float AvgCount;          // average rate: the count gathered in this play
    float AvgSeconds;        // average rate: the length of this play
};

constexpr int kStatCount = 6;
// "RATING", "CLIPPING_POINTS", "PTS", "SPEED", "N6", "N7"; the last two keep what arrived.
extern StatRecord StatTable[kStatCount];

class CSteamStats {
public:
    CSteamStats(StatRecord* records, int32_t count);
    CSteamStats(const CSteamStats&) = delete;
    CSteamStats& operator=(const CSteamStats&) = delete;

    bool RequestStats();
    void StoreStats();       // nothing before the stored values have arrived
    void OnUserStatsReceived(UserStatsReceived_t* received);
    void OnUserStatsStored(UserStatsStored_t* stored);

    uint64_t AppId = 0;      // answers for another game are ignored
    StatRecord* StatRecords; // not owned
    int32_t StatCount;
    bool StatsReceived = false;
    CCallback<CSteamStats, UserStatsReceived_t> ReceivedCallback;
    CCallback<CSteamStats, UserStatsStored_t> StoredCallback;

private:
    void ReadRecords(ISteamUserStats* userStats);
    void PushRecords(ISteamUserStats* userStats);
};
