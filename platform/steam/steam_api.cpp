#include "platform/steam/steam_api.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/debug_output.h"
#include "platform/steam/steam_backend.h"

namespace {

struct QueuedAnswer {
    int CallbackId;
    SteamAPICall_t Call;          // 0 for a broadcast
    bool IoFailure;
    std::vector<unsigned char> Bytes;
};

// A cloud-file step for the transfer thread. Steps run one at a time in the order they were
// asked for, so a share sees the write asked before it.
struct TransferJob {
    enum Kind { Write, Share, Download } Type = Write;
    SteamAPICall_t Call = 0;
    std::string Name;
    std::vector<unsigned char> Bytes;
    UGCHandle_t File = 0;
};

// The thread that moves cloud files, so a ghost of a megabyte and a half never holds up a frame.
// It calls the backend without the platform's lock and hands its answers to the pump.
struct TransferQueue {
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<TransferJob> Jobs;
    bool Stopping = false;
    std::thread Thread;
    // A program that ends without shutting the platform down still ends its transfer thread.
    ~TransferQueue()
    {
        {
            std::lock_guard guard(Lock);
            Stopping = true;
        }
        Wake.notify_all();
        if (Thread.joinable())
            Thread.join();
    }
};

struct PlatformState {
    std::recursive_mutex Lock;
    std::unique_ptr<SteamBackend> Backend;
    bool Running = false;
    uint64_t UserId = 0;
    std::string PersonaName;
    StoredStats Stats;
    SteamAPICall_t LastCall = 0;
    std::multimap<int, CCallbackBase*> Callbacks;
    std::map<SteamAPICall_t, CCallbackBase*> CallResults;
    std::deque<QueuedAnswer> Answers;
    std::map<int, std::deque<PeerPacket>> Inbox;   // by channel, taken from the backend one by one
    std::set<uint64_t> KnownPeers;
    std::vector<uint64_t> LobbyList;
    std::vector<std::pair<std::string, std::string>> ListFilters;
    std::map<uint32_t, LobbyEvent> ChatEntries;    // the latest entries by chat id
    uint32_t LastChatId = 0;
    std::string TextAnswer;
    std::set<SteamLeaderboard_t> Boards;                              // every board found this run
    std::map<SteamLeaderboardEntries_t, std::vector<BoardEntry>> EntrySets;
    SteamLeaderboardEntries_t LastEntrySet = 0;
    std::map<UGCHandle_t, std::vector<unsigned char>> Downloads;     // finished downloads, until read
    TransferQueue Transfers;
};

constexpr size_t kHeldChatEntries = 256;

PlatformState& State()
{
    static PlatformState state;
    return state;
}

ISteamUser UserInterface;
ISteamFriends FriendsInterface;
ISteamUtils UtilsInterface;
ISteamUserStats UserStatsInterface;
ISteamNetworking NetworkingInterface;
ISteamMatchmaking MatchmakingInterface;
ISteamRemoteStorage RemoteStorageInterface;

template <class Param>
void QueueAnswer(const Param& param, SteamAPICall_t call = 0, bool ioFailure = false)
{
    QueuedAnswer answer{Param::kCallbackId, call, ioFailure, std::vector<unsigned char>(sizeof(Param))};
    std::memcpy(answer.Bytes.data(), &param, sizeof(Param));
    std::lock_guard guard(State().Lock);
    State().Answers.push_back(std::move(answer));
}

SteamAPICall_t NextCall()
{
    std::lock_guard guard(State().Lock);
    return ++State().LastCall;
}

// An entry set serves until the answer of a later download is handed out: the handler of each
// download reads its own set, whichever board it is for.
void DropEntrySetsBefore(const QueuedAnswer& answer)
{
    if (answer.CallbackId != LeaderboardScoresDownloaded_t::kCallbackId ||
        answer.Bytes.size() != sizeof(LeaderboardScoresDownloaded_t))
        return;
    LeaderboardScoresDownloaded_t downloaded;
    std::memcpy(&downloaded, answer.Bytes.data(), sizeof downloaded);
    std::lock_guard guard(State().Lock);
    auto& sets = State().EntrySets;
    sets.erase(sets.begin(), sets.lower_bound(downloaded.Entries));
}

void Deliver(const QueuedAnswer& answer)
{
    PlatformState& state = State();
    DropEntrySetsBefore(answer);
    if (answer.Call != 0) {
        CCallbackBase* binding = nullptr;
        {
            std::lock_guard guard(state.Lock);
            auto found = state.CallResults.find(answer.Call);
            if (found == state.CallResults.end() || found->second->CallbackId() != answer.CallbackId)
                return;
            binding = found->second;
            state.CallResults.erase(found);
        }
        binding->Run(answer.Bytes.data(), answer.IoFailure, answer.Call);
        return;
    }
    // A handler may register or drop bindings while we deliver, so walk a copy and skip any
    // binding that has gone since.
    std::vector<CCallbackBase*> listeners;
    {
        std::lock_guard guard(state.Lock);
        auto range = state.Callbacks.equal_range(answer.CallbackId);
        for (auto it = range.first; it != range.second; ++it)
            listeners.push_back(it->second);
    }
    for (CCallbackBase* binding : listeners) {
        bool stillThere = false;
        {
            std::lock_guard guard(state.Lock);
            auto range = state.Callbacks.equal_range(answer.CallbackId);
            stillThere = std::any_of(range.first, range.second, [&](auto& entry) { return entry.second == binding; });
        }
        if (stillThere)
            binding->Run(answer.Bytes.data(), false, 0);
    }
}

bool IsRunning()
{
    return State().Running;
}

// The local backend (and a test's) is called one call at a time under the platform's lock, as
// ever; a backend that keeps its own calls apart is called without it, so that no game thread
// waits behind another's call.
class BackendGuard {
public:
    BackendGuard() : Guard(State().Lock, std::defer_lock)
    {
        if (!State().Backend || !State().Backend->SerialisesItself())
            Guard.lock();
    }

private:
    std::unique_lock<std::recursive_mutex> Guard;
};

// A request of the game: its job asks the backend and queues the answer. The local backend runs
// it at once, a backend on a server on a thread of its own.
void RunRequest(std::function<void(SteamBackend&)> job)
{
    SteamBackend* backend = State().Backend.get();
    if (!IsRunning() || !backend)
        return;
    backend->Submit([backend, job = std::move(job)] {
        BackendGuard guard;
        job(*backend);
    });
}

bool IsKnownBoard(SteamLeaderboard_t board)
{
    std::lock_guard guard(State().Lock);
    return State().Running && board != 0 && State().Boards.count(board) != 0;
}

// Runs one transfer step on the backend, off the main thread, and queues its answer.
void RunTransfer(SteamBackend& backend, uint64_t user, TransferJob& job)
{
    switch (job.Type) {
    case TransferJob::Write:
        if (!backend.WriteCloudFile(user, job.Name, job.Bytes))
            std::fprintf(stderr, "platform: the cloud file %s could not be written\n", job.Name.c_str());
        break;
    case TransferJob::Share: {
        RemoteStorageFileShareResult_t shared{};
        shared.File = backend.ShareCloudFile(user, job.Name);
        shared.Result = shared.File != 0 ? k_EResultOK : k_EResultFileNotFound;
        std::snprintf(shared.FileName, sizeof shared.FileName, "%s", job.Name.c_str());
        QueueAnswer(shared, job.Call);
        break;
    }
    case TransferJob::Download: {
        RemoteStorageDownloadUGCResult_t downloaded{};
        downloaded.File = job.File;
        downloaded.AppId = kGameAppId;
        std::vector<unsigned char> bytes;
        uint64_t owner = 0;
        if (backend.ReadSharedFile(job.File, &bytes, &owner) && bytes.size() <= kMaxCloudFileBytes) {
            downloaded.Result = k_EResultOK;
            downloaded.SizeInBytes = static_cast<int32_t>(bytes.size());
            downloaded.Owner = owner;
            std::lock_guard guard(State().Lock);
            State().Downloads[job.File] = std::move(bytes);
        } else {
            downloaded.Result = k_EResultFileNotFound;
        }
        QueueAnswer(downloaded, job.Call);
        break;
    }
    }
}

void TransferLoop(SteamBackend* backend, uint64_t user)
{
    TransferQueue& queue = State().Transfers;
    for (;;) {
        TransferJob job;
        {
            std::unique_lock lock(queue.Lock);
            queue.Wake.wait(lock, [&] { return queue.Stopping || !queue.Jobs.empty(); });
            if (queue.Stopping)
                return;
            job = std::move(queue.Jobs.front());
            queue.Jobs.pop_front();
        }
        RunTransfer(*backend, user, job);
    }
}

void StartTransfers(SteamBackend* backend, uint64_t user)
{
    TransferQueue& queue = State().Transfers;
    queue.Stopping = false;
    queue.Jobs.clear();
    queue.Thread = std::thread(TransferLoop, backend, user);
}

// Waits for the step under way, if any; the steps not begun are dropped unanswered.
void StopTransfers()
{
    TransferQueue& queue = State().Transfers;
    {
        std::lock_guard lock(queue.Lock);
        queue.Stopping = true;
        queue.Jobs.clear();
    }
    queue.Wake.notify_all();
    if (queue.Thread.joinable())
        queue.Thread.join();
}

SteamAPICall_t AskTransfer(TransferJob job)
{
    if (!IsRunning())
        return 0;
    job.Call = NextCall();
    const SteamAPICall_t call = job.Call;
    TransferQueue& queue = State().Transfers;
    {
        std::lock_guard lock(queue.Lock);
        queue.Jobs.push_back(std::move(job));
    }
    queue.Wake.notify_one();
    return call;
}

bool IsCloudFileName(const char* name)
{
    return name && *name && std::strlen(name) < sizeof(RemoteStorageFileShareResult_t::FileName);
}

// The next packet of channel, fetched from the backend when none is held; null when none
// waits. The first packet of a new peer announces its session. Called with the lock held.
PeerPacket* NextPeerPacket(int channel)
{
    PlatformState& state = State();
    if (!state.Running || channel < 0)
        return nullptr;
    std::deque<PeerPacket>& inbox = state.Inbox[channel];
    if (inbox.empty()) {
        PeerPacket packet;
        if (!state.Backend->ReceivePeerPacket(channel, &packet))
            return nullptr;
        if (state.KnownPeers.insert(packet.Sender).second)
            QueueAnswer(P2PSessionRequest_t{CSteamID(packet.Sender)});
        inbox.push_back(std::move(packet));
    }
    return &inbox.front();
}

// Hands the backend's lobby events to the pump as answers.
void DrainLobbyEvents()
{
    PlatformState& state = State();
    std::lock_guard guard(state.Lock);
    LobbyEvent event;
    while (state.Backend->TakeLobbyEvent(&event)) {
        switch (event.Type) {
        case LobbyEvent::ChatEntry: {
            const uint32_t id = ++state.LastChatId;
            QueueAnswer(LobbyChatMsg_t{CSteamID(event.Lobby), CSteamID(event.Member), k_EChatEntryTypeChatMsg, id});
            state.ChatEntries[id] = std::move(event);
            while (state.ChatEntries.size() > kHeldChatEntries)
                state.ChatEntries.erase(state.ChatEntries.begin());
            break;
        }
        case LobbyEvent::DataChanged:
            QueueAnswer(LobbyDataUpdate_t{CSteamID(event.Lobby), CSteamID(event.Member), 1});
            break;
        case LobbyEvent::MemberChanged:
            QueueAnswer(LobbyChatUpdate_t{CSteamID(event.Lobby), CSteamID(event.Member), CSteamID(event.Member),
                                          event.StateChange});
            break;
        case LobbyEvent::Invitation:
            QueueAnswer(GameLobbyJoinRequested_t{CSteamID(event.Lobby), CSteamID(event.Member)});
            break;
        }
    }
    for (ServiceNotice notice; (notice = state.Backend->TakeServiceNotice()) != ServiceNotice::None;)
        QueueAnswer(PlatformServiceNotice_t{static_cast<int32_t>(notice)});
}

} // namespace

