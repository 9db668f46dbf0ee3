// The online platform as the game calls it: initialisation, the signed-in user, statistics and
// leaderboards, with every answer delivered later on the main thread by SteamAPI_RunCallbacks.
// The platform itself is ours: a backend (steam_backend.h) does the work, locally by default.
#pragma once
#include <cstdint>

using SteamAPICall_t = uint64_t;        // 0: no call was started
using SteamLeaderboard_t = uint64_t;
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

// Answers, each with the number the game's bindings know it by.
struct LeaderboardFindResult_t {
    static constexpr int kCallbackId = 1104;
    SteamLeaderboard_t Leaderboard;     // 0 when not found
    uint8_t Found;
};

struct UserStatsReceived_t {
    static constexpr int kCallbackId = 1101;
    uint64_t GameId;
    int32_t Result;
    uint64_t UserId;
};

struct UserStatsStored_t {
    static constexpr int kCallbackId = 1102;
    uint64_t GameId;
    int32_t Result;
};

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

// The interfaces the game asks for by name.
class ISteamUser {
public:
    uint64_t GetSteamID();
    bool BLoggedOn();
};

class ISteamFriends {
public:
    const char* GetPersonaName();
};

class ISteamUtils {
public:
    AppId_t GetAppID();
};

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
};

// Null before SteamAPI_Init and after SteamAPI_Shutdown.
ISteamUser* SteamUser();
ISteamFriends* SteamFriends();
ISteamUtils* SteamUtils();
ISteamUserStats* SteamUserStats();
