#include "platform/steam/shared_backend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "platform/steam/shared_lobbies.h"
#include "platform/steam/shared_scripts.h"

namespace {

using Clock = std::chrono::steady_clock;
using Words = std::vector<std::string>;

constexpr auto kBeatPeriod = std::chrono::milliseconds(2000);
constexpr auto kFirstRetryPause = std::chrono::milliseconds(500);
constexpr auto kLongestRetryPause = std::chrono::milliseconds(10000);
constexpr auto kLongestWait = std::chrono::milliseconds(100);
constexpr auto kCloseWait = std::chrono::milliseconds(3000);
constexpr const char* kAliveMilliseconds = "10000";   // a silent game is gone 10 to 12 s after its last beat

// What the backend holds for the game, at most: peer packets per sender and in all, events.
constexpr size_t kMaxPeerPacketBytes = 4096;
constexpr size_t kHeldPacketsPerSender = 64;
constexpr size_t kHeldPacketBytesPerSender = 64 * 1024;
constexpr size_t kHeldPackets = 1024;
constexpr size_t kHeldPacketBytes = 1 << 20;
constexpr size_t kHeldEvents = 4096;
constexpr size_t kHeldEventBytes = 4 << 20;
constexpr size_t kQueuedSends = 4096;
constexpr size_t kListedLobbies = 1000;
constexpr size_t kRememberedStreams = 2048;

// One read answer carries at most this much; an entry larger than any the game writes is passed.
constexpr int kReadBudgetBytes = 1 << 20;
constexpr int kReadCount = 64;
constexpr size_t kEntryLimitBytes = kMaxDataKeyBytes + kMaxDataValueBytes + 16;
constexpr size_t kStreamsPerRead = 128;
constexpr uint32_t kLossSeed = 26;

constexpr uint64_t kIndividualAccountBase = 0x0110000100000000ull;
constexpr uint64_t kLobbyNumberMask = 0xFFFFFull;      // the 20 instance bits of a lobby id
constexpr int kIdAttempts = 8;

// The board names the game looks up: one per track and the version board.
constexpr const char* kKnownBoards[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                        "10", "11", "12", "13", "14", "141025"};

uint32_t AccountOf(uint64_t id)
{
    return static_cast<uint32_t>(id & 0xFFFFFFFFull);
}

std::string HexWord(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

bool IsHexWord(const std::string& text)
{
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string StreamKey(const std::string& writer, const std::string& suffix)
{
    return writer + " " + suffix;
}

// Where the first read of a stream starts: a member's log of a lobby from its start (a join
// begins it anew), invitations from the last moments only, so no stale one arrives.
std::string FirstReadOf(const std::string& suffix)
{
    return suffix.rfind("log:", 0) == 0 ? "-" : "~10000";
}

std::string DetailBytes(const std::vector<int32_t>& details)
{
    std::string bytes;
    for (size_t i = 0; i < details.size() && i < kMaxLeaderboardDetails; ++i)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((static_cast<uint32_t>(details[i]) >> shift) & 0xFF));
    return bytes;
}

// Whole 32-bit values only, at most 64.
std::vector<int32_t> DetailsOf(const std::string& bytes)
{
    std::vector<int32_t> details;
    for (size_t at = 0; at + 4 <= bytes.size() && details.size() < kMaxLeaderboardDetails; at += 4) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)])) << (8 * i);
        details.push_back(static_cast<int32_t>(value));
    }
    return details;
}

int32_t ScoreOf(const std::string& text)
{
    const double score = std::strtod(text.c_str(), nullptr);
    return score != score ? 0 : static_cast<int32_t>(std::clamp(score, -2147483648.0, 2147483647.0));
}

// Something the game asked for, in the order it asked: a request runs alone, with the link to
// itself; a send is written pipelined with the sends around it.
struct Outgoing {
    std::function<void()> Job;
    bool RunsScript = false;                // a send: the script with its arguments
    SharedScript ScriptToRun = SharedScript::Count;
    Words Arguments;
    uint64_t PacketTo = 0;
    std::string PacketBytes;
    std::string PacketChannel;
    uint64_t LeftLobby = 0;
    bool IsChatLine = false;
};

class SharedSteamBackend : public SteamBackend {
public:
    SharedSteamBackend(SharedServerLogin login, double lossShare)
        : Login(std::move(login)), LossShare(lossShare), Identity(MakeLocalSteamBackend())
    {
    }
    ~SharedSteamBackend() override { Close(); }

    bool Open() override;
    void Close() override;
    std::string OpenProblem() override { return Problem; }
    void Submit(std::function<void()> job) override;
    bool SerialisesItself() const override { return true; }
    ServiceNotice TakeServiceNotice() override;

    uint64_t UserId() override { return User; }
    std::string PersonaName() override { return Persona; }
    bool LoadStats(uint64_t userId, StoredStats* stats) override;
    StatsStoreOutcome SaveStats(uint64_t userId, const StoredStats& stats) override;
    uint64_t FindLeaderboard(const std::string& name) override;
    std::vector<BoardEntry> BoardEntries(uint64_t board, uint64_t user, BoardRange range, int first, int last) override;
    bool UploadScore(uint64_t board, uint64_t user, int32_t score, bool force, const std::vector<int32_t>& details,
                     BoardEntry* stored) override;
    bool AttachFile(uint64_t board, uint64_t user, uint64_t file) override;
    bool WriteCloudFile(uint64_t user, const std::string& name, const std::vector<unsigned char>& bytes) override;
    uint64_t ShareCloudFile(uint64_t user, const std::string& name) override;
    bool ReadSharedFile(uint64_t file, std::vector<unsigned char>* bytes, uint64_t* owner) override;
    bool SendPeerPacket(uint64_t destination, const void* data, size_t size, int channel) override;
    bool ReceivePeerPacket(int channel, PeerPacket* packet) override;
    void ClosePeerSession(uint64_t peer) override;
    std::vector<uint64_t> ListLobbies() override;
    uint64_t CreateLobby(int memberLimit) override;
    bool JoinLobby(uint64_t lobby) override;
    void LeaveLobby(uint64_t lobby) override;
    std::vector<uint64_t> LobbyMembers(uint64_t lobby) override;
    int LobbyMemberLimit(uint64_t lobby) override;
    uint64_t LobbyOwner(uint64_t lobby) override;
    void SetLobbyData(uint64_t lobby, const std::string& key, const std::string& value) override;
    std::string LobbyData(uint64_t lobby, const std::string& key) override;
    void SetMemberData(uint64_t lobby, const std::string& key, const std::string& value) override;
    std::string MemberData(uint64_t lobby, uint64_t member, const std::string& key) override;
    bool SendLobbyChat(uint64_t lobby, const void* data, size_t size) override;
    bool TakeLobbyEvent(LobbyEvent* event) override;
    void InviteEveryone(uint64_t lobby) override;
    std::string PlayerName(uint64_t user) override;

private:
    // ---- the game's threads ----
    void Queue(Outgoing&& item);
    static Outgoing ScriptSend(SharedScript script, Words&& arguments);
    const SharedLobby* FindLobby(uint64_t lobby) const;   // with Lock held
    // Runs work on the backend's thread and waits for it (a caller outside the platform).
    template <class Result>
    Result OnIoThread(std::function<Result()> work);