void SetSteamBackend(std::unique_ptr<SteamBackend> backend)
{
    std::lock_guard guard(State().Lock);
    State().Backend = std::move(backend);
}

bool SteamAPI_Init()
{
    PlatformState& state = State();
    std::lock_guard guard(state.Lock);
    if (state.Running)
        return true;
    if (!state.Backend)
        state.Backend = MakeLocalSteamBackend();
    if (!state.Backend->Open())
        return false;
    state.UserId = state.Backend->UserId();
    state.PersonaName = state.Backend->PersonaName();
    state.Stats = {};
    state.Answers.clear();
    state.Running = true;
    StartTransfers(state.Backend.get(), state.UserId);
    return true;
}

void SteamAPI_Shutdown()
{
    PlatformState& state = State();
    {
        std::lock_guard guard(state.Lock);
        if (!state.Running)
            return;
        state.Running = false;
    }
    // Without the lock: the transfer under way and the backend's own thread queue their answers
    // before they end.
    StopTransfers();
    {
        BackendGuard guard;
        state.Backend->Close();
    }
    std::lock_guard guard(state.Lock);
    state.Answers.clear();
    state.Inbox.clear();
    state.KnownPeers.clear();
    state.Boards.clear();
    state.EntrySets.clear();
    state.Downloads.clear();
}

