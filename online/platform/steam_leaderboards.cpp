#include "online/platform/steam_leaderboards.h"

#include "platform/debug_output.h"

CSteamLeaderboards::CSteamLeaderboards() = default;

void CSteamLeaderboards::FindLeaderboard(const char* name)
{
    LeaderboardHandle = 0;
    ISteamUserStats* userStats = SteamUserStats();
    const SteamAPICall_t call = userStats ? userStats->FindLeaderboard(name) : 0;
    FindResult.Set(call, this, &CSteamLeaderboards::OnFindLeaderboard);
}

void CSteamLeaderboards::OnFindLeaderboard(LeaderboardFindResult_t* result, bool ioFailure)
{
    LookupAnswered = true;
    if (!result->Found || ioFailure) {
        PlatformDebugOutput("Leaderboard could not be found\n");
        return;
    }
    LeaderboardHandle = result->Leaderboard;
    BoardFound = true;
}

// The cloud ghost of a finished ghost match comes with the ghost uploads; until then a finished
// match leaves the board as it was.
bool CSteamLeaderboards::UploadGhost()
{
    return true;
}