    // ---- the backend's thread ----
    void Run();
    void WaitForWork();
    void ProcessQueue();
    void FlushSends();
    void SettleSends();
    Reply Ask(const Words& words);
    void AppendPacket(const Outgoing& item);
    void ReadSubscriber();
    void HandlePush(const redisReply* push);
    void ReadHinted();
    void Beat();
    void Lose();
    void MindLinks();
    void Reconnect();
    LinkProblem OpenLinks();
    void CloseLinks();
    bool LoadScripts();
    bool ClaimId();
    bool Reannounce();
    bool EnterLobby(uint64_t lobby, const std::string& limit, const std::string& joined, bool fresh);
    void RefreshLobby(uint64_t lobby, std::vector<LobbyEvent>* events);
    void MindOwnership(uint64_t lobby);
    void FinishLobbyChanges(const std::set<uint64_t>& toRead, const std::set<uint64_t>& touched,
                            std::vector<LobbyEvent>&& events);
    void CatchUp(uint64_t lobby);
    void TakePacket(const redisReply* channel, const redisReply* payload);
    void MindPeerChannels();
    uint64_t IdOfName(const std::string& name);
    void TakeEvents(std::vector<LobbyEvent>&& events);
    void Hold(uint64_t sender, std::string&& bytes);
    void Notice(ServiceNotice notice);
    std::string NameOf(uint64_t id);
    Words Script(SharedScript script, const Words& arguments) const;
    Reply RunScript(SharedScript script, const Words& arguments);

    SharedServerLogin Login;
    double LossShare;
    std::mt19937 LossDraws{kLossSeed};
    std::uniform_real_distribution<double> Loss{0.0, 1.0};
    std::unique_ptr<SteamBackend> Identity;
    uint64_t User = 0;
    std::string Persona;
    std::string Problem;

    // The backend's thread alone.
    SharedLink Link;
    SharedLink Subscriber;
    std::array<std::string, static_cast<size_t>(SharedScript::Count)> Shas;
    bool Connected = false;
    bool LostNoticed = false;
    bool SubscriberReadable = false;
    size_t PendingChatLines = 0;
    Clock::time_point NextAttempt;
    Clock::time_point NextBeat;
    Clock::duration RetryPause = kFirstRetryPause;
    std::map<std::string, std::string> ReadFrom;     // stream → the start of its next read
    std::set<std::pair<std::string, std::string>> Hinted;
    std::map<uint64_t, std::string> HeirWritten;
    std::set<std::string> PeerChannels;              // the members whose packets the player listens for
    bool RefusedWriteTold = false;

    // Shared with the game's threads, under Lock.
    mutable std::mutex Lock;
    std::condition_variable Finished;
    std::map<uint64_t, SharedLobby> Joined;
    std::map<uint64_t, SharedLobby> Listed;
    std::map<uint64_t, std::string> Names;           // platform id → server user, as the id table has it
    std::set<std::string> Strangers;                 // server users with no platform id
    std::map<uint64_t, std::string> Personas;
    std::set<uint64_t> PersonasAsked;
    std::deque<LobbyEvent> Events;
    size_t EventBytes = 0;
    std::deque<PeerPacket> Packets;
    size_t PacketBytes = 0;
    std::deque<ServiceNotice> Notices;
    std::deque<Outgoing> Waiting;
    bool Stopping = false;
    bool IoRunning = false;
    std::thread Io;
    std::atomic<std::thread::id> IoId{};
    int Wake = -1;

    // Shutting a link's socket from another thread ends a wait on a server that never answers.
    std::mutex SocketLock;
    int LinkSocket = -1;
    int SubscriberSocket = -1;

    // The cloud files' link, for the platform's transfer thread.
    std::mutex TransferLock;
    SharedLink Transfer;
};

// ---------------------------------------------------------------- opening and closing

bool SharedSteamBackend::Open()
{
    if (IoRunning)
        return true;
    if (!IsSharedPlayerName(Login.User)) {
        Problem = "the player name \"" + Login.User + "\" is not one a server can have";
        return false;
    }
    if (!Identity->Open()) {
        Problem = "the player's folder cannot be used";
        return false;
    }
    Persona = Identity->PersonaName();
    const LinkProblem opened = OpenLinks();
    if (opened != LinkProblem::None || !ClaimId()) {
        Problem = opened == LinkProblem::Refused ? "refused the player's name or password"
                  : opened == LinkProblem::Unreachable ? "cannot be reached"
                                                        : "has no free player id for this player";
        CloseLinks();
        return false;
    }
    Problem.clear();
    Subscriber.Send({"SUBSCRIBE", "ev:" + Login.User});
    Connected = true;
    LostNoticed = false;
    NextBeat = Clock::now() + kBeatPeriod;
    Wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    Stopping = false;
    IoRunning = true;
    Io = std::thread([this] { Run(); });
    return true;
}

void SharedSteamBackend::Close()
{
    if (!Io.joinable())
        return;
    std::unique_lock lock(Lock);
    Stopping = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(Wake, &one, sizeof one);
    // The last sends (the leave notices) get their chance; a server that does not answer does
    // not hold the shutdown beyond this.
    if (!Finished.wait_for(lock, kCloseWait, [this] { return !IoRunning; })) {
        std::lock_guard sockets(SocketLock);
        for (int socket : {LinkSocket, SubscriberSocket})
            if (socket >= 0)
                shutdown(socket, SHUT_RDWR);
    }
    lock.unlock();
    Io.join();
    close(Wake);
    Wake = -1;
    std::lock_guard transfer(TransferLock);
    Transfer.Close();
}

LinkProblem SharedSteamBackend::OpenLinks()
{
    CloseLinks();
    LinkProblem problem = Link.Open(Login);
    if (problem == LinkProblem::None)
        problem = Subscriber.Open(Login);
    if (problem == LinkProblem::None && !LoadScripts())
        problem = LinkProblem::Unreachable;
    if (problem != LinkProblem::None) {
        CloseLinks();
        return problem;
    }
    std::lock_guard sockets(SocketLock);
    LinkSocket = Link.Socket();
    SubscriberSocket = Subscriber.Socket();
    return problem;
}

void SharedSteamBackend::CloseLinks()
{
    {
        std::lock_guard sockets(SocketLock);
        LinkSocket = SubscriberSocket = -1;
    }
    Link.Close();
    Subscriber.Close();
}

bool SharedSteamBackend::LoadScripts()
{
    for (size_t i = 0; i < Shas.size(); ++i)
        Link.Append({"SCRIPT", "LOAD", SharedScriptText(static_cast<SharedScript>(i))});
    const std::vector<Reply> answers = Link.TakeAnswers();
    if (answers.size() != Shas.size())
        return false;
    for (size_t i = 0; i < Shas.size(); ++i) {
        if (answers[i]->type != REDIS_REPLY_STRING) {
            std::fprintf(stderr, "platform: the server refused the script %zu: %s\n", i, answers[i]->str);
            return false;
        }
        Shas[i] = TextOf(answers[i].get());
    }
    return true;
}

// The player's id on this server: the one its server user has, else the local one, else a new
// one; an id another user took first is never taken.
bool SharedSteamBackend::ClaimId()
{
    std::random_device entropy;
    uint64_t candidate = User != 0 ? User : Identity->UserId();
    for (int attempt = 0; attempt < kIdAttempts; ++attempt) {
        const Reply answer = RunScript(SharedScript::Claim, {Login.User, SharedIdText(candidate), Persona});
        uint64_t id = 0;
        if (!answer)
            return false;
        if (ParseSharedId(TextOf(answer.get()), &id)) {
            if (id == User)
                return true;   // the same player again, after a lost server
            if (id != Identity->UserId())
                std::fprintf(stderr, "platform: on this server the player %s plays as %llu\n", Login.User.c_str(),
                             static_cast<unsigned long long>(id));
            User = id;
            std::lock_guard guard(Lock);
            Names[User] = Login.User;
            Personas[User] = Persona;
            return true;
        }
        candidate = kIndividualAccountBase | ((entropy() & 0x7FFFFFFFu) | 1u);
    }
    return false;
}

// ---------------------------------------------------------------- the game's threads