void SteamAPI_RunCallbacks()
{
    // Answers queued by the handlers themselves wait for the next run.
    std::deque<QueuedAnswer> answers;
    {
        std::lock_guard guard(State().Lock);
        if (!State().Running)
            return;
    }
    DrainLobbyEvents();
    {
        std::lock_guard guard(State().Lock);
        answers.swap(State().Answers);
    }
    for (const QueuedAnswer& answer : answers)
        Deliver(answer);
}

void SteamAPI_RegisterCallback(CCallbackBase* binding, int callbackId)
{
    std::lock_guard guard(State().Lock);
    binding->Id = callbackId;
    binding->Registered = true;
    State().Callbacks.emplace(callbackId, binding);
}

void SteamAPI_UnregisterCallback(CCallbackBase* binding)
{
    std::lock_guard guard(State().Lock);
    auto& callbacks = State().Callbacks;
    for (auto it = callbacks.begin(); it != callbacks.end();) {
        if (it->second == binding)
            it = callbacks.erase(it);
        else
            ++it;
    }
    binding->Registered = false;
}

void SteamAPI_RegisterCallResult(CCallbackBase* binding, SteamAPICall_t call)
{
    std::lock_guard guard(State().Lock);
    State().CallResults[call] = binding;
}

void SteamAPI_UnregisterCallResult(CCallbackBase* binding, SteamAPICall_t call)
{
    std::lock_guard guard(State().Lock);
    auto found = State().CallResults.find(call);
    if (found != State().CallResults.end() && found->second == binding)
        State().CallResults.erase(found);
}

