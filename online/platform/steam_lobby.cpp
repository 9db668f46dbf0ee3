#include "online/platform/steam_lobby.h"

#include <cstring>

CSteamLobby::CSteamLobby()
{
    ResetLobby();
}

void CSteamLobby::ResetLobby()
{
    LobbyStatus = 0;
    LobbyListCount = 0;
    RaceLobbyId = CSteamID();
    InvitedLobbyId = CSteamID();   // a pending invitation is dropped
    std::memset(RaceLobbyChatLines, 0, sizeof(RaceLobbyChatLines));
    std::memset(RaceLobbyChatInput, 0, sizeof(RaceLobbyChatInput));
    for (char* name : RaceLobbyChatNames)
        name[0] = 0;
    for (LobbyMember& member : Members) {
        member.Status = kMemberWaiting;
        member.SteamId = CSteamID();
        std::memset(member.Nickname, 0, sizeof(member.Nickname));
        member.Pic = -1;
        member.CarType = -1;
        member.CarReceived = 0;    // the car record's bytes stay
    }
    MemberCount = 0;
    std::memset(LobbyName, 0, sizeof(LobbyName));
    Track = 0;
    Condition = 0;
    Collisions = 0;
    SessionSeconds = kDefaultSessionSeconds;
    RaceTime = 0;
    TimeLeft = 0.0f;
}

// Until lobbies can be entered there is no chat lobby to leave and nobody to tell.
void CSteamLobby::LeaveChatLobby() {}

// Until lobbies can be entered there is no race lobby, no racer to part from and nobody to
// tell; what is left is that the object holds no race lobby afterwards.
void CSteamLobby::LeaveRaceLobby()
{
    RaceLobbyId = CSteamID();
}

void CSteamLobby::SendPacket(uint64_t steamId, const void* data, uint32_t length)
{
    if (ISteamNetworking* networking = SteamNetworking())
        networking->SendP2PPacket(CSteamID(steamId), data, length, k_EP2PSendUnreliableNoDelay, 0);
}

void CSteamLobby::OnLobbyMatchList(LobbyMatchList_t*) {}             // comes with the lobby search
void CSteamLobby::OnLobbyCreated(LobbyCreated_t*) {}                 // comes with lobby creation
void CSteamLobby::OnLobbyDataUpdate(LobbyDataUpdate_t*) {}           // comes with the lobby refresh
void CSteamLobby::OnLobbyEntered(LobbyEnter_t*) {}                   // comes with joining lobbies
void CSteamLobby::OnLobbyChatUpdate(LobbyChatUpdate_t*) {}           // comes with the lobby refresh
void CSteamLobby::OnLobbyChatMsg(LobbyChatMsg_t*) {}                 // comes with the lobby chat

// A peer's session request is neither accepted nor refused here.
void CSteamLobby::OnP2PSessionRequest(P2PSessionRequest_t*) {}

void CSteamLobby::OnGameLobbyJoinRequested(GameLobbyJoinRequested_t*) {}   // comes with invitations
