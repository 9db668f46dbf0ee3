// The game's one view of the platform's lobbies: the global chat lobby that every running game
// joins, at most one race lobby of an online competition with its five member slots, the last
// competition search, both chat histories and the lobby to join that came from the command
// line or an accepted invitation. One object exists, SteamLobby.
#pragma once
#include <cstdint>

#include "career/car_record.h"
#include "platform/steam/steam_api.h"

constexpr int kLobbyMemberSlots = 5;
constexpr int kLobbyListCapacity = 100;
constexpr int kChatLobbyMemberLimit = 250;     // the member limit that marks the chat lobby
constexpr int kChatHistoryLines = 16;          // line 15 is the newest
constexpr int kChatTextBytes = 128;
constexpr int kChatNameBytes = 13;             // a nickname of 12 characters and the terminator
constexpr int kLobbyNameBytes = 32;
constexpr int kRaceLobbyMessageBytes = 4096;
constexpr int32_t kDefaultSessionSeconds = 300;

// A race-lobby member's Status.
enum LobbyMemberStatus : int32_t {
    kMemberWaiting = 0,
    kMemberReady = 1,
    kMemberRaceStarting = 2,
    kMemberRacing = 3,
};

struct LobbyMember {
    int32_t Status = kMemberWaiting;
    CSteamID SteamId;                          // nil: the slot is empty
    char Nickname[kChatNameBytes] = {};
    int32_t Pic = -1;                          // avatar index, -1 none
    int32_t CarType = -1;                      // car catalogue index, -1 none
    uint8_t CarReceived = 0;                   // the car record of the member now in the slot has arrived
    CarRecord Car = {};                        // that car record, masked words as they travelled
};

struct LobbyListEntry {
    CSteamID LobbyId;
    char Name[kLobbyNameBytes] = {};
    int32_t Track = 0;
    int32_t Condition = 0;
    int32_t SessionSeconds = 0;
    int32_t LobbyStatus = 0;
    int32_t MemberCount = 0;
    int32_t MemberLimit = 0;
    int32_t RaceTime = 0;
    float TimeLeft = 0.0f;
};

constexpr int kChatLineBytes = 141;            // a chat-lobby line: nickname 13, text 128
constexpr float kChatWrapWidth = 185.0f;       // interface units, font 2 at size 0.85

// A text wrapped into at most two display lines, with their widths.
struct ChatWrap {
    char Line1[kChatTextBytes] = {};
    char Line2[kChatTextBytes] = {};
    float Line1Width = 0.0f;
    float Line2Width = 0.0f;
    bool IsOneEntry() const { return Line1Width <= kChatWrapWidth && Line2Width == 0.0f; }
};

// Wraps a text of at most 127 characters at the last space before 185 units (or before the
// character that crossed it); the second line is never wrapped again.
ChatWrap WrapChatText(const char* text);
// Pushes a wrapped text into a 16-line history under one nickname.
void PushChatLines(char lines[kChatHistoryLines][kChatTextBytes], char names[kChatHistoryLines][kChatNameBytes],
                   const char* nickname, const ChatWrap& wrap);

struct ChatMemberEntry {
    CSteamID SteamId;
    char Nickname[kChatNameBytes] = {};
    int32_t Pic = 0;
};

class CSteamLobby {
public:
    CSteamLobby();
    CSteamLobby(const CSteamLobby&) = delete;
    CSteamLobby& operator=(const CSteamLobby&) = delete;

    void ResetLobby();                         // clears the race-lobby part only
    void FindChatLobbies();
    void CreateChatLobby();
    void JoinLobby(CSteamID lobby);
    void SendGlobalChatInput();                // ChatInput under PlayerNickname, then cleared
    void SendRaceLobbyChatInput();             // RaceLobbyChatInput as lobby message 15, then cleared
    void FindCompetitionLobbies();             // the list of lobbies of type "competition"
    void SetLobbyStatus(int32_t status);       // the owner only: "lobby_status"
    void SetRaceTime(int32_t seconds);         // the owner only: "race_time"
    void SetMemberStatus(int32_t status);      // own member data "status" and own slot
    void SendGlobalChatText(const char* text); // "new player" when the nickname is empty
    void LeaveChatLobby();
    void LeaveRaceLobby();
    // One peer packet to steamId, unreliable without delay on channel 0; whether it left is not
    // reported: a lost car frame is replaced by the next one.
    void SendPacket(uint64_t steamId, const void* data, uint32_t length);