void SharedSteamBackend::Submit(std::function<void()> job)
{
    {
        std::lock_guard guard(Lock);
        if (IoRunning && !Stopping) {
            Outgoing item;
            item.Job = std::move(job);
            Waiting.push_back(std::move(item));
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(Wake, &one, sizeof one);
            return;
        }
    }
    job();   // nobody else uses the links now: the answer is a failure, at once
}

void SharedSteamBackend::Queue(Outgoing&& item)
{
    std::lock_guard guard(Lock);
    if (!IoRunning || Stopping)
        return;
    // A flood of sends the server cannot take loses the oldest car frames first.
    if (Waiting.size() >= kQueuedSends) {
        const auto packet = std::find_if(Waiting.begin(), Waiting.end(), [](const Outgoing& o) { return o.PacketTo != 0; });
        if (packet == Waiting.end())
            return;
        Waiting.erase(packet);
    }
    Waiting.push_back(std::move(item));
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(Wake, &one, sizeof one);
}

Outgoing SharedSteamBackend::ScriptSend(SharedScript script, Words&& arguments)
{
    Outgoing item;
    item.RunsScript = true;
    item.ScriptToRun = script;
    item.Arguments = std::move(arguments);
    return item;
}

template <class Result>
Result SharedSteamBackend::OnIoThread(std::function<Result()> work)
{
    if (std::this_thread::get_id() == IoId.load())
        return work();
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> future = promise->get_future();
    Submit([promise, work] { promise->set_value(work()); });
    return future.get();
}

const SharedLobby* SharedSteamBackend::FindLobby(uint64_t lobby) const
{
    const auto joined = Joined.find(lobby);
    if (joined != Joined.end())
        return &joined->second;
    const auto listed = Listed.find(lobby);
    return listed == Listed.end() ? nullptr : &listed->second;
}

std::vector<uint64_t> SharedSteamBackend::LobbyMembers(uint64_t lobby)
{
    std::lock_guard guard(Lock);
    std::vector<uint64_t> ids;
    if (const SharedLobby* found = FindLobby(lobby))
        for (const SharedMember& member : found->Members)
            ids.push_back(member.Id);
    return ids;
}

int SharedSteamBackend::LobbyMemberLimit(uint64_t lobby)
{
    std::lock_guard guard(Lock);
    const SharedLobby* found = FindLobby(lobby);
    return found ? found->Limit : 0;
}

uint64_t SharedSteamBackend::LobbyOwner(uint64_t lobby)
{
    std::lock_guard guard(Lock);
    const SharedLobby* found = FindLobby(lobby);
    return found ? found->OwnerId() : 0;
}

std::string SharedSteamBackend::LobbyData(uint64_t lobby, const std::string& key)
{
    std::lock_guard guard(Lock);
    const SharedLobby* found = FindLobby(lobby);
    if (!found)
        return "";
    const auto value = found->Data.find(key);
    return value == found->Data.end() ? "" : value->second;
}

std::string SharedSteamBackend::MemberData(uint64_t lobby, uint64_t member, const std::string& key)
{
    std::lock_guard guard(Lock);
    const SharedLobby* found = FindLobby(lobby);
    const SharedMember* who = found ? found->FindId(member) : nullptr;
    if (!who)
        return "";
    const auto value = who->Data.find(key);
    return value == who->Data.end() ? "" : value->second;
}

void SharedSteamBackend::SetLobbyData(uint64_t lobby, const std::string& key, const std::string& value)
{
    if (!IsLobbyDataPair(key, value))
        return;
    {
        std::lock_guard guard(Lock);
        const auto found = Joined.find(lobby);
        if (found == Joined.end() || found->second.Owner != Login.User)
            return;   // only the owner writes lobby data
    }
    Queue(ScriptSend(SharedScript::Data, {Login.User, SharedIdText(lobby), "D", key, value}));
}

void SharedSteamBackend::SetMemberData(uint64_t lobby, const std::string& key, const std::string& value)
{
    if (!IsLobbyDataPair(key, value))
        return;
    {
        std::lock_guard guard(Lock);
        if (!Joined.count(lobby))
            return;
    }
    Queue(ScriptSend(SharedScript::Data, {Login.User, SharedIdText(lobby), "M", key, value}));
}

bool SharedSteamBackend::SendLobbyChat(uint64_t lobby, const void* data, size_t size)
{
    if (!data || size == 0 || size > kMaxChatEntryBytes)
        return false;
    {
        std::lock_guard guard(Lock);
        if (!Joined.count(lobby))
            return false;
    }
    Outgoing item =
        ScriptSend(SharedScript::Chat, {Login.User, SharedIdText(lobby), std::string(static_cast<const char*>(data), size)});
    item.IsChatLine = true;
    Queue(std::move(item));
    return true;
}

void SharedSteamBackend::LeaveLobby(uint64_t lobby)
{
    {
        std::lock_guard guard(Lock);
        if (!Joined.erase(lobby))
            return;
        Listed.erase(lobby);
    }
    Outgoing item = ScriptSend(SharedScript::Leave, {Login.User, SharedIdText(lobby)});
    item.LeftLobby = lobby;
    Queue(std::move(item));
}

void SharedSteamBackend::InviteEveryone(uint64_t lobby)
{
    Queue(ScriptSend(SharedScript::Invite, {Login.User, SharedIdText(lobby)}));
}

bool SharedSteamBackend::SendPeerPacket(uint64_t destination, const void* data, size_t size, int channel)
{
    if (!data || size == 0 || size > kMaxPeerPacketBytes || destination == 0 || channel < 0)
        return false;
    Outgoing item;
    item.PacketTo = destination;
    item.PacketBytes.assign(static_cast<const char*>(data), size);
    item.PacketChannel = std::to_string(channel);
    Queue(std::move(item));
    return true;
}

bool SharedSteamBackend::ReceivePeerPacket(int channel, PeerPacket* packet)
{
    std::lock_guard guard(Lock);
    if (channel != 0 || Packets.empty())
        return false;
    *packet = std::move(Packets.front());
    Packets.pop_front();
    PacketBytes -= packet->Bytes.size();
    return true;
}

void SharedSteamBackend::ClosePeerSession(uint64_t peer)
{
    std::lock_guard guard(Lock);
    for (auto it = Packets.begin(); it != Packets.end();) {
        if (it->Sender == peer) {
            PacketBytes -= it->Bytes.size();
            it = Packets.erase(it);
        } else {
            ++it;
        }
    }
}

bool SharedSteamBackend::TakeLobbyEvent(LobbyEvent* event)
{
    std::lock_guard guard(Lock);
    if (Events.empty())
        return false;
    *event = std::move(Events.front());
    Events.pop_front();
    EventBytes -= event->Bytes.size();
    return true;
}

ServiceNotice SharedSteamBackend::TakeServiceNotice()
{
    std::lock_guard guard(Lock);
    if (Notices.empty())
        return ServiceNotice::None;
    const ServiceNotice notice = Notices.front();
    Notices.pop_front();
    return notice;
}

// Never waits: a name not known yet is asked for, and "" given until it has come.
std::string SharedSteamBackend::PlayerName(uint64_t user)
{
    {
        std::lock_guard guard(Lock);
        const auto known = Personas.find(user);
        if (known != Personas.end())
            return known->second;
        if (!IoRunning || !PersonasAsked.insert(user).second)
            return "";
    }
    Submit([this, user] {
        const std::string name = NameOf(user);
        const Reply persona = name.empty() ? Reply(nullptr, freeReplyObject) : Ask({"GET", "p:" + name + ":persona"});
        if (persona && persona->type == REDIS_REPLY_STRING && persona->len <= 64) {
            std::lock_guard guard(Lock);
            Personas[user] = TextOf(persona.get());
        }
    });
    return "";
}

// ---------------------------------------------------------------- requests (the backend's thread)

