// The online platform as the game calls it: initialisation, the signed-in user, statistics and
// leaderboards, with every answer delivered later on the main thread by SteamAPI_RunCallbacks,
// and the records of the lobby, peer and purchase events the game listens for.
// The platform itself is ours: a backend (steam_backend.h) does the work, locally by default.
#pragma once
#include <cstdint>

using SteamAPICall_t = uint64_t;        // 0: no call was started
using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using UGCHandle_t = uint64_t;
using AppId_t = uint32_t;

constexpr AppId_t kGameAppId = 480210;

enum EResult : int32_t {
    k_EResultOK = 1,
    k_EResultFail = 2,
    k_EResultNoConnection = 3,
    k_EResultInvalidParam = 8,
    k_EResultFileNotFound = 9,
};

// A user's or a lobby's id: the account number in the low 32 bits, then the instance (20 bits),
// the account type (4 bits) and the universe (8 bits). The nil id is all zero.
class alignas(8) CSteamID {
public:
    CSteamID() = default;
    explicit CSteamID(uint64_t id) : Id(id) {}
    uint64_t ConvertToUint64() const { return Id; }
    bool IsValid() const
    {
        return (Id >> 56) != 0 && ((Id >> 52) & 0xF) != 0 && (Id & 0xFFFFFFFFull) != 0;
    }
    bool operator==(const CSteamID&) const = default;

private:
    uint64_t Id = 0;
};
static_assert(sizeof(CSteamID) == 8);

// Answers, each with the number the game's bindings know it by. Every 64-bit field sits on an
// 8-byte boundary, so each record has the same size on every machine.
struct LeaderboardFindResult_t {
    static constexpr int kCallbackId = 1104;
    alignas(8) SteamLeaderboard_t Leaderboard;     // 0 when not found
    uint8_t Found;
};
static_assert(sizeof(LeaderboardFindResult_t) == 16);

struct LeaderboardScoresDownloaded_t {
    static constexpr int kCallbackId = 1105;
    alignas(8) SteamLeaderboard_t Leaderboard;
    alignas(8) SteamLeaderboardEntries_t Entries;  // read one by one, by index
    int32_t EntryCount;
};
static_assert(sizeof(LeaderboardScoresDownloaded_t) == 24);

struct LeaderboardScoreUploaded_t {
    static constexpr int kCallbackId = 1106;
    uint8_t Success;
    alignas(8) SteamLeaderboard_t Leaderboard;
    int32_t Score;
    uint8_t ScoreChanged;
    int32_t GlobalRankNew;
    int32_t GlobalRankPrevious;
};
static_assert(sizeof(LeaderboardScoreUploaded_t) == 32);

// One downloaded board entry.
struct LeaderboardEntry_t {
    CSteamID User;
    int32_t GlobalRank;
    int32_t Score;
    int32_t DetailCount;
    alignas(8) UGCHandle_t Ugc;                    // the file attached to the entry, 0 for none
};
static_assert(sizeof(LeaderboardEntry_t) == 32);

struct RemoteStorageFileShareResult_t {
    static constexpr int kCallbackId = 1307;
    int32_t Result;
    alignas(8) UGCHandle_t File;
    char FileName[260];
};
static_assert(sizeof(RemoteStorageFileShareResult_t) == 280);

struct RemoteStorageDownloadUGCResult_t {
    static constexpr int kCallbackId = 1317;
    int32_t Result;
    alignas(8) UGCHandle_t File;
    AppId_t AppId;
    int32_t SizeInBytes;
    char FileName[260];
    alignas(8) uint64_t Owner;
};
static_assert(sizeof(RemoteStorageDownloadUGCResult_t) == 296);

struct LeaderboardUGCSet_t {
    static constexpr int kCallbackId = 1111;
    int32_t Result;
    alignas(8) SteamLeaderboard_t Leaderboard;
};
static_assert(sizeof(LeaderboardUGCSet_t) == 16);

struct UserStatsReceived_t {
    static constexpr int kCallbackId = 1101;
    alignas(8) uint64_t GameId;
    int32_t Result;
    alignas(8) uint64_t UserId;
};
static_assert(sizeof(UserStatsReceived_t) == 24);

struct UserStatsStored_t {
    static constexpr int kCallbackId = 1102;
    alignas(8) uint64_t GameId;
    int32_t Result;
};
static_assert(sizeof(UserStatsStored_t) == 16);

// Lobby events.
struct LobbyMatchList_t {
    static constexpr int kCallbackId = 510;
    uint32_t LobbiesMatching;                      // fetched one by one, by index
};
static_assert(sizeof(LobbyMatchList_t) == 4);

struct LobbyCreated_t {
    static constexpr int kCallbackId = 513;
    int32_t Result;
    CSteamID Lobby;
};
static_assert(sizeof(LobbyCreated_t) == 16);

