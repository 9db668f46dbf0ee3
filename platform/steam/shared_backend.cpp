#include "platform/steam/shared_backend.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kHeartbeatMilliseconds = 2000;
constexpr int kAliveMilliseconds = 10000;       // a silent game is reaped 10 to 12 s after its last beat
constexpr size_t kMaxPeerPacketBytes = 4096;
constexpr size_t kMaxHeldPackets = 4096;        // per channel: a reader that stopped reading loses the oldest
constexpr size_t kMaxHeldEvents = 8192;
constexpr uint32_t kLossSeed = 26;

// The board names the game looks up: one per track and the version board.
constexpr const char* kKnownBoards[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                        "10", "11", "12", "13", "14", "141025"};

// Every published note is "<kind>|<lobby>|<member>|<number>|" and then its bytes: C chat entry,
// D data change, M membership (1 entered, 2 left), I invitation, P peer packet (number: channel).
const char* const kCreateScript = R"(
local key = 'lobby:' .. ARGV[1]
redis.call('HSET', key, 'limit', ARGV[3], 'owner', ARGV[2])
redis.call('RPUSH', key .. ':members', ARGV[2])
redis.call('SADD', 'lobbies', ARGV[1])
return 1)";

const char* const kJoinScript = R"(
local key = 'lobby:' .. ARGV[1]
local limit = tonumber(redis.call('HGET', key, 'limit'))
if not limit then return 0 end
local members = redis.call('LRANGE', key .. ':members', 0, -1)
for _, m in ipairs(members) do if m == ARGV[2] then return 1 end end
if #members >= limit then return 0 end
redis.call('RPUSH', key .. ':members', ARGV[2])
local note = 'M|' .. ARGV[1] .. '|' .. ARGV[2] .. '|1|'
for _, m in ipairs(members) do redis.call('PUBLISH', 'ev:' .. m, note) end
redis.call('PUBLISH', 'ev:' .. ARGV[2], note)
return 1)";

// Ownership passes to the member who joined first among those left.
const char* const kLeaveScript = R"(
local key = 'lobby:' .. ARGV[1]
if redis.call('LREM', key .. ':members', 0, ARGV[2]) == 0 then return 0 end
redis.call('DEL', key .. ':member:' .. ARGV[2])
local members = redis.call('LRANGE', key .. ':members', 0, -1)
if #members == 0 then
  redis.call('DEL', key, key .. ':members', key .. ':data')
  redis.call('SREM', 'lobbies', ARGV[1])
  return 1
end
if redis.call('HGET', key, 'owner') == ARGV[2] then redis.call('HSET', key, 'owner', members[1]) end
local note = 'M|' .. ARGV[1] .. '|' .. ARGV[2] .. '|2|'
for _, m in ipairs(members) do redis.call('PUBLISH', 'ev:' .. m, note) end
return 1)";

const char* const kSetDataScript = R"(
local key = 'lobby:' .. ARGV[1]
if redis.call('HGET', key, 'owner') ~= ARGV[2] then return 0 end
redis.call('HSET', key .. ':data', ARGV[3], ARGV[4])
local note = 'D|' .. ARGV[1] .. '|' .. ARGV[1] .. '|0|'
for _, m in ipairs(redis.call('LRANGE', key .. ':members', 0, -1)) do redis.call('PUBLISH', 'ev:' .. m, note) end
return 1)";

const char* const kSetMemberScript = R"(
local key = 'lobby:' .. ARGV[1]
if not redis.call('LPOS', key .. ':members', ARGV[2]) then return 0 end
redis.call('HSET', key .. ':member:' .. ARGV[2], ARGV[3], ARGV[4])
local note = 'D|' .. ARGV[1] .. '|' .. ARGV[2] .. '|0|'
for _, m in ipairs(redis.call('LRANGE', key .. ':members', 0, -1)) do redis.call('PUBLISH', 'ev:' .. m, note) end
return 1)";