uint64_t SharedSteamBackend::FindLeaderboard(const std::string& name)
{
    for (size_t i = 0; i < std::size(kKnownBoards); ++i)
        if (name == kKnownBoards[i])
            return i + 1;
    return 0;
}

bool SharedSteamBackend::LoadStats(uint64_t userId, StoredStats* stats)
{
    *stats = {};
    return OnIoThread<bool>([&] {
        const std::string name = NameOf(userId);
        const Reply reply = name.empty() ? Reply(nullptr, freeReplyObject) : Ask({"HGETALL", "p:" + name + ":stats"});
        if (!reply || reply->type != REDIS_REPLY_ARRAY)
            return false;
        const std::vector<const redisReply*> pairs = ElementsOf(reply.get());
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const std::string field = TextOf(pairs[i]);
            const std::string value = TextOf(pairs[i + 1]);
            if (field.size() > 2 + kMaxDataKeyBytes)
                continue;
            if (field.rfind("i:", 0) == 0)
                stats->Ints[field.substr(2)] = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
            else if (field.rfind("f:", 0) == 0)
                stats->Floats[field.substr(2)] = std::strtof(value.c_str(), nullptr);
        }
        return true;
    });
}

StatsStoreOutcome SharedSteamBackend::SaveStats(uint64_t userId, const StoredStats& stats)
{
    if (userId != User)
        return StatsStoreOutcome::Failed;   // a player's statistics are its own to write
    Words words{"HSET", "p:" + Login.User + ":stats"};
    for (const auto& [name, value] : stats.Ints) {
        words.push_back("i:" + name);
        words.push_back(std::to_string(value));
    }
    for (const auto& [name, value] : stats.Floats) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", value);
        words.push_back("f:" + name);
        words.push_back(text);
    }
    if (words.size() == 2)
        return StatsStoreOutcome::Stored;
    return OnIoThread<StatsStoreOutcome>([&] {
        const Reply reply = Ask(words);
        return reply && reply->type == REDIS_REPLY_INTEGER ? StatsStoreOutcome::Stored : StatsStoreOutcome::Failed;
    });
}

std::vector<BoardEntry> SharedSteamBackend::BoardEntries(uint64_t board, uint64_t user, BoardRange range, int first,
                                                         int last)
{
    if (board < 1 || board > std::size(kKnownBoards))
        return {};
    return OnIoThread<std::vector<BoardEntry>>([&] {
        const char* mode = range == BoardRange::Global ? "g" : range == BoardRange::AroundUser ? "a" : "f";
        const std::string name = range == BoardRange::AroundUser ? NameOf(user) : Login.User;
        std::vector<BoardEntry> entries;
        if (name.empty())
            return entries;
        const Reply reply = RunScript(SharedScript::BoardRank, {std::to_string(board), mode, std::to_string(first),
                                                                std::to_string(last), name});
        const std::vector<const redisReply*> parts = ElementsOf(reply.get());
        if (parts.size() != 2 || parts[0]->type != REDIS_REPLY_INTEGER)
            return entries;
        int32_t rank = static_cast<int32_t>(std::clamp<long long>(parts[0]->integer, 1, INT32_MAX));
        for (const redisReply* item : ElementsOf(parts[1])) {
            const std::vector<const redisReply*> fields = ElementsOf(item);
            BoardEntry entry;
            entry.GlobalRank = rank++;
            if (fields.size() != 4 || !ParseSharedId(TextOf(fields[0]), &entry.User))
                continue;
            entry.Score = ScoreOf(TextOf(fields[1]));
            entry.Details = DetailsOf(TextOf(fields[2]));
            if (!ParseSharedId(TextOf(fields[3]), &entry.File))
                entry.File = 0;
            entries.push_back(std::move(entry));
        }
        return entries;
    });
}

bool SharedSteamBackend::UploadScore(uint64_t board, uint64_t user, int32_t score, bool force,
                                     const std::vector<int32_t>& details, BoardEntry* stored)
{
    if (board < 1 || board > std::size(kKnownBoards) || user != User)
        return false;
    const bool uploaded = OnIoThread<bool>([&] {
        const Reply reply = RunScript(SharedScript::BoardUpload, {Login.User, std::to_string(board), std::to_string(score),
                                                                  force ? "1" : "0", DetailBytes(details)});
        return reply && reply->type == REDIS_REPLY_INTEGER;
    });
    if (!uploaded)
        return false;
    if (stored) {
        const std::vector<BoardEntry> own = BoardEntries(board, user, BoardRange::AroundUser, 0, 0);
        if (own.size() != 1 || own[0].User != user)
            return false;
        *stored = own[0];
    }
    return true;
}

bool SharedSteamBackend::AttachFile(uint64_t board, uint64_t user, uint64_t file)
{
    if (board < 1 || board > std::size(kKnownBoards) || user != User)
        return false;
    return OnIoThread<bool>([&] {
        const Reply reply = RunScript(SharedScript::BoardAttach, {Login.User, std::to_string(board), SharedIdText(file)});
        return IntegerOf(reply.get()) == 1;
    });
}

// The cloud calls come from the platform's transfer thread, on a link of their own.
bool SharedSteamBackend::WriteCloudFile(uint64_t user, const std::string& name, const std::vector<unsigned char>& bytes)
{
    if (user != User || name.empty() || bytes.size() > kMaxCloudFileBytes)
        return false;
    std::lock_guard guard(TransferLock);
    if (!Transfer.IsOpen() && Transfer.Open(Login) != LinkProblem::None)
        return false;
    const Reply reply = Transfer.Command({"SET", "p:" + Login.User + ":cloud:" + name, std::string(bytes.begin(), bytes.end())});
    return reply && reply->type == REDIS_REPLY_STATUS;
}

uint64_t SharedSteamBackend::ShareCloudFile(uint64_t user, const std::string& name)
{
    if (user != User)
        return 0;
    std::lock_guard guard(TransferLock);
    if (!Transfer.IsOpen() && Transfer.Open(Login) != LinkProblem::None)
        return 0;
    const Reply reply = Transfer.Command({"EVAL", SharedScriptText(SharedScript::Share), "0", Login.User, name});
    const std::string number = TextOf(reply.get());
    if (!IsHexWord(number))
        return 0;
    return (static_cast<uint64_t>(AccountOf(User)) << 32) | std::strtoull(number.c_str(), nullptr, 16);
}

bool SharedSteamBackend::ReadSharedFile(uint64_t file, std::vector<unsigned char>* bytes, uint64_t* owner)
{
    bytes->clear();
    if (file == 0)
        return false;
    const uint64_t ownerId = kIndividualAccountBase | (file >> 32);
    std::lock_guard guard(TransferLock);
    if (!Transfer.IsOpen() && Transfer.Open(Login) != LinkProblem::None)
        return false;
    const Reply data = Transfer.Command({"EVAL", SharedScriptText(SharedScript::Fetch), "0", SharedIdText(ownerId),
                                        HexWord(AccountOf(file))});
    if (!data || data->type != REDIS_REPLY_STRING)
        return false;
    if (data->len > kMaxCloudFileBytes) {
        std::fprintf(stderr, "platform: the shared file %llu is larger than any cloud file and is skipped\n",
                     static_cast<unsigned long long>(file));
        return false;
    }
    bytes->assign(data->str, data->str + data->len);
    if (owner)
        *owner = ownerId;
    return true;
}