ISteamUser* SteamUser() { return IsRunning() ? &UserInterface : nullptr; }
ISteamFriends* SteamFriends() { return IsRunning() ? &FriendsInterface : nullptr; }
ISteamUtils* SteamUtils() { return IsRunning() ? &UtilsInterface : nullptr; }
ISteamUserStats* SteamUserStats() { return IsRunning() ? &UserStatsInterface : nullptr; }
ISteamRemoteStorage* SteamRemoteStorage() { return IsRunning() ? &RemoteStorageInterface : nullptr; }
ISteamNetworking* SteamNetworking() { return IsRunning() ? &NetworkingInterface : nullptr; }
ISteamMatchmaking* SteamMatchmaking() { return IsRunning() ? &MatchmakingInterface : nullptr; }

uint64_t ISteamUser::GetSteamID() { return State().UserId; }
bool ISteamUser::BLoggedOn() { return IsRunning(); }
const char* ISteamFriends::GetPersonaName() { return State().PersonaName.c_str(); }
AppId_t ISteamUtils::GetAppID() { return kGameAppId; }
void ISteamFriends::ActivateGameOverlayToUser(const char* dialog, CSteamID user)
{
    if (!std::getenv("KESTRAVIN_TRACE"))
        return;
    char line[128];
    const int length = std::snprintf(line, sizeof line, "overlay %.40s %llu\n", dialog ? dialog : "",
                                     static_cast<unsigned long long>(user.ConvertToUint64()));
    if (length > 0)
        PlatformDebugOutput(line);
}

void ISteamFriends::ActivateGameOverlayInviteDialog(CSteamID lobby)
{
    BackendGuard guard;
    if (State().Running)
        State().Backend->InviteEveryone(lobby.ConvertToUint64());
}

const char* ISteamFriends::GetFriendPersonaName(CSteamID user)
{
    const uint64_t id = user.ConvertToUint64();
    std::string name;
    {
        BackendGuard guard;
        name = !State().Running ? "" : id == State().UserId ? State().PersonaName : State().Backend->PlayerName(id);
    }
    std::lock_guard guard(State().Lock);
    State().TextAnswer = std::move(name);
    return State().TextAnswer.c_str();
}

