#include "platform/steam/shared_backend.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>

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

// Boards: "board:<id>" is a sorted set of "<rising>:<user>" by score, where <rising> is 13 digits
// that fall with every upload, so equal scores list the earlier upload first. Beside it, hashes
// by user: ":member" (the user's member of the set), ":details" (the detail values, 32-bit
// little-endian) and ":files" (the attached snapshot's handle).
// ARGV: board, user, score, force (1/0), details.
const char* const kUploadScript = R"(
local key = 'board:' .. ARGV[1]
local old = redis.call('HGET', key .. ':member', ARGV[2])
local score = tonumber(ARGV[3])
if old then
  local was = tonumber(redis.call('ZSCORE', key, old))
  if was then
    if ARGV[4] ~= '1' and score <= was then return old end
    if score == was then
      redis.call('HSET', key .. ':details', ARGV[2], ARGV[5])
      return old
    end
  end
  redis.call('ZREM', key, old)
end
local order = redis.call('INCR', 'board:uploads')
local member = string.format('%013d', 9999999999999 - order) .. ':' .. ARGV[2]
redis.call('ZADD', key, score, member)
redis.call('HSET', key .. ':member', ARGV[2], member)
redis.call('HSET', key .. ':details', ARGV[2], ARGV[5])
return member)";

// A snapshot that no entry of any board holds once this entry takes another is removed.
// ARGV: board, user, file.
const char* const kAttachScript = R"(
local key = 'board:' .. ARGV[1]
if not redis.call('HGET', key .. ':member', ARGV[2]) then return 0 end
local old = redis.call('HGET', key .. ':files', ARGV[2])
redis.call('HSET', key .. ':files', ARGV[2], ARGV[3])
if not old or old == ARGV[3] or old == '0' then return 1 end
for _, id in ipairs(redis.call('HVALS', 'boards')) do
  for _, file in ipairs(redis.call('HVALS', 'board:' .. id .. ':files')) do
    if file == old then return 1 end
  end
end
redis.call('DEL', 'ugc:' .. old)
redis.call('HDEL', 'ugc:owners', old)
return 1)";

// Cloud files are "cloud:<user>:<name>"; a share copies one to "ugc:<handle>" under a new handle.
// ARGV: user, name.
const char* const kShareScript = R"(
local bytes = redis.call('GET', 'cloud:' .. ARGV[1] .. ':' .. ARGV[2])
if not bytes then return 0 end
local handle = redis.call('INCR', 'ugc:next')
redis.call('SET', 'ugc:' .. handle, bytes)
redis.call('HSET', 'ugc:owners', handle, ARGV[1])
return handle)";

using Reply = std::unique_ptr<redisReply, void (*)(void*)>;

// Every command on a connection must be answered within this time; a server that stops
// answering then fails the command instead of holding the thread that waits on it.
constexpr timeval kCommandDeadline{2, 0};