const char* const kChatScript = R"(
local key = 'lobby:' .. ARGV[1]
if not redis.call('LPOS', key .. ':members', ARGV[2]) then return 0 end
local note = 'C|' .. ARGV[1] .. '|' .. ARGV[2] .. '|0|' .. ARGV[3]
for _, m in ipairs(redis.call('LRANGE', key .. ':members', 0, -1)) do redis.call('PUBLISH', 'ev:' .. m, note) end
return 1)";

using Reply = std::unique_ptr<redisReply, void (*)(void*)>;

// A connection of one thread; null when the server cannot be reached.
redisContext* Connect(const std::string& host, int port)
{
    const timeval timeout{2, 0};
    redisContext* context = redisConnectWithTimeout(host.c_str(), port, timeout);
    if (context && context->err) {
        redisFree(context);
        return nullptr;
    }
    return context;
}

Reply Command(redisContext* context, const std::vector<std::string>& words)
{
    if (!context)
        return Reply(nullptr, freeReplyObject);
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& word : words) {
        argv.push_back(word.data());
        lengths.push_back(word.size());
    }
    void* answer = redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
    return Reply(static_cast<redisReply*>(answer), freeReplyObject);
}

long long IntegerOf(const Reply& reply)
{
    if (!reply)
        return 0;
    if (reply->type == REDIS_REPLY_INTEGER)
        return reply->integer;
    if (reply->type == REDIS_REPLY_STRING)
        return std::strtoll(reply->str, nullptr, 10);
    return 0;
}

std::string TextOf(const Reply& reply)
{
    return reply && reply->type == REDIS_REPLY_STRING ? std::string(reply->str, reply->len) : std::string();
}

std::vector<std::string> TextsOf(const Reply& reply)
{
    std::vector<std::string> texts;
    if (reply && reply->type == REDIS_REPLY_ARRAY)
        for (size_t i = 0; i < reply->elements; ++i)
            if (reply->element[i]->type == REDIS_REPLY_STRING)
                texts.emplace_back(reply->element[i]->str, reply->element[i]->len);
    return texts;
}

uint64_t IdOf(const std::string& text)
{
    return std::strtoull(text.c_str(), nullptr, 10);
}

class SharedSteamBackend : public SteamBackend {
public:
    SharedSteamBackend(std::string host, int port, double lossShare)
        : Host(std::move(host)), Port(port), LossShare(lossShare), Identity(MakeLocalSteamBackend())
    {
    }
    ~SharedSteamBackend() override { Close(); }

    bool Open() override
    {
        if (Link)
            return true;
        if (!Identity->Open())
            return false;
        User = Identity->UserId();
        UserText = std::to_string(User);
        Link = Connect(Host, Port);
        redisContext* listener = Connect(Host, Port);
        redisContext* beat = Connect(Host, Port);
        if (!Link || !listener || !beat || !Subscribe(listener)) {
            for (redisContext* context : {Link, listener, beat})
                if (context)
                    redisFree(context);
            Link = nullptr;
            return false;
        }
        for (size_t i = 0; i < std::size(kKnownBoards); ++i)
            Command(Link, {"HSETNX", "boards", kKnownBoards[i], std::to_string(i + 1)});
        Command(Link, {"HSET", "names", UserText, Identity->PersonaName()});
        Command(Link, {"SADD", "players", UserText});
        Beat(Link);
        Stopping.store(false, std::memory_order_release);
        Listener = std::thread([this, listener] { Listen(listener); });
        Heart = std::thread([this, beat] { KeepAlive(beat); });
        return true;
    }

    void Close() override
    {
        if (!Link)
            return;
        {
            std::lock_guard guard(StopLock);
            Stopping.store(true, std::memory_order_release);
        }
        StopSignal.notify_all();
        Command(Link, {"PUBLISH", Channel(User), "Q|0|0|0|"});   // wakes the listener
        if (Listener.joinable())
            Listener.join();
        if (Heart.joinable())
            Heart.join();
        Command(Link, {"DEL", "alive:" + UserText});
        Command(Link, {"SREM", "players", UserText});
        redisFree(Link);
        Link = nullptr;
    }

    uint64_t UserId() override { return User; }
    std::string PersonaName() override { return Identity->PersonaName(); }