void ISteamMatchmaking::AddRequestLobbyListStringFilter(const char* key, const char* value, ELobbyComparison)
{
    if (!key || !value)
        return;
    std::lock_guard guard(State().Lock);
    State().ListFilters.emplace_back(key, value);
}

SteamAPICall_t ISteamMatchmaking::RequestLobbyList()
{
    const SteamAPICall_t call = NextCall();
    std::vector<std::pair<std::string, std::string>> filters;
    {
        std::lock_guard guard(State().Lock);
        filters.swap(State().ListFilters);
    }
    RunRequest([filters](SteamBackend& backend) {
        std::vector<uint64_t> matching;
        for (uint64_t lobby : backend.ListLobbies()) {
            const bool matches = std::all_of(filters.begin(), filters.end(), [&](const auto& filter) {
                return backend.LobbyData(lobby, filter.first) == filter.second;
            });
            if (matches)
                matching.push_back(lobby);
        }
        std::lock_guard guard(State().Lock);
        State().LobbyList = std::move(matching);
        QueueAnswer(LobbyMatchList_t{static_cast<uint32_t>(State().LobbyList.size())});
    });
    return call;
}

CSteamID ISteamMatchmaking::GetLobbyByIndex(int index)
{
    std::lock_guard guard(State().Lock);
    const auto& list = State().LobbyList;
    return index >= 0 && index < static_cast<int>(list.size()) ? CSteamID(list[index]) : CSteamID();
}

SteamAPICall_t ISteamMatchmaking::CreateLobby(ELobbyType, int maxMembers)
{
    const SteamAPICall_t call = NextCall();
    RunRequest([maxMembers](SteamBackend& backend) {
        const uint64_t lobby = backend.CreateLobby(maxMembers);
        QueueAnswer(LobbyCreated_t{lobby ? k_EResultOK : k_EResultFail, CSteamID(lobby)});
        if (lobby)
            QueueAnswer(LobbyEnter_t{CSteamID(lobby), 0, 0, 1});
    });
    return call;
}

SteamAPICall_t ISteamMatchmaking::JoinLobby(CSteamID lobby)
{
    const SteamAPICall_t call = NextCall();
    RunRequest([lobby](SteamBackend& backend) {
        const bool entered = backend.JoinLobby(lobby.ConvertToUint64());
        QueueAnswer(LobbyEnter_t{lobby, 0, 0, entered ? 1u : 2u});
    });
    return call;
}

void ISteamMatchmaking::LeaveLobby(CSteamID lobby)
{
    BackendGuard guard;
    if (IsRunning())
        State().Backend->LeaveLobby(lobby.ConvertToUint64());
}

int ISteamMatchmaking::GetNumLobbyMembers(CSteamID lobby)
{
    BackendGuard guard;
    return IsRunning() ? static_cast<int>(State().Backend->LobbyMembers(lobby.ConvertToUint64()).size()) : 0;
}

CSteamID ISteamMatchmaking::GetLobbyMemberByIndex(CSteamID lobby, int index)
{
    BackendGuard guard;
    if (!IsRunning())
        return CSteamID();
    const std::vector<uint64_t> members = State().Backend->LobbyMembers(lobby.ConvertToUint64());
    return index >= 0 && index < static_cast<int>(members.size()) ? CSteamID(members[index]) : CSteamID();
}

int ISteamMatchmaking::GetLobbyMemberLimit(CSteamID lobby)
{
    BackendGuard guard;
    return IsRunning() ? State().Backend->LobbyMemberLimit(lobby.ConvertToUint64()) : 0;
}

CSteamID ISteamMatchmaking::GetLobbyOwner(CSteamID lobby)
{
    BackendGuard guard;
    return IsRunning() ? CSteamID(State().Backend->LobbyOwner(lobby.ConvertToUint64())) : CSteamID();
}

bool ISteamMatchmaking::SetLobbyData(CSteamID lobby, const char* key, const char* value)
{
    if (!key || !value)
        return false;
    BackendGuard guard;
    if (IsRunning())
        State().Backend->SetLobbyData(lobby.ConvertToUint64(), key, value);
    return true;
}

const char* ISteamMatchmaking::GetLobbyData(CSteamID lobby, const char* key)
{
    std::string value;
    {
        BackendGuard guard;
        if (key && IsRunning())
            value = State().Backend->LobbyData(lobby.ConvertToUint64(), key);
    }
    std::lock_guard guard(State().Lock);
    State().TextAnswer = std::move(value);
    return State().TextAnswer.c_str();
}