// A connection of one thread; null when the server cannot be reached.
redisContext* Connect(const std::string& host, int port)
{
    redisContext* context = redisConnectWithTimeout(host.c_str(), port, kCommandDeadline);
    if (context && (context->err || redisSetTimeout(context, kCommandDeadline) != REDIS_OK)) {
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

// The user of a board member "<13 digits>:<user>"; 0 for anything else.
uint64_t UserOfMember(const std::string& member)
{
    constexpr size_t kOrderDigits = 13;
    const auto digits = [&](size_t from, size_t to) {
        return std::all_of(member.begin() + static_cast<long>(from), member.begin() + static_cast<long>(to),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    if (member.size() <= kOrderDigits + 1 || member.size() > kOrderDigits + 1 + 20 || member[kOrderDigits] != ':' ||
        !digits(0, kOrderDigits) || !digits(kOrderDigits + 1, member.size()))
        return 0;
    return IdOf(member.substr(kOrderDigits + 1));
}

int32_t ScoreOf(const std::string& text)
{
    const double score = std::strtod(text.c_str(), nullptr);
    return score != score ? 0 : static_cast<int32_t>(std::clamp(score, -2147483648.0, 2147483647.0));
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

// The strings of an array reply, with "" for a nil or any other element, so indices line up.
std::vector<std::string> FieldsOf(const Reply& reply)
{
    std::vector<std::string> texts;
    if (reply && reply->type == REDIS_REPLY_ARRAY)
        for (size_t i = 0; i < reply->elements; ++i)
            texts.push_back(reply->element[i]->type == REDIS_REPLY_STRING
                                ? std::string(reply->element[i]->str, reply->element[i]->len)
                                : std::string());
    return texts;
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
        TransferLink = Connect(Host, Port);
        redisContext* listener = Connect(Host, Port);
        redisContext* beat = Connect(Host, Port);
        if (!Link || !TransferLink || !listener || !beat || !Subscribe(listener)) {
            for (redisContext* context : {Link, TransferLink, listener, beat})
                if (context)
                    redisFree(context);
            Link = nullptr;
            TransferLink = nullptr;
            return false;
        }
        for (size_t i = 0; i < std::size(kKnownBoards); ++i)
            Command(Link, {"HSETNX", "boards", kKnownBoards[i], std::to_string(i + 1)});
        Command(Link, {"HSET", "names", UserText, Identity->PersonaName()});
        Command(Link, {"SADD", "players", UserText});
        Beat(Link);
        Stopping.store(false, std::memory_order_release);
        ListenerSocket = listener->fd;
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
        // Wakes the listener, also when the server no longer answers.
        shutdown(ListenerSocket, SHUT_RDWR);
        if (Listener.joinable())
            Listener.join();
        if (Heart.joinable())
            Heart.join();
        Command(Link, {"DEL", "alive:" + UserText});
        Command(Link, {"SREM", "players", UserText});
        redisFree(Link);
        Link = nullptr;
        std::lock_guard guard(TransferGuard);
        redisFree(TransferLink);
        TransferLink = nullptr;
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

    std::vector<BoardEntry> BoardEntries(uint64_t board, uint64_t user, BoardRange range, int first, int last) override
    {
        if (!IsBoard(board))
            return {};
        const std::string key = BoardKey(board);
        long long from = 0, to = -1;
        switch (range) {
        case BoardRange::Global:
            from = std::max(first, 1) - 1;
            to = static_cast<long long>(last) - 1;
            break;
        case BoardRange::AroundUser: {
            const Reply member = Command(Link, {"HGET", key + ":member", std::to_string(user)});
            if (!member || member->type != REDIS_REPLY_STRING)
                return {};
            const Reply rank = Command(Link, {"ZREVRANK", key, TextOf(member)});
            if (!rank || rank->type != REDIS_REPLY_INTEGER)
                return {};
            from = std::max<long long>(rank->integer + first, 0);
            to = rank->integer + last;
            break;
        }
        case BoardRange::Friends:
            return FriendsEntries(board, user);
        }
        if (to < from)
            return {};
        return EntriesOf(board, Command(Link, {"ZREVRANGE", key, std::to_string(from), std::to_string(to), "WITHSCORES"}),
                         static_cast<int32_t>(from + 1));
    }

    bool UploadScore(uint64_t board, uint64_t user, int32_t score, bool force, const std::vector<int32_t>& details,
                     BoardEntry* stored) override
    {
        if (!IsBoard(board) || user == 0)
            return false;
        const Reply member = Script(kUploadScript, {std::to_string(board), std::to_string(user), std::to_string(score),
                                                    force ? "1" : "0", DetailBytes(details)});
        if (!member || member->type != REDIS_REPLY_STRING)
            return false;
        if (stored) {
            const Reply rank = Command(Link, {"ZREVRANK", BoardKey(board), TextOf(member)});
            if (!rank || rank->type != REDIS_REPLY_INTEGER)
                return false;
            const std::string at = std::to_string(rank->integer);
            const std::vector<BoardEntry> entries =
                EntriesOf(board, Command(Link, {"ZREVRANGE", BoardKey(board), at, at, "WITHSCORES"}),
                          static_cast<int32_t>(rank->integer + 1));
            if (entries.size() != 1 || entries[0].User != user)
                return false;
            *stored = entries[0];
        }
        return true;
    }

    bool AttachFile(uint64_t board, uint64_t user, uint64_t file) override
    {
        return IsBoard(board) &&
               IntegerOf(Script(kAttachScript, {std::to_string(board), std::to_string(user), std::to_string(file)})) == 1;
    }

    // The cloud calls come from the platform's transfer thread, on a connection of their own.
    bool WriteCloudFile(uint64_t user, const std::string& name, const std::vector<unsigned char>& bytes) override
    {
        if (name.empty() || bytes.size() > kMaxCloudFileBytes)
            return false;
        std::lock_guard guard(TransferGuard);
        const Reply reply = Command(TransferLink, {"SET", CloudKey(user, name), std::string(bytes.begin(), bytes.end())});
        return reply && reply->type == REDIS_REPLY_STATUS;
    }

    uint64_t ShareCloudFile(uint64_t user, const std::string& name) override
    {
        std::lock_guard guard(TransferGuard);
        const Reply handle = Command(TransferLink, {"EVAL", kShareScript, "0", std::to_string(user), name});
        return handle && handle->type == REDIS_REPLY_INTEGER && handle->integer > 0 ? static_cast<uint64_t>(handle->integer)
                                                                                     : 0;
    }

    bool ReadSharedFile(uint64_t file, std::vector<unsigned char>* bytes, uint64_t* owner) override
    {
        bytes->clear();
        if (file == 0)
            return false;
        std::lock_guard guard(TransferGuard);
        const Reply data = Command(TransferLink, {"GET", "ugc:" + std::to_string(file)});
        if (!data || data->type != REDIS_REPLY_STRING)
            return false;
        if (data->len > kMaxCloudFileBytes) {
            std::fprintf(stderr, "platform: the shared file %llu is larger than any cloud file and is skipped\n",
                         static_cast<unsigned long long>(file));
            return false;
        }
        bytes->assign(data->str, data->str + data->len);
        if (owner)
            *owner = IdOf(TextOf(Command(TransferLink, {"HGET", "ugc:owners", std::to_string(file)})));
        return true;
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
    static std::string BoardKey(uint64_t board) { return "board:" + std::to_string(board); }
    static std::string CloudKey(uint64_t user, const std::string& name)
    {
        return "cloud:" + std::to_string(user) + ":" + name;
    }
    static bool IsBoard(uint64_t board) { return board >= 1 && board <= std::size(kKnownBoards); }

    // The entries of a ZREVRANGE ... WITHSCORES answer whose first element has rank firstRank,
    // with their details and files. An element that is not a board member is skipped.
    std::vector<BoardEntry> EntriesOf(uint64_t board, const Reply& range, int32_t firstRank)
    {
        const std::vector<std::string> pairs = FieldsOf(range);
        std::vector<BoardEntry> entries;
        std::vector<std::string> users;
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            BoardEntry entry;
            entry.User = UserOfMember(pairs[i]);
            entry.GlobalRank = firstRank + static_cast<int32_t>(i / 2);
            entry.Score = ScoreOf(pairs[i + 1]);
            if (entry.User == 0)
                continue;
            entries.push_back(std::move(entry));
            users.push_back(std::to_string(entries.back().User));
        }
        if (entries.empty())
            return entries;
        std::vector<std::string> askDetails{"HMGET", BoardKey(board) + ":details"}, askFiles{"HMGET", BoardKey(board) + ":files"};
        askDetails.insert(askDetails.end(), users.begin(), users.end());
        askFiles.insert(askFiles.end(), users.begin(), users.end());
        const std::vector<std::string> details = FieldsOf(Command(Link, askDetails));
        const std::vector<std::string> files = FieldsOf(Command(Link, askFiles));
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i < details.size())
                entries[i].Details = DetailsOf(details[i]);
            if (i < files.size())
                entries[i].File = IdOf(files[i]);
        }
        return entries;
    }

    // The players of the server are each other's friends: every entry of a player the server
    // knows by name, and the player's own.
    std::vector<BoardEntry> FriendsEntries(uint64_t board, uint64_t user)
    {
        std::vector<BoardEntry> all = EntriesOf(board, Command(Link, {"ZREVRANGE", BoardKey(board), "0", "-1", "WITHSCORES"}), 1);
        const std::vector<std::string> known = TextsOf(Command(Link, {"HKEYS", "names"}));
        std::erase_if(all, [&](const BoardEntry& entry) {
            return entry.User != user && std::find(known.begin(), known.end(), std::to_string(entry.User)) == known.end();
        });
        return all;
    }
    static std::string Channel(uint64_t user) { return "ev:" + std::to_string(user); }

    Reply Script(const char* script, std::vector<std::string> arguments)
    {
        std::vector<std::string> words{"EVAL", script, "0"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return Command(Link, words);
    }

    // The subscription is answered within the deadline; the notes after it may be far apart,
    // so the listener then waits for them without one.
    bool Subscribe(redisContext* listener)
    {
        const Reply reply = Command(listener, {"SUBSCRIBE", Channel(User)});
        return reply && reply->type == REDIS_REPLY_ARRAY && redisSetTimeout(listener, timeval{0, 0}) == REDIS_OK;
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
    redisContext* TransferLink = nullptr;   // the cloud files' connection, used by the transfer thread
    std::mutex TransferGuard;
    std::thread Listener;
    int ListenerSocket = -1;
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
