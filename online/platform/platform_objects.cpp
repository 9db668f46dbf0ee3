#include "online/platform/platform_objects.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/platform_identity.h"
#include "foundation/number_text.h"

CSteamLeaderboards* Leaderboards[kTrackBoardCount] = {};
CSteamLeaderboards* VersionLeaderboard = nullptr;
CSteamStats* SteamStats = nullptr;
CSteamLobby* SteamLobby = nullptr;
ServiceNotices* PlatformNotices = nullptr;

namespace {

constexpr int32_t kGameVersionMajor = 141;
constexpr int32_t kGameVersionMinor = 25;

void ReadPlayerId()
{
    ISteamUser* user = SteamUser();
    SetSteamIdentity(user ? user->GetSteamID() : 0);
}

CSteamLeaderboards* MakeBoard(int number)
{
    auto* board = new CSteamLeaderboards;
    board->FindLeaderboard(FormatFloat0(static_cast<float>(number)).c_str());
    return board;
}

// The lobby's constructor clears only the race-lobby part; the global chat starts empty once,
// here, and then lives as long as the lobby object.
void ClearGlobalChat(CSteamLobby& lobby)
{
    lobby.SearchingChatLobby = 0;
    lobby.ChatLobbyId = CSteamID();
    lobby.ChatLobbyMemberCount = 0;
    std::memset(lobby.ChatLines, 0, sizeof(lobby.ChatLines));
    for (char* name : lobby.ChatNames)
        name[0] = 0;
    std::memset(lobby.ChatInput, 0, sizeof(lobby.ChatInput));
}

template <class Object>
void DeleteObject(Object*& object)
{
    delete object;
    object = nullptr;
}

} // namespace

SteamCallbacks* CreatePlatformObjects(CSteamID lobbyToJoin)
{
    ReadPlayerId();
    for (int i = 0; i < kTrackBoardCount; ++i)
        Leaderboards[i] = MakeBoard(i);
    SteamStats = new CSteamStats(StatTable, kStatCount);
    SteamStats->StoreStats();   // nothing has arrived yet, so nothing is sent
    SteamLobby = new CSteamLobby;
    ClearGlobalChat(*SteamLobby);
    auto* purchaseListener = new SteamCallbacks;
    PlatformNotices = new ServiceNotices;
    SteamLobby->InvitedLobbyId = lobbyToJoin;
    SetMaskedInt(&VersionMajor, kGameVersionMajor);
    SetMaskedInt(&VersionMinor, kGameVersionMinor);
    // The version board outlives shutdown, to the end of the process; a second start in the same
    // process (the tests make several) replaces the first one's.
    delete VersionLeaderboard;
    VersionLeaderboard = MakeBoard(GetMaskedInt(&VersionMajor) * 1000 + GetMaskedInt(&VersionMinor));
    return purchaseListener;
}

void DestroyPlatformObjects()
{
    if (SteamLobby) {
        SteamLobby->LeaveChatLobby();
        SteamLobby->LeaveRaceLobby();
    }
    if (!SteamEnabled)
        return;
    SteamAPI_Shutdown();
    for (CSteamLeaderboards*& board : Leaderboards)
        DeleteObject(board);
    DeleteObject(SteamStats);
    DeleteObject(SteamLobby);
    DeleteObject(PlatformNotices);
}