void ISteamMatchmaking::SetLobbyMemberData(CSteamID lobby, const char* key, const char* value)
{
    if (!key || !value)
        return;
    BackendGuard guard;
    if (IsRunning())
        State().Backend->SetMemberData(lobby.ConvertToUint64(), key, value);
}

const char* ISteamMatchmaking::GetLobbyMemberData(CSteamID lobby, CSteamID user, const char* key)
{
    std::string value;
    {
        BackendGuard guard;
        if (key && IsRunning())
            value = State().Backend->MemberData(lobby.ConvertToUint64(), user.ConvertToUint64(), key);
    }
    std::lock_guard guard(State().Lock);
    State().TextAnswer = std::move(value);
    return State().TextAnswer.c_str();
}

bool ISteamMatchmaking::SendLobbyChatMsg(CSteamID lobby, const void* data, int size)
{
    if (!data || size <= 0)
        return false;
    BackendGuard guard;
    return IsRunning() && State().Backend->SendLobbyChat(lobby.ConvertToUint64(), data, static_cast<size_t>(size));
}

int ISteamMatchmaking::GetLobbyChatEntry(CSteamID lobby, int chatId, CSteamID* user, void* data, int capacity,
                                         EChatEntryType* type)
{
    std::lock_guard guard(State().Lock);
    const auto found = State().ChatEntries.find(static_cast<uint32_t>(chatId));
    if (found == State().ChatEntries.end() || found->second.Lobby != lobby.ConvertToUint64()) {
        if (type)
            *type = k_EChatEntryTypeInvalid;
        return 0;
    }
    const LobbyEvent& entry = found->second;
    if (user)
        *user = CSteamID(entry.Member);
    if (type)
        *type = k_EChatEntryTypeChatMsg;
    if (data && capacity > 0 && !entry.Bytes.empty())
        std::memcpy(data, entry.Bytes.data(), std::min(entry.Bytes.size(), static_cast<size_t>(capacity)));
    return static_cast<int>(entry.Bytes.size());
}

bool ISteamUserStats::RequestCurrentStats()
{
    const uint64_t user = State().UserId;
    RunRequest([user](SteamBackend& backend) {
        UserStatsReceived_t received{kGameAppId, k_EResultOK, user};
        StoredStats stats;
        const bool loaded = backend.LoadStats(user, &stats);
        std::lock_guard guard(State().Lock);
        if (loaded)
            State().Stats = std::move(stats);
        else
            received.Result = k_EResultFail;
        QueueAnswer(received);
    });
    return true;
}

bool ISteamUserStats::GetStat(const char* name, int32_t* value)
{
    std::lock_guard guard(State().Lock);
    auto found = State().Stats.Ints.find(name);
    *value = found == State().Stats.Ints.end() ? 0 : found->second;
    return true;
}

bool ISteamUserStats::GetStat(const char* name, float* value)
{
    std::lock_guard guard(State().Lock);
    auto found = State().Stats.Floats.find(name);
    *value = found == State().Stats.Floats.end() ? 0.0f : found->second;
    return true;
}

bool ISteamUserStats::SetStat(const char* name, int32_t value)
{
    std::lock_guard guard(State().Lock);
    State().Stats.Ints[name] = value;
    return true;
}

bool ISteamUserStats::SetStat(const char* name, float value)
{
    std::lock_guard guard(State().Lock);
    State().Stats.Floats[name] = value;
    return true;
}

bool ISteamUserStats::UpdateAvgRateStat(const char* name, float countThisSession, double sessionLength)
{
    if (sessionLength <= 0.0)
        return false;
    std::lock_guard guard(State().Lock);
    State().Stats.Floats[name] = static_cast<float>(countThisSession / sessionLength);
    return true;
}

bool ISteamUserStats::StoreStats()
{
    StoredStats values;
    {
        std::lock_guard guard(State().Lock);
        values = State().Stats;
    }
    const uint64_t user = State().UserId;
    RunRequest([user, values](SteamBackend& backend) {
        UserStatsStored_t stored{kGameAppId, k_EResultOK};
        switch (backend.SaveStats(user, values)) {
        case StatsStoreOutcome::Stored:
            break;
        case StatsStoreOutcome::Rejected:
            // The refused values are replaced by the ones the backend kept, so the game reads
            // back what really stands.
            if (StoredStats kept; backend.LoadStats(user, &kept)) {
                std::lock_guard guard(State().Lock);
                State().Stats = std::move(kept);
            }
            stored.Result = k_EResultInvalidParam;
            break;
        case StatsStoreOutcome::Failed:
            stored.Result = k_EResultFail;
            break;
        }
        QueueAnswer(stored);
    });
    return true;
}