std::vector<uint64_t> SharedSteamBackend::ListLobbies()
{
    return OnIoThread<std::vector<uint64_t>>([&] {
        std::vector<uint64_t> ids;
        const Reply list = RunScript(SharedScript::LobbyList, {});
        for (const redisReply* item : ElementsOf(list.get())) {
            uint64_t id = 0;
            if (ParseSharedId(TextOf(item), &id) && ids.size() < kListedLobbies)
                ids.push_back(id);
        }
        SettleSends();
        for (uint64_t id : ids)
            Link.Append(Script(SharedScript::LobbyState, {SharedIdText(id)}));
        const std::vector<Reply> states = Link.TakeAnswers();
        std::map<uint64_t, SharedLobby> listed;
        std::vector<uint64_t> found;
        for (size_t i = 0; i < states.size() && i < ids.size(); ++i) {
            SharedLobby lobby;
            if (ParseLobbyState(states[i].get(), &lobby, nullptr) && !lobby.Members.empty()) {
                listed[ids[i]] = std::move(lobby);
                found.push_back(ids[i]);
            }
        }
        std::sort(found.begin(), found.end());
        std::lock_guard guard(Lock);
        Listed = std::move(listed);
        return found;
    });
}

uint64_t SharedSteamBackend::CreateLobby(int memberLimit)
{
    if (memberLimit < 1)
        return 0;
    return OnIoThread<uint64_t>([&]() -> uint64_t {
        const Reply number = Ask({"INCR", "p:" + Login.User + ":lobbyseq"});
        if (!number || number->type != REDIS_REPLY_INTEGER)
            return 0;
        const uint64_t lobby = kLobbyIdBase | ((static_cast<uint64_t>(number->integer) & kLobbyNumberMask) << 32) |
                               AccountOf(User);
        return EnterLobby(lobby, std::to_string(memberLimit), "", true) ? lobby : 0;
    });
}

bool SharedSteamBackend::JoinLobby(uint64_t lobby)
{
    return OnIoThread<bool>([&] {
        {
            std::lock_guard guard(Lock);
            if (Joined.count(lobby))
                return true;
        }
        return EnterLobby(lobby, "", "", true);
    });
}

// Enters (or, after a lost server, enters again) and takes the lobby's whole state.
bool SharedSteamBackend::EnterLobby(uint64_t lobby, const std::string& limit, const std::string& joined, bool fresh)
{
    const std::string hex = SharedIdText(lobby);
    const Reply answer = RunScript(SharedScript::Enter, {Login.User, hex, limit, joined, fresh ? "fresh" : "again"});
    const std::vector<const redisReply*> parts = ElementsOf(answer.get());
    if (parts.size() != 4 || IntegerOf(parts[0]) != 1 || parts[1]->type != REDIS_REPLY_STRING)
        return false;
    SharedLobby state;
    std::map<std::string, std::string> ends;
    if (!ParseLobbyState(parts[3], &state, &ends))
        return false;
    for (const auto& [name, end] : ends)
        if (!ReadFrom.count(StreamKey(name, "log:" + hex)))
            ReadFrom[StreamKey(name, "log:" + hex)] = "(" + end;
    if (fresh)
        ReadFrom[StreamKey(Login.User, "log:" + hex)] = TextOf(parts[1]);   // the player's own join comes back
    std::vector<LobbyEvent> events;
    {
        std::lock_guard guard(Lock);
        for (const SharedMember& member : state.Members)
            Names[member.Id] = member.Name;
        const auto was = Joined.find(lobby);
        if (was != Joined.end()) {
            KeepArrivalOrder(was->second, state);
            DiffLobby(lobby, was->second, state, &events);
        }
        Joined[lobby] = std::move(state);
    }
    TakeEvents(std::move(events));
    Subscriber.Send({"SUBSCRIBE", "lobby:" + hex});
    MindOwnership(lobby);
    MindPeerChannels();
    FlushSends();
    return true;
}

// ---------------------------------------------------------------- the backend's thread

void SharedSteamBackend::Run()
{
    IoId.store(std::this_thread::get_id());
    for (;;) {
        bool stopping = false;
        {
            std::lock_guard guard(Lock);
            stopping = Stopping;
        }
        if (stopping)
            break;
        if (!Connected && Clock::now() >= NextAttempt)
            Reconnect();
        WaitForWork();
        ProcessQueue();
        MindLinks();
        if (Connected)
            ReadSubscriber();
        if (Connected && !Hinted.empty())
            ReadHinted();
        MindLinks();
        if (Connected && Clock::now() >= NextBeat)
            Beat();
        MindLinks();
    }
    ProcessQueue();   // what the game sent last, its leave notices among them
    if (Connected)
        Link.Command({"DEL", "p:" + Login.User + ":alive"});   // the others see the player go at once
    CloseLinks();
    Connected = false;
    std::deque<Outgoing> late;
    {
        std::lock_guard guard(Lock);
        IoRunning = false;
        late.swap(Waiting);
    }
    // Requests that came too late still answer, with failures.
    for (Outgoing& item : late)
        if (item.Job)
            item.Job();
    Finished.notify_all();
}

// A command that found the server gone has closed its link: the connection is lost.
void SharedSteamBackend::MindLinks()
{
    if (Connected && (!Link.IsOpen() || !Subscriber.IsOpen()))
        Lose();
}