    bool LoadStats(uint64_t userId, StoredStats* stats) override
    {
        *stats = {};
        const Reply reply = Command(Link, {"HGETALL", "stats:" + std::to_string(userId)});
        if (!reply || reply->type != REDIS_REPLY_ARRAY)
            return false;
        const std::vector<std::string> pairs = TextsOf(reply);
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const std::string& field = pairs[i];
            if (field.rfind("i:", 0) == 0)
                stats->Ints[field.substr(2)] = static_cast<int32_t>(std::strtol(pairs[i + 1].c_str(), nullptr, 10));
            else if (field.rfind("f:", 0) == 0)
                stats->Floats[field.substr(2)] = std::strtof(pairs[i + 1].c_str(), nullptr);
        }
        return true;
    }

    StatsStoreOutcome SaveStats(uint64_t userId, const StoredStats& stats) override
    {
        std::vector<std::string> words{"HSET", "stats:" + std::to_string(userId)};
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
        const Reply reply = Command(Link, words);
        return reply && reply->type == REDIS_REPLY_INTEGER ? StatsStoreOutcome::Stored : StatsStoreOutcome::Failed;
    }

    uint64_t FindLeaderboard(const std::string& name) override
    {
        return IdOf(TextOf(Command(Link, {"HGET", "boards", name})));
    }

    bool SendPeerPacket(uint64_t destination, const void* data, size_t size, int channel) override
    {
        if (!Link || !data || size == 0 || size > kMaxPeerPacketBytes || destination == 0)
            return false;
        if (LossShare > 0.0 && Loss(LossDraws) < LossShare)
            return true;   // lost on the way, as a datagram may be
        std::string note = "P|0|" + UserText + "|" + std::to_string(channel) + "|";
        note.append(static_cast<const char*>(data), size);
        return IntegerOf(Command(Link, {"PUBLISH", Channel(destination), note})) > 0;
    }

    bool ReceivePeerPacket(int channel, PeerPacket* packet) override
    {
        std::lock_guard guard(InboxLock);
        std::deque<PeerPacket>& packets = Packets[channel];
        if (packets.empty())
            return false;
        *packet = std::move(packets.front());
        packets.pop_front();
        return true;
    }

    void ClosePeerSession(uint64_t peer) override
    {
        std::lock_guard guard(InboxLock);
        for (auto& [channel, packets] : Packets)
            std::erase_if(packets, [&](const PeerPacket& packet) { return packet.Sender == peer; });
    }

    std::vector<uint64_t> ListLobbies() override
    {
        std::vector<uint64_t> ids;
        for (const std::string& text : TextsOf(Command(Link, {"SMEMBERS", "lobbies"})))
            ids.push_back(IdOf(text));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    uint64_t CreateLobby(int memberLimit) override
    {
        if (!Link || memberLimit < 1)
            return 0;
        const long long number = IntegerOf(Command(Link, {"INCR", "lobby:next"}));
        if (number <= 0)
            return 0;
        const uint64_t id = kLobbyIdBase | (static_cast<uint64_t>(number) & 0xFFFFFFFFull);
        if (IntegerOf(Script(kCreateScript, {std::to_string(id), UserText, std::to_string(memberLimit)})) != 1)
            return 0;
        return id;
    }

    bool JoinLobby(uint64_t lobby) override
    {
        return IntegerOf(Script(kJoinScript, {std::to_string(lobby), UserText})) == 1;
    }

    void LeaveLobby(uint64_t lobby) override { Script(kLeaveScript, {std::to_string(lobby), UserText}); }

    std::vector<uint64_t> LobbyMembers(uint64_t lobby) override
    {
        std::vector<uint64_t> ids;
        for (const std::string& text : TextsOf(Command(Link, {"LRANGE", LobbyKey(lobby) + ":members", "0", "-1"})))
            ids.push_back(IdOf(text));
        return ids;
    }

    int LobbyMemberLimit(uint64_t lobby) override
    {
        return static_cast<int>(IntegerOf(Command(Link, {"HGET", LobbyKey(lobby), "limit"})));
    }

    uint64_t LobbyOwner(uint64_t lobby) override
    {
        return IdOf(TextOf(Command(Link, {"HGET", LobbyKey(lobby), "owner"})));
    }

    void SetLobbyData(uint64_t lobby, const std::string& key, const std::string& value) override
    {
        Script(kSetDataScript, {std::to_string(lobby), UserText, key, value});
    }

    std::string LobbyData(uint64_t lobby, const std::string& key) override
    {
        return TextOf(Command(Link, {"HGET", LobbyKey(lobby) + ":data", key}));
    }

    void SetMemberData(uint64_t lobby, const std::string& key, const std::string& value) override
    {
        Script(kSetMemberScript, {std::to_string(lobby), UserText, key, value});
    }

    std::string MemberData(uint64_t lobby, uint64_t member, const std::string& key) override
    {
        return TextOf(Command(Link, {"HGET", LobbyKey(lobby) + ":member:" + std::to_string(member), key}));
    }

    bool SendLobbyChat(uint64_t lobby, const void* data, size_t size) override
    {
        if (!data || size == 0 || size > kMaxChatEntryBytes)
            return false;
        const std::string bytes(static_cast<const char*>(data), size);
        return IntegerOf(Script(kChatScript, {std::to_string(lobby), UserText, bytes})) == 1;
    }

    bool TakeLobbyEvent(LobbyEvent* event) override
    {
        std::lock_guard guard(InboxLock);
        if (Events.empty())
            return false;
        *event = std::move(Events.front());
        Events.pop_front();
        return true;
    }

    void InviteEveryone(uint64_t lobby) override
    {
        const std::string note = "I|" + std::to_string(lobby) + "|" + UserText + "|0|";
        for (const std::string& player : TextsOf(Command(Link, {"SMEMBERS", "players"})))
            if (player != UserText)
                Command(Link, {"PUBLISH", "ev:" + player, note});
    }

    std::string PlayerName(uint64_t user) override
    {
        return TextOf(Command(Link, {"HGET", "names", std::to_string(user)}));
    }

private:
    static std::string LobbyKey(uint64_t lobby) { return "lobby:" + std::to_string(lobby); }
    static std::string Channel(uint64_t user) { return "ev:" + std::to_string(user); }

    Reply Script(const char* script, std::vector<std::string> arguments)
    {
        std::vector<std::string> words{"EVAL", script, "0"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return Command(Link, words);
    }

    bool Subscribe(redisContext* listener)
    {
        const Reply reply = Command(listener, {"SUBSCRIBE", Channel(User)});
        return reply && reply->type == REDIS_REPLY_ARRAY;
    }

    void Beat(redisContext* context)
    {
        Command(context, {"SET", "alive:" + UserText, "1", "PX", std::to_string(kAliveMilliseconds)});
    }

    // The listener thread: every note on the player's channel becomes an event or a packet.
    void Listen(redisContext* listener)
    {
        while (!Stopping.load(std::memory_order_acquire)) {
            void* answer = nullptr;
            if (redisGetReply(listener, &answer) != REDIS_OK)
                break;
            const Reply reply(static_cast<redisReply*>(answer), freeReplyObject);
            if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 3 || reply->element[2]->type != REDIS_REPLY_STRING)
                continue;
            SharedNote note;
            if (ParseSharedNote(reply->element[2]->str, reply->element[2]->len, &note))
                Hold(std::move(note));
        }
        redisFree(listener);
    }

    void Hold(SharedNote&& note)
    {
        std::lock_guard guard(InboxLock);
        if (note.Kind == 'P') {
            std::deque<PeerPacket>& packets = Packets[static_cast<int>(note.Number)];
            packets.push_back({note.Member, std::move(note.Bytes)});
            if (packets.size() > kMaxHeldPackets)
                packets.pop_front();
            return;
        }
        LobbyEvent event;
        event.Lobby = note.Lobby;
        event.Member = note.Member;
        switch (note.Kind) {
        case 'C':
            event.Type = LobbyEvent::ChatEntry;
            event.Bytes = std::move(note.Bytes);
            break;
        case 'D':
            event.Type = LobbyEvent::DataChanged;
            break;
        case 'M':
            event.Type = LobbyEvent::MemberChanged;
            event.StateChange = note.Number;
            break;
        case 'I':
            event.Type = LobbyEvent::Invitation;
            break;
        default:
            return;
        }
        Events.push_back(std::move(event));
        if (Events.size() > kMaxHeldEvents)
            Events.pop_front();
    }

    // The heartbeat thread: keeps the player's alive key and removes players whose key expired
    // from every lobby, so their lobbies see them leave.
    void KeepAlive(redisContext* beat)
    {
        std::unique_lock lock(StopLock);
        while (!StopSignal.wait_for(lock, std::chrono::milliseconds(kHeartbeatMilliseconds),
                                    [this] { return Stopping.load(std::memory_order_acquire); })) {
            lock.unlock();
            Beat(beat);
            ReapSilentPlayers(beat);
            lock.lock();
        }
        redisFree(beat);
    }

    void ReapSilentPlayers(redisContext* context)
    {
        for (const std::string& lobby : TextsOf(Command(context, {"SMEMBERS", "lobbies"}))) {
            for (const std::string& member : TextsOf(Command(context, {"LRANGE", "lobby:" + lobby + ":members", "0", "-1"}))) {
                if (IntegerOf(Command(context, {"EXISTS", "alive:" + member})) != 0)
                    continue;
                Command(context, {"EVAL", kLeaveScript, "0", lobby, member});
            }
        }
        for (const std::string& player : TextsOf(Command(context, {"SMEMBERS", "players"})))
            if (IntegerOf(Command(context, {"EXISTS", "alive:" + player})) == 0)
                Command(context, {"SREM", "players", player});
    }

    std::string Host;
    int Port;
    double LossShare;
    std::mt19937 LossDraws{kLossSeed};
    std::uniform_real_distribution<double> Loss{0.0, 1.0};
    std::unique_ptr<SteamBackend> Identity;
    uint64_t User = 0;
    std::string UserText;
    redisContext* Link = nullptr;       // the calling threads' connection (the platform serialises them)
    std::thread Listener;
    std::thread Heart;
    std::atomic<bool> Stopping{false};
    std::mutex StopLock;
    std::condition_variable StopSignal;
    std::mutex InboxLock;
    std::deque<LobbyEvent> Events;
    std::map<int, std::deque<PeerPacket>> Packets;
};

} // namespace