SteamAPICall_t ISteamUserStats::FindLeaderboard(const char* name)
{
    const SteamAPICall_t call = NextCall();
    RunRequest([call, board = std::string(name ? name : "")](SteamBackend& backend) {
        LeaderboardFindResult_t result{};
        result.Leaderboard = backend.FindLeaderboard(board);
        result.Found = result.Leaderboard != 0;
        if (result.Found) {
            std::lock_guard guard(State().Lock);
            State().Boards.insert(result.Leaderboard);
        }
        QueueAnswer(result, call);
    });
    return call;
}

SteamAPICall_t ISteamUserStats::DownloadLeaderboardEntries(SteamLeaderboard_t board, ELeaderboardDataRequest request,
                                                           int rangeStart, int rangeEnd)
{
    if (!IsKnownBoard(board))
        return 0;
    const BoardRange range = request == k_ELeaderboardDataRequestGlobalAroundUser ? BoardRange::AroundUser
                             : request == k_ELeaderboardDataRequestFriends        ? BoardRange::Friends
                                                                                  : BoardRange::Global;
    const SteamAPICall_t call = NextCall();
    const uint64_t user = State().UserId;
    RunRequest([=](SteamBackend& backend) {
        std::vector<BoardEntry> entries = backend.BoardEntries(board, user, range, rangeStart, rangeEnd);
        PlatformState& state = State();
        std::lock_guard guard(state.Lock);
        const SteamLeaderboardEntries_t set = ++state.LastEntrySet;
        const int32_t count = static_cast<int32_t>(entries.size());
        state.EntrySets[set] = std::move(entries);
        QueueAnswer(LeaderboardScoresDownloaded_t{board, set, count}, call);
    });
    return call;
}

bool ISteamUserStats::GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index,
                                                    LeaderboardEntry_t* entry, int32_t* details, int detailCapacity)
{
    std::lock_guard guard(State().Lock);
    const auto found = State().EntrySets.find(entries);
    if (found == State().EntrySets.end() || index < 0 || index >= static_cast<int>(found->second.size()))
        return false;
    const BoardEntry& stored = found->second[static_cast<size_t>(index)];
    int copied = 0;
    if (details) {
        copied = std::min({static_cast<int>(stored.Details.size()), kMaxLeaderboardDetails, std::max(detailCapacity, 0)});
        std::copy_n(stored.Details.begin(), copied, details);
    }
    if (entry)
        *entry = LeaderboardEntry_t{CSteamID(stored.User), stored.GlobalRank, stored.Score, copied, stored.File};
    return true;
}

SteamAPICall_t ISteamUserStats::UploadLeaderboardScore(SteamLeaderboard_t board, ELeaderboardUploadScoreMethod method,
                                                       int32_t score, const int32_t* details, int detailCount)
{
    if (!IsKnownBoard(board))
        return 0;
    const int count = details ? std::clamp(detailCount, 0, kMaxLeaderboardDetails) : 0;
    const std::vector<int32_t> values(details, details + count);
    const SteamAPICall_t call = NextCall();
    const uint64_t user = State().UserId;
    const bool force = method == k_ELeaderboardUploadScoreMethodForceUpdate;
    RunRequest([=](SteamBackend& backend) {
        const std::vector<BoardEntry> before = backend.BoardEntries(board, user, BoardRange::AroundUser, 0, 0);
        const BoardEntry* previous = before.size() == 1 && before[0].User == user ? &before[0] : nullptr;
        LeaderboardScoreUploaded_t uploaded{};
        uploaded.Leaderboard = board;
        uploaded.Score = score;
        BoardEntry stored;
        if (backend.UploadScore(board, user, score, force, values, &stored)) {
            uploaded.Success = 1;
            uploaded.ScoreChanged = !previous || previous->Score != stored.Score;
            uploaded.GlobalRankNew = stored.GlobalRank;
            uploaded.GlobalRankPrevious = previous ? previous->GlobalRank : 0;
        }
        QueueAnswer(uploaded, call);
    });
    return call;
}