struct LobbyDataUpdate_t {
    static constexpr int kCallbackId = 505;
    CSteamID Lobby;
    CSteamID Member;                               // the lobby itself when its own data changed
    uint8_t Success;
};
static_assert(sizeof(LobbyDataUpdate_t) == 24);

struct LobbyEnter_t {
    static constexpr int kCallbackId = 504;
    CSteamID Lobby;
    uint32_t ChatPermissions;
    uint8_t Locked;
    uint32_t EnterResponse;                        // 1: entered
};
static_assert(sizeof(LobbyEnter_t) == 24);

struct LobbyChatUpdate_t {
    static constexpr int kCallbackId = 506;
    CSteamID Lobby;
    CSteamID UserChanged;
    CSteamID MakingChange;
    uint32_t StateChange;                          // entered, left, disconnected, kicked, banned
};
static_assert(sizeof(LobbyChatUpdate_t) == 32);

struct LobbyChatMsg_t {
    static constexpr int kCallbackId = 507;
    CSteamID Lobby;
    CSteamID Sender;
    uint8_t EntryType;
    uint32_t ChatId;                               // the entry's index for GetLobbyChatEntry
};
static_assert(sizeof(LobbyChatMsg_t) == 24);

struct P2PSessionRequest_t {
    static constexpr int kCallbackId = 1202;
    CSteamID Remote;
};
static_assert(sizeof(P2PSessionRequest_t) == 8);

struct GameLobbyJoinRequested_t {
    static constexpr int kCallbackId = 333;
    CSteamID Lobby;
    CSteamID Friend;                               // who sent the invitation
};
static_assert(sizeof(GameLobbyJoinRequested_t) == 16);

// The player's answer in the platform's purchase dialog.
struct MicroTxnAuthorizationResponse_t {
    static constexpr int kCallbackId = 152;
    AppId_t AppId;
    alignas(8) uint64_t OrderId;
    uint8_t Authorized;                            // 1 authorized, 0 declined
};
static_assert(sizeof(MicroTxnAuthorizationResponse_t) == 24);

// The platform's word about its server, for the player (our own record, with a number outside
// the others): 1 the server is lost, 2 it is back, 3 a chat line could not be sent.
struct PlatformServiceNotice_t {
    static constexpr int kCallbackId = 9801;
    int32_t Notice;
};
constexpr int32_t kServiceLost = 1;
constexpr int32_t kServiceBack = 2;
constexpr int32_t kServiceLineLost = 3;

// A binding that the pump delivers to. Callbacks receive every broadcast of their id; call
// results receive the one answer of the call they are pending on.
class CCallbackBase {
public:
    virtual ~CCallbackBase() = default;
    virtual void Run(const void* param, bool ioFailure, SteamAPICall_t call) = 0;
    virtual int ParamSize() const = 0;
    int CallbackId() const { return Id; }
    bool IsRegistered() const { return Registered; }

protected:
    friend void SteamAPI_RegisterCallback(CCallbackBase*, int);
    friend void SteamAPI_UnregisterCallback(CCallbackBase*);
    int Id = 0;
    bool Registered = false;
};

bool SteamAPI_Init();                       // false when the platform cannot be used
void SteamAPI_Shutdown();
void SteamAPI_RunCallbacks();               // main thread: every waiting answer is handled here
void SteamAPI_RegisterCallback(CCallbackBase* binding, int callbackId);
void SteamAPI_UnregisterCallback(CCallbackBase* binding);
void SteamAPI_RegisterCallResult(CCallbackBase* binding, SteamAPICall_t call);
void SteamAPI_UnregisterCallResult(CCallbackBase* binding, SteamAPICall_t call);

template <class Owner, class Param>
class CCallback : public CCallbackBase {
public:
    using Handler = void (Owner::*)(Param*);
    CCallback(Owner* owner, Handler handler) : OwnerObject(owner), Function(handler)
    {
        SteamAPI_RegisterCallback(this, Param::kCallbackId);
    }
    ~CCallback() override
    {
        if (Registered)
            SteamAPI_UnregisterCallback(this);
    }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;
    void Run(const void* param, bool, SteamAPICall_t) override
    {
        Param copy = *static_cast<const Param*>(param);
        (OwnerObject->*Function)(&copy);
    }
    int ParamSize() const override { return sizeof(Param); }

private:
    Owner* OwnerObject;
    Handler Function;
};