    void OnLobbyMatchList(LobbyMatchList_t* answer);
    void OnLobbyCreated(LobbyCreated_t* created);
    void OnLobbyDataUpdate(LobbyDataUpdate_t* update);
    void OnLobbyEntered(LobbyEnter_t* entered);
    void OnLobbyChatUpdate(LobbyChatUpdate_t* update);
    void OnLobbyChatMsg(LobbyChatMsg_t* message);
    void OnP2PSessionRequest(P2PSessionRequest_t* request);
    void OnGameLobbyJoinRequested(GameLobbyJoinRequested_t* request);
    // The chat lobby's member list, from both refresh callbacks.
    void RefreshChatLobby(CSteamID lobby);

    int32_t LobbyStatus = 0;                   // 0 waiting in the lobby, 1 race running
    CSteamID RaceLobbyId;
    CSteamID InvitedLobbyId;                   // the lobby to join; nil for none
    CSteamID LobbyOwnerId;
    LobbyMember Members[kLobbyMemberSlots];
    int32_t MemberCount = 0;
    char LobbyName[kLobbyNameBytes] = {};
    int32_t Track = 0;
    int32_t Condition = 0;                     // light preset 0 to 4
    int32_t Collisions = 0;
    int32_t SessionSeconds = kDefaultSessionSeconds;
    int32_t RaceTime = 0;                      // seconds already raced
    float TimeLeft = 0.0f;
    LobbyListEntry LobbyList[kLobbyListCapacity];
    int32_t LobbyListCount = 0;
    uint8_t RaceLobbyMessage[kRaceLobbyMessageBytes] = {};
    char RaceLobbyChatLines[kChatHistoryLines][kChatTextBytes] = {};
    char RaceLobbyChatNames[kChatHistoryLines][kChatNameBytes] = {};
    char RaceLobbyChatInput[kChatTextBytes] = {};
    uint8_t SearchingChatLobby = 0;            // the pending search is the chat-lobby search
    uint8_t SearchingCompetitions = 0;         // the pending search is the competitions search
    CSteamID ChatLobbyId;
    ChatMemberEntry ChatMembers[kChatLobbyMemberLimit];
    int32_t ChatLobbyMemberCount = 0;
    char ChatLines[kChatHistoryLines][kChatTextBytes] = {};
    char ChatNames[kChatHistoryLines][kChatNameBytes] = {};
    char ChatInput[kChatTextBytes] = {};

    CCallback<CSteamLobby, LobbyMatchList_t> LobbyMatchListCallback{this, &CSteamLobby::OnLobbyMatchList};
    CCallback<CSteamLobby, LobbyCreated_t> LobbyCreatedCallback{this, &CSteamLobby::OnLobbyCreated};
    CCallback<CSteamLobby, LobbyDataUpdate_t> LobbyDataUpdateCallback{this, &CSteamLobby::OnLobbyDataUpdate};
    CCallback<CSteamLobby, LobbyEnter_t> LobbyEnterCallback{this, &CSteamLobby::OnLobbyEntered};
    CCallback<CSteamLobby, LobbyChatUpdate_t> LobbyChatUpdateCallback{this, &CSteamLobby::OnLobbyChatUpdate};
    CCallback<CSteamLobby, LobbyChatMsg_t> LobbyChatMsgCallback{this, &CSteamLobby::OnLobbyChatMsg};
    CCallback<CSteamLobby, P2PSessionRequest_t> P2PSessionRequestCallback{this, &CSteamLobby::OnP2PSessionRequest};
    CCallback<CSteamLobby, GameLobbyJoinRequested_t> GameLobbyJoinRequestedCallback{
        this, &CSteamLobby::OnGameLobbyJoinRequested};
};