SteamAPICall_t ISteamUserStats::AttachLeaderboardUGC(SteamLeaderboard_t board, UGCHandle_t file)
{
    if (!IsKnownBoard(board))
        return 0;
    const SteamAPICall_t call = NextCall();
    const uint64_t user = State().UserId;
    RunRequest([=](SteamBackend& backend) {
        const bool attached = backend.AttachFile(board, user, file);
        QueueAnswer(LeaderboardUGCSet_t{attached ? k_EResultOK : k_EResultFail, board}, call);
    });
    return call;
}

bool ISteamRemoteStorage::FileWrite(const char* name, const void* data, int32_t size)
{
    if (!IsCloudFileName(name) || size < 0 || static_cast<size_t>(size) > kMaxCloudFileBytes || (!data && size > 0))
        return false;
    TransferJob job;
    job.Type = TransferJob::Write;
    job.Name = name;
    const auto* bytes = static_cast<const unsigned char*>(data);
    job.Bytes.assign(bytes, bytes + size);
    return AskTransfer(std::move(job)) != 0;
}

SteamAPICall_t ISteamRemoteStorage::FileShare(const char* name)
{
    if (!IsCloudFileName(name))
        return 0;
    TransferJob job;
    job.Type = TransferJob::Share;
    job.Name = name;
    return AskTransfer(std::move(job));
}

SteamAPICall_t ISteamRemoteStorage::UGCDownload(UGCHandle_t file, uint32_t)
{
    if (file == 0)
        return 0;
    TransferJob job;
    job.Type = TransferJob::Download;
    job.File = file;
    return AskTransfer(std::move(job));
}

int32_t ISteamRemoteStorage::UGCRead(UGCHandle_t file, void* data, int32_t size, uint32_t offset, EUGCReadAction action)
{
    std::lock_guard guard(State().Lock);
    auto& downloads = State().Downloads;
    const auto found = downloads.find(file);
    if (found == downloads.end() || !data || size <= 0)
        return 0;
    const std::vector<unsigned char>& bytes = found->second;
    const size_t start = std::min<size_t>(offset, bytes.size());
    const size_t copied = std::min<size_t>(static_cast<size_t>(size), bytes.size() - start);
    std::memcpy(data, bytes.data() + start, copied);
    const bool finished = start + copied == bytes.size();
    if (action == k_EUGCRead_Close || (action == k_EUGCRead_ContinueReadingUntilFinished && finished))
        downloads.erase(found);
    return static_cast<int32_t>(copied);
}

bool ISteamNetworking::SendP2PPacket(CSteamID remote, const void* data, uint32_t size, EP2PSend, int channel)
{
    if (data == nullptr || size == 0 || channel < 0)
        return false;
    BackendGuard guard;
    return IsRunning() && State().Backend->SendPeerPacket(remote.ConvertToUint64(), data, size, channel);
}

bool ISteamNetworking::IsP2PPacketAvailable(uint32_t* size, int channel)
{
    std::lock_guard guard(State().Lock);
    const PeerPacket* packet = NextPeerPacket(channel);
    if (packet == nullptr)
        return false;
    if (size)
        *size = static_cast<uint32_t>(packet->Bytes.size());
    return true;
}

bool ISteamNetworking::ReadP2PPacket(void* destination, uint32_t capacity, uint32_t* size, CSteamID* remote,
                                     int channel)
{
    std::lock_guard guard(State().Lock);
    PeerPacket* packet = NextPeerPacket(channel);
    if (packet == nullptr)
        return false;
    const size_t kept = std::min<size_t>(capacity, packet->Bytes.size());
    if (destination && kept > 0)
        std::memcpy(destination, packet->Bytes.data(), kept);
    if (size)
        *size = static_cast<uint32_t>(packet->Bytes.size());
    if (remote)
        *remote = CSteamID(packet->Sender);
    State().Inbox[channel].pop_front();
    return true;
}

bool ISteamNetworking::CloseP2PSessionWithUser(CSteamID remote)
{
    std::lock_guard guard(State().Lock);
    PlatformState& state = State();
    if (!state.Running)
        return false;
    const uint64_t peer = remote.ConvertToUint64();
    for (auto& [channel, inbox] : state.Inbox)
        std::erase_if(inbox, [&](const PeerPacket& packet) { return packet.Sender == peer; });
    state.Backend->ClosePeerSession(peer);
    return state.KnownPeers.erase(peer) > 0;
}