template <class Owner, class Param>
class CCallResult : public CCallbackBase {
public:
    using Handler = void (Owner::*)(Param*, bool);
    CCallResult() { Id = Param::kCallbackId; }
    ~CCallResult() override { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;

    // Binds a new call; a call still pending is dropped and its answer never arrives.
    void Set(SteamAPICall_t call, Owner* owner, Handler handler)
    {
        Cancel();
        OwnerObject = owner;
        Function = handler;
        PendingCall = call;
        if (call != 0)
            SteamAPI_RegisterCallResult(this, call);
    }
    void Cancel()
    {
        if (PendingCall != 0)
            SteamAPI_UnregisterCallResult(this, PendingCall);
        PendingCall = 0;
    }
    bool IsActive() const { return PendingCall != 0; }
    SteamAPICall_t Pending() const { return PendingCall; }

    void Run(const void* param, bool ioFailure, SteamAPICall_t call) override
    {
        if (call != PendingCall || !OwnerObject)
            return;
        // Cleared first, so the handler may start the next call on this same binding.
        PendingCall = 0;
        Param copy = *static_cast<const Param*>(param);
        (OwnerObject->*Function)(&copy, ioFailure);
    }
    int ParamSize() const override { return sizeof(Param); }

private:
    Owner* OwnerObject = nullptr;
    Handler Function = nullptr;
    SteamAPICall_t PendingCall = 0;
};

// How a peer packet travels. The game sends its car frames unreliably without delay: nothing
// is queued or resent.
enum EP2PSend : int32_t {
    k_EP2PSendUnreliable = 0,
    k_EP2PSendUnreliableNoDelay = 1,
    k_EP2PSendReliable = 2,
    k_EP2PSendReliableWithBuffering = 3,
};

// The interfaces the game asks for by name.
class ISteamUser {
public:
    uint64_t GetSteamID();
    bool BLoggedOn();
};

class ISteamFriends {
public:
    const char* GetPersonaName();
    // There is no overlay here: the call shows nothing; with KESTRAVIN_TRACE set it writes the
    // line "overlay <dialog> <id>" to stderr for the tests.
    void ActivateGameOverlayToUser(const char* dialog, CSteamID user);
    // The players of one service are each other's friends: every other connected player is
    // invited, and their game gets GameLobbyJoinRequested_t.
    void ActivateGameOverlayInviteDialog(CSteamID lobby);
    // The persona name of a user: the player's own for the player's id, a player of the service
    // by its name, else "". Valid until the next call.
    const char* GetFriendPersonaName(CSteamID user);
};

enum ELobbyType : int32_t {
    k_ELobbyTypePrivate = 0,
    k_ELobbyTypeFriendsOnly = 1,
    k_ELobbyTypePublic = 2,
    k_ELobbyTypeInvisible = 3,
};

enum ELobbyComparison : int32_t {
    k_ELobbyComparisonEqual = 0,
};

enum EChatEntryType : int32_t {
    k_EChatEntryTypeInvalid = 0,
    k_EChatEntryTypeChatMsg = 1,
};

// Lobbies with data and chat. Results arrive through the pump, as broadcasts to every binding: a list as LobbyMatchList_t, a
// creation as LobbyCreated_t and then LobbyEnter_t, a join as LobbyEnter_t; every member (the
// one who made it too) sees data changes as LobbyDataUpdate_t and chat entries as LobbyChatMsg_t.
class ISteamMatchmaking {
public:
    // Filters the next list request only: lobbies whose data key equals value.
    void AddRequestLobbyListStringFilter(const char* key, const char* value, ELobbyComparison comparison);
    SteamAPICall_t RequestLobbyList();
    CSteamID GetLobbyByIndex(int index);                 // nil outside the last list
    SteamAPICall_t CreateLobby(ELobbyType type, int maxMembers);
    SteamAPICall_t JoinLobby(CSteamID lobby);
    void LeaveLobby(CSteamID lobby);
    int GetNumLobbyMembers(CSteamID lobby);
    CSteamID GetLobbyMemberByIndex(CSteamID lobby, int index);
    int GetLobbyMemberLimit(CSteamID lobby);
    CSteamID GetLobbyOwner(CSteamID lobby);
    bool SetLobbyData(CSteamID lobby, const char* key, const char* value);
    const char* GetLobbyData(CSteamID lobby, const char* key);   // "" when unset; valid until the next call
    void SetLobbyMemberData(CSteamID lobby, const char* key, const char* value);
    const char* GetLobbyMemberData(CSteamID lobby, CSteamID user, const char* key);
    bool SendLobbyChatMsg(CSteamID lobby, const void* data, int size);
    // Copies entry chatId into data (at most capacity bytes) and returns its whole size; 0 for
    // an entry that is not (or no longer) held.
    int GetLobbyChatEntry(CSteamID lobby, int chatId, CSteamID* user, void* data, int capacity,
                          EChatEntryType* type);
};

class ISteamUtils {
public:
    AppId_t GetAppID();
};

// Which entries of a board a download asks for. Around the player, the range is relative to the
// player's own rank (-14..15: 14 above, the player, 15 below), and a player without an entry
// gets none; global ranks count from 1; friends gives every friend's entry whatever the range.
enum ELeaderboardDataRequest : int32_t {
    k_ELeaderboardDataRequestGlobal = 0,
    k_ELeaderboardDataRequestGlobalAroundUser = 1,
    k_ELeaderboardDataRequestFriends = 2,
};

enum ELeaderboardUploadScoreMethod : int32_t {
    k_ELeaderboardUploadScoreMethodKeepBest = 1,      // a lower score leaves the entry as it was
    k_ELeaderboardUploadScoreMethodForceUpdate = 2,   // the entry takes the score, higher or lower
};

enum EUGCReadAction : int32_t {
    k_EUGCRead_ContinueReadingUntilFinished = 0,
    k_EUGCRead_ContinueReading = 1,
    k_EUGCRead_Close = 2,
};

constexpr int kMaxLeaderboardDetails = 64;

class ISteamUserStats {
public:
    bool RequestCurrentStats();              // answered by UserStatsReceived_t
    bool GetStat(const char* name, int32_t* value);
    bool GetStat(const char* name, float* value);
    bool SetStat(const char* name, int32_t value);
    bool SetStat(const char* name, float value);
    bool UpdateAvgRateStat(const char* name, float countThisSession, double sessionLength);
    bool StoreStats();                       // answered by UserStatsStored_t
    SteamAPICall_t FindLeaderboard(const char* name);   // answered by LeaderboardFindResult_t
    // Answered by LeaderboardScoresDownloaded_t, whose entries handle serves until the next
    // download's answer.
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, ELeaderboardDataRequest request,
                                              int rangeStart, int rangeEnd);
    // Entry index of a downloaded set, with at most detailCapacity of its detail values; false
    // for a set no longer held or an index outside it.
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index, LeaderboardEntry_t* entry,
                                       int32_t* details, int detailCapacity);
    // The signed-in player's entry; answered by LeaderboardScoreUploaded_t.
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, ELeaderboardUploadScoreMethod method,
                                          int32_t score, const int32_t* details, int detailCount);
    // Attaches a shared file to the player's entry; answered by LeaderboardUGCSet_t.
    SteamAPICall_t AttachLeaderboardUGC(SteamLeaderboard_t board, UGCHandle_t file);
};

