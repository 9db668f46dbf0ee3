/*
 * Mirrors a fixed table of statistics between the game and the platform. The constructor sends the
 * request, and the answer comes later through a callback that fills the table and sets
 * StatsReceived, the flag that unlocks StoreStats. A store pushes the records and then asks the
 * platform to keep them; its result arrives through a second callback. If values were refused
 * there, control goes back into the reading path, so the table shows what the platform holds.
 */
#include "online/platform/steam_stats.h"

#include <cstdio>

#include "platform/debug_output.h"

StatRecord StatTable[kStatCount] = {
    {1, kStatInteger, "RATING", 0, 0.0f, 0.0f, 0.0f},
    {3, kStatInteger, "CLIPPING_POINTS", 0, 0.0f, 0.0f, 0.0f},
    {4, kStatInteger, "PTS", 0, 0.0f, 0.0f, 0.0f},
    {5, kStatInteger, "SPEED", 0, 0.0f, 0.0f, 0.0f},
    {6, kStatInteger, "N6", 0, 0.0f, 0.0f, 0.0f},
    {7, kStatInteger, "N7", 0, 0.0f, 0.0f, 0.0f},
};

namespace {

constexpr int kDebugTextSize = 128;

void WriteResultText(const char* format, int32_t result)
{
    char text[kDebugTextSize];
    std::snprintf(text, sizeof(text), format, result);
    PlatformDebugOutput(text);
}

} // namespace

// The callbacks are registered in the initialiser list and AppId is set before the request goes
// out, because both answer handlers compare against it.
CSteamStats::CSteamStats(StatRecord* records, int32_t count)
    : StatRecords(records), StatCount(count),
      ReceivedCallback(this, &CSteamStats::OnUserStatsReceived),
      StoredCallback(this, &CSteamStats::OnUserStatsStored)
{
    if (ISteamUtils* utils = SteamUtils())
        AppId = utils->GetAppID();
    RequestStats();
}

// False means that no request is under way, for instance because the player is not logged on;
// StatsReceived is left as it was.
bool CSteamStats::RequestStats()
{
    ISteamUserStats* userStats = SteamUserStats();
    ISteamUser* user = SteamUser();
    if (!userStats || !user || !user->BLoggedOn())
        return false;
    return userStats->RequestCurrentStats();
}

void CSteamStats::StoreStats()
{
    // Until the stored values arrive the table holds its zeros, and pushing those would overwrite
    // the player's real results.
    if (!StatsReceived)
        return;
    ISteamUserStats* userStats = SteamUserStats();
    if (!userStats)
        return;
    PushRecords(userStats);
    userStats->StoreStats();
}

void CSteamStats::OnUserStatsReceived(UserStatsReceived_t* received)
{
    if (received->GameId != AppId)
        return;
    // A failed answer returns before the flag is set, so a first failure keeps stores blocked.
    if (received->Result != k_EResultOK) {
        WriteResultText("RequestStats - failed, %d\n", received->Result);
        return;
    }
    PlatformDebugOutput("Received stats and achievements from Steam\n");
    if (ISteamUserStats* userStats = SteamUserStats())
        ReadRecords(userStats);
    StatsReceived = true;
}

void CSteamStats::OnUserStatsStored(UserStatsStored_t* stored)
{
    if (stored->GameId != AppId)
        return;
    switch (stored->Result) {
    case k_EResultOK:
        PlatformDebugOutput("StoreStats - success\n");
        break;
    case k_EResultInvalidParam: {
        // The platform refused some values and kept its own: read them all back.
        PlatformDebugOutput("StoreStats - some failed to validate\n");
        // A made-up successful answer for this game passes both checks and reuses the normal
        // reading path.
        UserStatsReceived_t reread{AppId, k_EResultOK, 0};
        OnUserStatsReceived(&reread);
        break;
    }
    default:
        WriteResultText("StoreStats - failed, %d\n", stored->Result);
        break;
    }
}

void CSteamStats::ReadRecords(ISteamUserStats* userStats)
{
    for (int32_t i = 0; i < StatCount; ++i) {
        StatRecord& record = StatRecords[i];
        switch (record.StatType) {
        case kStatInteger:
            userStats->GetStat(record.StatName, &record.IntValue);
            break;
        case kStatFloat:
        case kStatAverageRate:
            userStats->GetStat(record.StatName, &record.FloatValue);
            break;
        default:
            break;
        }
    }
}

void CSteamStats::PushRecords(ISteamUserStats* userStats)
{
    for (int32_t i = 0; i < StatCount; ++i) {
        StatRecord& record = StatRecords[i];
        switch (record.StatType) {
        case kStatInteger:
            userStats->SetStat(record.StatName, record.IntValue);
            break;
        case kStatFloat:
            userStats->SetStat(record.StatName, record.FloatValue);
            break;
        case kStatAverageRate:
            // The platform works out the average from count and seconds; the read that follows
            // brings its new value into FloatValue.
            userStats->UpdateAvgRateStat(record.StatName, record.AvgCount, static_cast<double>(record.AvgSeconds));
            userStats->GetStat(record.StatName, &record.FloatValue);
            break;
        default:
            break;
        }
    }
}