bool ParseSharedNote(const char* data, size_t size, SharedNote* note)
{
    if (!data || size < 2 || data[1] != '|')
        return false;
    note->Kind = data[0];
    size_t at = 2;
    uint64_t fields[3] = {};
    for (uint64_t& field : fields) {
        const size_t start = at;
        while (at < size && data[at] >= '0' && data[at] <= '9' && at - start < 20) {
            const uint64_t digit = static_cast<uint64_t>(data[at++] - '0');
            field = field > (UINT64_MAX - digit) / 10 ? UINT64_MAX : field * 10 + digit;
        }
        if (at == start || at >= size || data[at] != '|')
            return false;
        ++at;
    }
    note->Lobby = fields[0];
    note->Member = fields[1];
    note->Number = static_cast<uint32_t>(std::min<uint64_t>(fields[2], UINT32_MAX));
    note->Bytes.assign(data + at, data + size);
    return true;
}

std::unique_ptr<SteamBackend> MakeSharedSteamBackend(const std::string& host, int port, double lossShare)
{
    return std::make_unique<SharedSteamBackend>(host, port, std::clamp(lossShare, 0.0, 1.0));
}

std::unique_ptr<SteamBackend> MakeConfiguredSteamBackend(const std::string& backend, const std::string& server,
                                                         double lossShare)
{
    if (backend != "shared")
        return nullptr;
    const size_t colon = server.rfind(':');
    const std::string host = colon == std::string::npos ? server : server.substr(0, colon);
    const long port = colon == std::string::npos ? 0 : std::strtol(server.c_str() + colon + 1, nullptr, 10);
    if (host.empty() || port <= 0 || port > 65535)
        return MakeSharedSteamBackend("", 0, lossShare);   // opens nothing: the platform is unavailable
    return MakeSharedSteamBackend(host, static_cast<int>(port), lossShare);
}