// The player's cloud files. A share takes a snapshot of the file under a new handle, so a file
// written again later leaves every earlier share as it was. Transfers run off the main thread;
// their answers come through the callback run like any other.
class ISteamRemoteStorage {
public:
    // Takes a copy of the bytes and writes them in the background; false when the write cannot
    // be taken on (not running, no name, more than kMaxCloudFileBytes).
    bool FileWrite(const char* name, const void* data, int32_t size);
    SteamAPICall_t FileShare(const char* name);             // answered by RemoteStorageFileShareResult_t
    // Fetches a shared file; answered by RemoteStorageDownloadUGCResult_t. Its bytes are then
    // held for UGCRead.
    SteamAPICall_t UGCDownload(UGCHandle_t file, uint32_t priority);
    // Copies at most size bytes of a downloaded file from offset; the count copied, 0 for a
    // file not downloaded. The bytes are let go after a read with Close, or after the read that
    // reaches the end with ContinueReadingUntilFinished; ContinueReading keeps them.
    int32_t UGCRead(UGCHandle_t file, void* data, int32_t size, uint32_t offset, EUGCReadAction action);
};

// Packets between players. No session has to be accepted: the first packet from a new peer
// raises P2PSessionRequest_t once, and the packet arrives whatever the listener does. Sends run
// on any thread; the race step reads on the worker thread.
class ISteamNetworking {
public:
    bool SendP2PPacket(CSteamID remote, const void* data, uint32_t size, EP2PSend sendType, int channel = 0);
    // The size of the next packet waiting on channel; false when none waits.
    bool IsP2PPacketAvailable(uint32_t* size, int channel = 0);
    // Takes the next packet of channel. A packet larger than capacity is taken and its first
    // capacity bytes kept, with *size its whole length, so the caller sees it did not fit.
    bool ReadP2PPacket(void* destination, uint32_t capacity, uint32_t* size, CSteamID* remote, int channel = 0);
    // Drops every packet from remote still waiting; its next packet announces a new session.
    bool CloseP2PSessionWithUser(CSteamID remote);
};

// Null before SteamAPI_Init and after SteamAPI_Shutdown.
ISteamUser* SteamUser();
ISteamFriends* SteamFriends();
ISteamUtils* SteamUtils();
ISteamUserStats* SteamUserStats();
ISteamRemoteStorage* SteamRemoteStorage();
ISteamNetworking* SteamNetworking();
ISteamMatchmaking* SteamMatchmaking();
