// The game's one view of the platform's lobbies: the global chat lobby that every running game
// joins, at most one race lobby of an online competition with its five member slots, the last
// competition search, both chat histories and the lobby to join that came from the command
// line or an accepted invitation. One object exists, SteamLobby.
#pragma once
#include <cstdint>
#include <mutex>

#include "career/car_record.h"
#include "career/profile_file.h"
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
constexpr int32_t kLongestSessionSeconds = 1800;
constexpr int kLobbyTrackCount = 15;
constexpr int kLobbyConditionCount = 5;

// Race-lobby message kinds (byte 0) and their sizes.
constexpr uint8_t kCarRecordMessageKind = 14;
constexpr uint8_t kRaceLobbyTextMessageKind = 15;
constexpr int kCarRecordMessageBytes = 1 + static_cast<int>(sizeof(CarRecord));   // 3,609
constexpr int kRaceLobbyTextMessageBytes = 1 + kChatNameBytes + kChatTextBytes;   // 142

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
    void SendGlobalChatText(const char* text); // "new player" when the nickname is empty
    void LeaveChatLobby();
    void LeaveRaceLobby();

    // The race lobby of an online competition.
    void CreateRaceLobby();                    // from LobbyName and the session's settings
    void FindCompetitionLobbies();
    void SetLobbyStatus(int32_t status);       // owner only
    void SetRaceTime(int32_t seconds);         // owner only
    void SetMemberStatus(int32_t status);
    void SendRaceLobbyChatInput();             // RaceLobbyChatInput under PlayerNickname, then cleared
    void SendRaceLobbyChatText(const char* text);
    void SendCarInfo();                        // the current garage car, kind 14
    void SendRacerList();                      // every member whose car arrived, kind 16
    void InviteFriends();                      // every other player of the service
    // Closes the peer session with every racer other than the player.
    void CloseRacerP2PSessions();
    // The race-lobby refresh of both update callbacks; dataUpdate also sets the session time.
    void RefreshRaceLobby(CSteamID lobby, bool dataUpdate);
    // The slot of the local player among the first MemberCount, -1 when none.
    int LocalMemberSlot();
    void EnterRaceLobby(CSteamID lobby);
    void ReceiveRaceLobbyMessage(LobbyChatMsg_t* message);
    void TakeCarRecord(LobbyMember& member);
    void TakeRaceLobbyText(CSteamID sender);
    void TraceLobbyCounts();                   // "lobby <members> <cars received>" when either changed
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
    CSteamID ChatLobbyId;
    ChatMemberEntry ChatMembers[kChatLobbyMemberLimit];
    int32_t ChatLobbyMemberCount = 0;
    char ChatLines[kChatHistoryLines][kChatTextBytes] = {};
    char ChatNames[kChatHistoryLines][kChatNameBytes] = {};
    char ChatInput[kChatTextBytes] = {};
    uint8_t CreationPending = 0;               // a race lobby asked for and not yet answered
    int32_t TracedMembers = -1;
    int32_t TracedCars = -1;

    // Members and MemberCount: the main thread's handlers write them while the worker's race
    // step reads them.
    std::recursive_mutex MembersLock;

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