void SharedSteamBackend::WaitForWork()
{
    const Clock::time_point now = Clock::now();
    Clock::time_point until = now + kLongestWait;
    if (Connected)
        until = std::min(until, NextBeat);
    else
        until = std::min(until, NextAttempt);
    if (!Hinted.empty())
        until = now;
    pollfd waits[3] = {{Wake, POLLIN, 0},
                       {Connected ? Subscriber.Socket() : -1, POLLIN, 0},
                       {Connected && Link.Waiting() > 0 ? Link.Socket() : -1, POLLIN, 0}};
    const int milliseconds = static_cast<int>(
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()));
    poll(waits, 3, milliseconds);
    if (waits[0].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(Wake, &count, sizeof count);
    }
    SubscriberReadable = (waits[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (waits[2].revents & (POLLIN | POLLHUP | POLLERR))
        SettleSends();
}

void SharedSteamBackend::ProcessQueue()
{
    std::deque<Outgoing> batch;
    {
        std::lock_guard guard(Lock);
        batch.swap(Waiting);
    }
    for (Outgoing& item : batch) {
        if (item.Job) {
            FlushSends();
            item.Job();
            continue;
        }
        if (item.LeftLobby != 0) {
            const std::string hex = SharedIdText(item.LeftLobby);
            if (Connected)
                Subscriber.Send({"UNSUBSCRIBE", "lobby:" + hex});
            for (auto it = ReadFrom.begin(); it != ReadFrom.end();)
                it = it->first.ends_with(" log:" + hex) ? ReadFrom.erase(it) : std::next(it);
            HeirWritten.erase(item.LeftLobby);
            if (Connected)
                MindPeerChannels();
        }
        if (!Connected) {
            if (item.IsChatLine)
                Notice(ServiceNotice::LineLost);
            continue;
        }
        if (item.PacketTo != 0) {
            AppendPacket(item);
            continue;
        }
        if (item.RunsScript)
            Link.Append(Script(item.ScriptToRun, item.Arguments));
        PendingChatLines += item.IsChatLine ? 1 : 0;
    }
    FlushSends();
}

// The sends go out at once; their answers are read when they have come (or before the next
// command), so a hint that arrives meanwhile is not held up by them.
void SharedSteamBackend::FlushSends()
{
    if (Link.Waiting() > 0 && !Link.Flush())
        Lose();
}

void SharedSteamBackend::SettleSends()
{
    const size_t sent = Link.Waiting();
    if (sent == 0)
        return;
    const std::vector<Reply> answers = Link.TakeAnswers();
    for (const Reply& answer : answers) {
        if (IsError(answer.get()) && !RefusedWriteTold) {
            RefusedWriteTold = true;
            std::fprintf(stderr, "platform: the server refused a write: %s\n", answer->str);
        }
    }
    if (answers.size() < sent)
        Lose();
    PendingChatLines = 0;
}

// One command and its answer, after the answers the sends before it are owed.
Reply SharedSteamBackend::Ask(const Words& words)
{
    SettleSends();
    return Link.Command(words);
}

void SharedSteamBackend::AppendPacket(const Outgoing& item)
{
    std::string name;
    {
        std::lock_guard guard(Lock);
        const auto known = Names.find(item.PacketTo);
        if (known != Names.end())
            name = known->second;
    }
    if (name.empty()) {
        FlushSends();
        name = NameOf(item.PacketTo);
        if (name.empty() || !Connected)
            return;   // nobody on this server has that id: the packet is lost, as a datagram may be
    }
    if (LossShare > 0.0 && Loss(LossDraws) < LossShare)
        return;
    // Only this player may publish on its own "from:" channels, so the channel names the sender.
    Link.Append({"PUBLISH", "from:" + Login.User + ":to:" + name + ":" + item.PacketChannel, item.PacketBytes});
}

void SharedSteamBackend::ReadSubscriber()
{
    if (!SubscriberReadable)
        return;
    SubscriberReadable = false;
    if (!Subscriber.ReadReceived()) {
        Lose();
        return;
    }
    for (;;) {
        const Reply push = Subscriber.NextReceived();
        if (!push)
            break;
        HandlePush(push.get());
    }
    if (!Subscriber.IsOpen())
        Lose();
}

void SharedSteamBackend::HandlePush(const redisReply* push)
{
    const std::vector<const redisReply*> parts = ElementsOf(push);
    if (parts.size() < 3 || parts[0]->type != REDIS_REPLY_STRING || parts[1]->type != REDIS_REPLY_STRING)
        return;
    const std::string kind = TextOf(parts[0]);
    if (kind == "subscribe") {
        // From here on no hint of this channel is missed: what came before is read now.
        uint64_t lobby = 0;
        const std::string channel = TextOf(parts[1]);
        if (channel.rfind("lobby:", 0) == 0 && ParseSharedId(channel.substr(6), &lobby))
            CatchUp(lobby);
        else if (channel == "ev:" + Login.User)
            for (const auto& [stream, start] : ReadFrom)
                if (stream.find(" log:") == std::string::npos)
                    Hinted.emplace(stream.substr(0, stream.find(' ')), stream.substr(stream.find(' ') + 1));
        return;
    }
    if (kind != "message" || parts[2]->type != REDIS_REPLY_STRING)
        return;
    if (parts[1]->len > 5 && std::memcmp(parts[1]->str, "from:", 5) == 0) {
        TakePacket(parts[1], parts[2]);
        return;
    }
    SharedHint hint;
    if (!ParseSharedHint(parts[1]->str, parts[1]->len, parts[2]->str, parts[2]->len, &hint))
        return;
    switch (hint.Type) {
    case SharedHint::LobbyLog: {
        std::lock_guard guard(Lock);
        if (Joined.count(hint.Lobby))
            Hinted.emplace(hint.Writer, "log:" + SharedIdText(hint.Lobby));
        break;
    }
    case SharedHint::Invitations:
        Hinted.emplace(hint.Writer, "invites");
        break;
    }
}

// A peer packet on "from:<sender>:to:<player>:0", the game's channel (the only one listened
// to): only what a packet may be is held.
void SharedSteamBackend::TakePacket(const redisReply* channel, const redisReply* payload)
{
    if (payload->len == 0 || payload->len > kMaxPeerPacketBytes)
        return;
    const std::string name = TextOf(channel);
    const std::string tail = ":to:" + Login.User + ":0";
    if (name.size() <= 5 + tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return;
    const uint64_t sender = IdOfName(name.substr(5, name.size() - 5 - tail.size()));
    if (sender != 0)
        Hold(sender, std::string(payload->str, payload->len));
}

// The player listens for the packets of every member of its lobbies, each on a channel of its
// own, so that a packet costs the server one look-up, however many players there are.
void SharedSteamBackend::MindPeerChannels()
{
    std::set<std::string> wanted;
    {
        std::lock_guard guard(Lock);
        for (const auto& [id, lobby] : Joined)
            for (const SharedMember& member : lobby.Members)
                if (member.Name != Login.User)
                    wanted.insert(member.Name);
    }
    Words subscribe{"SUBSCRIBE"}, unsubscribe{"UNSUBSCRIBE"};
    for (const std::string& name : wanted)
        if (!PeerChannels.count(name))
            subscribe.push_back("from:" + name + ":to:" + Login.User + ":0");
    for (const std::string& name : PeerChannels)
        if (!wanted.count(name))
            unsubscribe.push_back("from:" + name + ":to:" + Login.User + ":0");
    if ((subscribe.size() > 1 && !Subscriber.Send(subscribe)) || (unsubscribe.size() > 1 && !Subscriber.Send(unsubscribe)))
        return;
    PeerChannels = std::move(wanted);
}

void SharedSteamBackend::CatchUp(uint64_t lobby)
{
    std::lock_guard guard(Lock);
    const auto found = Joined.find(lobby);
    if (found == Joined.end())
        return;
    for (const SharedMember& member : found->second.Members)
        Hinted.emplace(member.Name, "log:" + SharedIdText(lobby));
}

// One read of every hinted stream, each from where its last read ended. Lobby entries are
// taken in the order the server wrote them, whoever wrote them.
void SharedSteamBackend::ReadHinted()
{
    std::vector<std::pair<std::string, std::string>> streams;
    while (!Hinted.empty() && streams.size() < kStreamsPerRead) {
        streams.push_back(*Hinted.begin());
        Hinted.erase(Hinted.begin());
    }
    Words arguments{std::to_string(kReadBudgetBytes), std::to_string(kReadCount), std::to_string(kEntryLimitBytes)};
    for (const auto& [writer, suffix] : streams) {
        const auto start = ReadFrom.find(StreamKey(writer, suffix));
        arguments.push_back(writer);
        arguments.push_back(suffix);
        arguments.push_back(start != ReadFrom.end() ? start->second : FirstReadOf(suffix));
    }
    const Reply answer = RunScript(SharedScript::Read, arguments);
    if (!answer) {
        Lose();
        return;
    }
    struct LobbyItem {
        uint64_t Lobby;
        std::string Writer;
        uint64_t WriterId;
        SharedEntry Entry;
    };
    std::vector<LobbyItem> lobbyItems;
    std::vector<LobbyEvent> events;
    for (const redisReply* item : ElementsOf(answer.get())) {
        const std::vector<const redisReply*> parts = ElementsOf(item);
        uint64_t writerId = 0;
        std::vector<SharedEntry> entries;
        if (parts.size() != 5 || !ParseEntries(parts[4], &entries))
            continue;
        const std::string writer = TextOf(parts[0]), suffix = TextOf(parts[1]);
        const std::string stream = StreamKey(writer, suffix);
        if (!ParseSharedId(TextOf(parts[2]), &writerId)) {
            ReadFrom.erase(stream);   // nobody the server knows by that name
            continue;
        }
        uint64_t lobby = 0;
        const bool isLog = suffix.rfind("log:", 0) == 0 && ParseSharedId(suffix.substr(4), &lobby);
        if (isLog) {
            std::lock_guard guard(Lock);
            if (!Joined.count(lobby))
                continue;   // a lobby left meanwhile
        }
        if (!entries.empty())
            ReadFrom[stream] = "(" + entries.back().Id;
        if (IntegerOf(parts[3]) == 1)
            Hinted.emplace(writer, suffix);
        {
            std::lock_guard guard(Lock);
            Names[writerId] = writer;
        }
        if (isLog) {
            for (SharedEntry& entry : entries)
                lobbyItems.push_back({lobby, writer, writerId, std::move(entry)});
        } else if (suffix == "invites") {
            for (const SharedEntry& entry : entries) {
                const auto invited = entry.Fields.find("l");
                uint64_t invitedLobby = 0;
                if (invited != entry.Fields.end() && ParseSharedId(invited->second, &invitedLobby)) {
                    LobbyEvent event;
                    event.Type = LobbyEvent::Invitation;
                    event.Lobby = invitedLobby;
                    event.Member = writerId;
                    events.push_back(std::move(event));
                }
            }
        }
        if (ReadFrom.size() > kRememberedStreams) {
            const auto peer = std::find_if(ReadFrom.begin(), ReadFrom.end(),
                                           [](const auto& entry) { return entry.first.find(" log:") == std::string::npos; });
            if (peer != ReadFrom.end())
                ReadFrom.erase(peer);
        }
    }
    std::stable_sort(lobbyItems.begin(), lobbyItems.end(),
                     [](const LobbyItem& a, const LobbyItem& b) { return EntryEarlier(a.Entry.Id, b.Entry.Id); });
    std::set<uint64_t> touched, toRead;
    {
        std::lock_guard guard(Lock);
        for (const LobbyItem& item : lobbyItems) {
            const auto lobby = Joined.find(item.Lobby);
            if (lobby == Joined.end())
                continue;
            const LogOutcome outcome =
                ApplyLogEntry(item.Lobby, lobby->second, item.Writer, item.WriterId, item.Entry, &events);
            touched.insert(item.Lobby);
            if (outcome == LogOutcome::OwnerLeft || outcome == LogOutcome::MemberAgain)
                toRead.insert(item.Lobby);
        }
    }
    touched.insert(toRead.begin(), toRead.end());
    FinishLobbyChanges(toRead, touched, std::move(events));
}

// The game hears of a change once the copy holds all of it, the new owner too; then the owner
// minds its records.
void SharedSteamBackend::FinishLobbyChanges(const std::set<uint64_t>& toRead, const std::set<uint64_t>& touched,
                                            std::vector<LobbyEvent>&& events)
{
    for (uint64_t lobby : toRead)
        RefreshLobby(lobby, &events);
    TakeEvents(std::move(events));
    for (uint64_t lobby : touched)
        MindOwnership(lobby);
    MindPeerChannels();
    FlushSends();
}

// Reads the whole lobby again (its owner has changed, or a member came back) and tells the game
// what differs from its copy.
void SharedSteamBackend::RefreshLobby(uint64_t lobby, std::vector<LobbyEvent>* events)
{
    const Reply answer = RunScript(SharedScript::LobbyState, {SharedIdText(lobby)});
    SharedLobby state;
    std::map<std::string, std::string> ends;
    if (!ParseLobbyState(answer.get(), &state, &ends))
        return;
    const std::string hex = SharedIdText(lobby);
    for (const auto& [name, end] : ends)
        if (!ReadFrom.count(StreamKey(name, "log:" + hex)))
            ReadFrom[StreamKey(name, "log:" + hex)] = "(" + end;
    std::lock_guard guard(Lock);
    const auto was = Joined.find(lobby);
    if (was == Joined.end())
        return;
    KeepArrivalOrder(was->second, state);
    DiffLobby(lobby, was->second, state, events);
    was->second = std::move(state);
}

// The owner copies the lobby's data into its own record when the lobby passes to it, and keeps
// naming its heir, so that the lobby can pass on when it leaves or its game is lost.
void SharedSteamBackend::MindOwnership(uint64_t lobby)
{
    std::string takeFrom, heir;
    {
        std::lock_guard guard(Lock);
        const auto found = Joined.find(lobby);
        if (found == Joined.end() || found->second.Owner != Login.User)
            return;
        SharedLobby& copy = found->second;
        if (copy.RecordHolder != Login.User) {
            takeFrom = copy.RecordHolder;
            copy.RecordHolder = Login.User;
        }
        heir = copy.Heir();
    }
    const std::string hex = SharedIdText(lobby);
    if (!takeFrom.empty())
        Link.Append(Script(SharedScript::Takeover, {Login.User, hex, takeFrom}));
    const auto written = HeirWritten.find(lobby);
    if (written == HeirWritten.end() || written->second != heir) {
        Link.Append({"HSET", "p:" + Login.User + ":lobby:" + hex, "heir", heir});
        HeirWritten[lobby] = heir;
    }
}

// The heartbeat, and the members of the player's lobbies whose games have gone silent.
void SharedSteamBackend::Beat()
{
    NextBeat = Clock::now() + kBeatPeriod;
    std::vector<std::string> names;
    {
        std::lock_guard guard(Lock);
        std::set<std::string> seen;
        for (const auto& [id, lobby] : Joined)
            for (const SharedMember& member : lobby.Members)
                if (member.Name != Login.User && seen.insert(member.Name).second)
                    names.push_back(member.Name);
    }
    SettleSends();
    if (!Connected)
        return;
    Link.Append({"SET", "p:" + Login.User + ":alive", "1", "PX", kAliveMilliseconds});
    Link.Append(Script(SharedScript::Alive, names));
    const std::vector<Reply> answers = Link.TakeAnswers();
    if (answers.size() < 2) {
        Lose();
        return;
    }
    const std::vector<const redisReply*> alive = ElementsOf(answers[1].get());
    if (alive.size() != names.size())
        return;
    std::vector<LobbyEvent> events;
    std::set<uint64_t> toRead;
    {
        std::lock_guard guard(Lock);
        for (size_t i = 0; i < names.size(); ++i) {
            if (IntegerOf(alive[i]) != 0)
                continue;
            for (auto& [id, lobby] : Joined)
                if (RemoveMember(id, lobby, names[i], &events) == LogOutcome::OwnerLeft)
                    toRead.insert(id);
        }
    }
    FinishLobbyChanges(toRead, toRead, std::move(events));
}

void SharedSteamBackend::Lose()
{
    CloseLinks();
    if (!Connected)
        return;
    Connected = false;
    Hinted.clear();
    PeerChannels.clear();   // a new subscription starts with none
    if (!LostNoticed) {
        LostNoticed = true;
        Notice(ServiceNotice::Lost);
        std::fprintf(stderr, "platform: the server %s:%d is lost; the game seeks it again\n", Login.Host.c_str(), Login.Port);
    }
    if (PendingChatLines > 0)
        Notice(ServiceNotice::LineLost);   // sent, and never taken
    PendingChatLines = 0;
    RetryPause = kFirstRetryPause;
    NextAttempt = Clock::now() + RetryPause;
}

// The player comes back as it was: its id, its lobbies with its place in them, its owner's
// records and member data, and its subscriptions, which then read what it missed.
void SharedSteamBackend::Reconnect()
{
    if (OpenLinks() != LinkProblem::None || !ClaimId() || !Reannounce()) {
        CloseLinks();
        RetryPause = std::min<Clock::duration>(RetryPause * 2, kLongestRetryPause);
        NextAttempt = Clock::now() + RetryPause;
        return;
    }
    Connected = true;
    RetryPause = kFirstRetryPause;
    NextBeat = Clock::now() + kBeatPeriod;
    if (LostNoticed) {
        LostNoticed = false;
        Notice(ServiceNotice::Back);
        std::fprintf(stderr, "platform: the server %s:%d is back\n", Login.Host.c_str(), Login.Port);
    }
}

bool SharedSteamBackend::Reannounce()
{
    if (!Subscriber.Send({"SUBSCRIBE", "ev:" + Login.User}))
        return false;
    struct Place {
        uint64_t Lobby;
        std::string Joined;
        std::string Limit;
        std::map<std::string, std::string> OwnData, LobbyData;
    };
    std::vector<Place> places;
    {
        std::lock_guard guard(Lock);
        for (const auto& [id, lobby] : Joined) {
            const SharedMember* me = lobby.Find(Login.User);
            Place place{id, me ? me->Joined : "", "", me ? me->Data : std::map<std::string, std::string>{}, {}};
            if (lobby.Owner == Login.User) {
                place.Limit = std::to_string(lobby.Limit);
                place.LobbyData = lobby.Data;
            }
            places.push_back(std::move(place));
        }
    }
    SettleSends();
    for (const Place& place : places) {
        const std::string hex = SharedIdText(place.Lobby);
        // After a server that lost its data, the player's own records are written again.
        Words member{"HSET", "p:" + Login.User + ":member:" + hex, "j", place.Joined};
        for (const auto& [key, value] : place.OwnData) {
            member.push_back("m:" + key);
            member.push_back(value);
        }
        Link.Append(member);
        if (!place.Limit.empty()) {
            Words record{"HSET", "p:" + Login.User + ":lobby:" + hex, "limit", place.Limit};
            for (const auto& [key, value] : place.LobbyData) {
                record.push_back("d:" + key);
                record.push_back(value);
            }
            Link.Append(record);
        }
        if (Link.TakeAnswers().size() != (place.Limit.empty() ? 1u : 2u))
            return false;
        HeirWritten.erase(place.Lobby);
        if (!EnterLobby(place.Lobby, "", place.Joined, false) && !Link.IsOpen())
            return false;
    }
    return Link.IsOpen() && Subscriber.IsOpen();
}

void SharedSteamBackend::TakeEvents(std::vector<LobbyEvent>&& events)
{
    std::lock_guard guard(Lock);
    for (LobbyEvent& event : events) {
        EventBytes += event.Bytes.size();
        Events.push_back(std::move(event));
    }
    // A game that stopped taking events loses the oldest first.
    while (!Events.empty() && (Events.size() > kHeldEvents || EventBytes > kHeldEventBytes)) {
        EventBytes -= Events.front().Bytes.size();
        Events.pop_front();
    }
}

// Held packets are capped per sender and in all; the oldest go first.
void SharedSteamBackend::Hold(uint64_t sender, std::string&& bytes)
{
    std::lock_guard guard(Lock);
    size_t fromSender = 0, senderBytes = 0;
    for (const PeerPacket& packet : Packets)
        if (packet.Sender == sender) {
            ++fromSender;
            senderBytes += packet.Bytes.size();
        }
    for (auto it = Packets.begin();
         it != Packets.end() && (fromSender >= kHeldPacketsPerSender || senderBytes + bytes.size() > kHeldPacketBytesPerSender);) {
        if (it->Sender != sender) {
            ++it;
            continue;
        }
        --fromSender;
        senderBytes -= it->Bytes.size();
        PacketBytes -= it->Bytes.size();
        it = Packets.erase(it);
    }
    while (!Packets.empty() && (Packets.size() >= kHeldPackets || PacketBytes + bytes.size() > kHeldPacketBytes)) {
        PacketBytes -= Packets.front().Bytes.size();
        Packets.pop_front();
    }
    PacketBytes += bytes.size();
    Packets.push_back({sender, std::vector<unsigned char>(bytes.begin(), bytes.end())});
}

void SharedSteamBackend::Notice(ServiceNotice notice)
{
    std::lock_guard guard(Lock);
    if (Notices.size() < 64)
        Notices.push_back(notice);
}

// The server user that holds a platform id, as the id table and the user's own record agree;
// "" for none. Asked of the server once per id.
std::string SharedSteamBackend::NameOf(uint64_t id)
{
    {
        std::lock_guard guard(Lock);
        const auto known = Names.find(id);
        if (known != Names.end())
            return known->second;
    }
    const Reply name = Ask({"HGET", "ids", SharedIdText(id)});
    const std::string text = TextOf(name.get());
    if (!IsSharedPlayerName(text))
        return "";
    const Reply own = Ask({"GET", "p:" + text + ":id"});
    if (TextOf(own.get()) != SharedIdText(id))
        return "";
    std::lock_guard guard(Lock);
    Names[id] = text;
    return text;
}

// The platform id of a server user, as its own record and the id table agree; 0 for none. A
// name is asked of the server once.
uint64_t SharedSteamBackend::IdOfName(const std::string& name)
{
    if (!IsSharedPlayerName(name))
        return 0;
    {
        std::lock_guard guard(Lock);
        for (const auto& [id, known] : Names)
            if (known == name)
                return id;
        if (Strangers.count(name))
            return 0;
    }
    uint64_t id = 0;
    if (ParseSharedId(TextOf(Ask({"GET", "p:" + name + ":id"}).get()), &id) &&
        TextOf(Ask({"HGET", "ids", SharedIdText(id)}).get()) == name) {
        std::lock_guard guard(Lock);
        Names[id] = name;
        return id;
    }
    std::lock_guard guard(Lock);
    if (Strangers.size() < kRememberedStreams)
        Strangers.insert(name);
    return 0;
}

Words SharedSteamBackend::Script(SharedScript script, const Words& arguments) const
{
    Words words{"EVALSHA", Shas[static_cast<size_t>(script)], "0"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

Reply SharedSteamBackend::RunScript(SharedScript script, const Words& arguments)
{
    Reply answer = Ask(Script(script, arguments));
    if (answer && answer->type == REDIS_REPLY_ERROR && !RefusedWriteTold) {
        RefusedWriteTold = true;
        std::fprintf(stderr, "platform: the server refused a script: %s\n", answer->str);
    }
    return answer;
}

} // namespace

bool IsSharedPlayerName(const std::string& name)
{
    return !name.empty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool ParseSharedHint(const char* channel, size_t channelSize, const char* payload, size_t payloadSize, SharedHint* hint)
{
    if (!channel || !payload || channelSize > 64 || payloadSize > 64)
        return false;
    const std::string where(channel, channelSize), what(payload, payloadSize);
    if (where.rfind("lobby:", 0) == 0) {
        if (!ParseSharedId(where.substr(6), &hint->Lobby) || !IsSharedPlayerName(what))
            return false;
        hint->Type = SharedHint::LobbyLog;
        hint->Writer = what;
        return true;
    }
    if (where.rfind("ev:", 0) != 0 || what.size() < 3 || what[1] != '|' || !IsSharedPlayerName(what.substr(2)))
        return false;
    if (what[0] != 'I')
        return false;
    hint->Type = SharedHint::Invitations;
    hint->Writer = what.substr(2);
    hint->Lobby = 0;
    return true;
}

std::string SharedIdText(uint64_t id)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
    return text;
}

bool ParseSharedId(const std::string& text, uint64_t* id)
{
    if (text.size() != 16 || !std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
        return false;
    *id = std::strtoull(text.c_str(), nullptr, 16);
    return true;
}

std::unique_ptr<SteamBackend> MakeSharedSteamBackend(const SharedServerLogin& login, double lossShare)
{
    return std::make_unique<SharedSteamBackend>(login, std::clamp(lossShare, 0.0, 1.0));
}

std::unique_ptr<SteamBackend> MakeConfiguredSteamBackend(const std::string& backend, const std::string& server,
                                                         const std::string& user, const std::string& password,
                                                         double lossShare)
{
    if (backend != "shared")
        return nullptr;
    SharedServerLogin login;
    login.User = user;
    login.Password = password;
    const size_t colon = server.rfind(':');
    login.Host = colon == std::string::npos ? server : server.substr(0, colon);
    const long port = colon == std::string::npos ? 0 : std::strtol(server.c_str() + colon + 1, nullptr, 10);
    if (!login.Host.empty() && port > 0 && port <= 65535)
        login.Port = static_cast<int>(port);
    return MakeSharedSteamBackend(login, lossShare);   // without a usable address it opens nothing
}
