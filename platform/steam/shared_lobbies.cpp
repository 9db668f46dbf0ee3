#include "platform/steam/shared_lobbies.h"

#include <algorithm>
#include <cstdlib>

#include "platform/steam/shared_backend.h"
#include "platform/steam/shared_link.h"

namespace {

constexpr size_t kMaxJoinedDigits = 20;
constexpr int kMaxLobbyLimit = 1000;

bool IsText(const redisReply* reply)
{
    return reply && reply->type == REDIS_REPLY_STRING;
}

bool IsArray(const redisReply* reply, size_t size)
{
    return reply && reply->type == REDIS_REPLY_ARRAY && reply->elements == size;
}

bool IsDecimal(const std::string& text, size_t longest)
{
    return !text.empty() && text.size() <= longest &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A flat key, value, key, value ... list; pairs of the wrong size are left out.
bool ReadPairs(const redisReply* reply, std::map<std::string, std::string>* pairs)
{
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements % 2 != 0)
        return false;
    for (size_t i = 0; i + 1 < reply->elements; i += 2) {
        if (!IsText(reply->element[i]) || !IsText(reply->element[i + 1]))
            return false;
        std::string key = TextOf(reply->element[i]), value = TextOf(reply->element[i + 1]);
        if (IsLobbyDataPair(key, value))
            (*pairs)[std::move(key)] = std::move(value);
    }
    return true;
}

bool JoinedEarlier(const SharedMember& a, const SharedMember& b)
{
    if (a.Joined.size() != b.Joined.size())
        return a.Joined.size() < b.Joined.size();
    if (a.Joined != b.Joined)
        return a.Joined < b.Joined;
    return a.Name < b.Name;
}

void Event(std::vector<LobbyEvent>* events, LobbyEvent::Kind kind, uint64_t lobby, uint64_t member,
           uint32_t change = 0)
{
    LobbyEvent event;
    event.Type = kind;
    event.Lobby = lobby;
    event.Member = member;
    event.StateChange = change;
    events->push_back(std::move(event));
}

const std::string* Field(const SharedEntry& entry, const char* name)
{
    const auto found = entry.Fields.find(name);
    return found == entry.Fields.end() ? nullptr : &found->second;
}

} // namespace

bool IsLobbyDataPair(const std::string& key, const std::string& value)
{
    return !key.empty() && key.size() <= kMaxDataKeyBytes && value.size() <= kMaxDataValueBytes;
}

SharedMember* SharedLobby::Find(const std::string& name)
{
    for (SharedMember& member : Members)
        if (member.Name == name)
            return &member;
    return nullptr;
}

const SharedMember* SharedLobby::Find(const std::string& name) const
{
    return const_cast<SharedLobby*>(this)->Find(name);
}

const SharedMember* SharedLobby::FindId(uint64_t id) const
{
    for (const SharedMember& member : Members)
        if (member.Id == id)
            return &member;
    return nullptr;
}

uint64_t SharedLobby::OwnerId() const
{
    const SharedMember* owner = Find(Owner);
    return owner ? owner->Id : 0;
}

std::string SharedLobby::Heir() const
{
    const SharedMember* heir = nullptr;
    for (const SharedMember& member : Members)
        if (member.Name != Owner && (!heir || member.Seen < heir->Seen))
            heir = &member;
    return heir ? heir->Name : "";
}

void KeepArrivalOrder(const SharedLobby& before, SharedLobby& after)
{
    after.LastSeen = before.LastSeen;
    for (SharedMember& member : after.Members) {
        const SharedMember* known = before.Find(member.Name);
        member.Seen = known ? known->Seen : ++after.LastSeen;
    }
}

bool ParseLobbyState(const redisReply* reply, SharedLobby* lobby, std::map<std::string, std::string>* logEnds)
{
    if (!IsArray(reply, 5) || !IsText(reply->element[0]) || !IsText(reply->element[1]) || !IsText(reply->element[2]))
        return false;
    SharedLobby read;
    read.Owner = TextOf(reply->element[0]);
    read.RecordHolder = TextOf(reply->element[1]);
    const std::string limit = TextOf(reply->element[2]);
    read.Limit = IsDecimal(limit, 4) ? std::min(std::atoi(limit.c_str()), kMaxLobbyLimit) : 0;
    if (!ReadPairs(reply->element[3], &read.Data))
        return false;
    const redisReply* members = reply->element[4];
    if (!members || members->type != REDIS_REPLY_ARRAY)
        return false;
    std::map<std::string, std::string> ends;
    for (const redisReply* item : ElementsOf(members)) {
        if (!IsArray(item, 5))
            return false;
        SharedMember member;
        member.Name = TextOf(item->element[0]);
        member.Joined = TextOf(item->element[2]);
        if (!IsSharedPlayerName(member.Name) || !ParseSharedId(TextOf(item->element[1]), &member.Id) ||
            !IsDecimal(member.Joined, kMaxJoinedDigits) || !IsText(item->element[3]) ||
            !ReadPairs(item->element[4], &member.Data) || read.Find(member.Name))
            return false;
        ends[member.Name] = TextOf(item->element[3]);
        read.Members.push_back(std::move(member));
    }
    std::stable_sort(read.Members.begin(), read.Members.end(), JoinedEarlier);
    for (SharedMember& member : read.Members)
        member.Seen = ++read.LastSeen;
    if (!read.Owner.empty() && !read.Find(read.Owner))
        read.Owner.clear();
    *lobby = std::move(read);
    if (logEnds)
        *logEnds = std::move(ends);
    return true;
}

bool ParseEntries(const redisReply* reply, std::vector<SharedEntry>* entries)
{
    if (!reply || reply->type != REDIS_REPLY_ARRAY)
        return false;
    for (const redisReply* item : ElementsOf(reply)) {
        if (!item || item->type != REDIS_REPLY_ARRAY || item->elements != 2 || !IsText(item->element[0]))
            return false;
        SharedEntry entry;
        entry.Id = TextOf(item->element[0]);
        const redisReply* fields = item->element[1];
        if (!fields || fields->type != REDIS_REPLY_ARRAY || fields->elements % 2 != 0)
            return false;
        for (size_t i = 0; i + 1 < fields->elements; i += 2)
            if (IsText(fields->element[i]) && IsText(fields->element[i + 1]))
                entry.Fields[TextOf(fields->element[i])] = TextOf(fields->element[i + 1]);
        entries->push_back(std::move(entry));
    }
    return true;
}

void DiffLobby(uint64_t lobbyId, const SharedLobby& before, const SharedLobby& after, std::vector<LobbyEvent>* events)
{
    for (const SharedMember& gone : before.Members)
        if (!after.Find(gone.Name))
            Event(events, LobbyEvent::MemberChanged, lobbyId, gone.Id, 2);
    for (const SharedMember& member : after.Members) {
        const SharedMember* was = before.Find(member.Name);
        if (!was)
            Event(events, LobbyEvent::MemberChanged, lobbyId, member.Id, 1);
        else if (was->Data != member.Data)
            Event(events, LobbyEvent::DataChanged, lobbyId, member.Id);
    }
    if (before.Data != after.Data || before.Limit != after.Limit || before.Owner != after.Owner)
        Event(events, LobbyEvent::DataChanged, lobbyId, lobbyId);
}

LogOutcome ApplyLogEntry(uint64_t lobbyId, SharedLobby& lobby, const std::string& writer, uint64_t writerId,
                         const SharedEntry& entry, std::vector<LobbyEvent>* events)
{
    const std::string* kind = Field(entry, "k");
    if (!kind || kind->size() != 1)
        return LogOutcome::Ignored;
    SharedMember* member = lobby.Find(writer);
    switch ((*kind)[0]) {
    case 'J': {
        const std::string* joined = Field(entry, "j");
        if (!joined || !IsDecimal(*joined, kMaxJoinedDigits))
            return LogOutcome::Ignored;
        if (member) {
            Event(events, LobbyEvent::MemberChanged, lobbyId, writerId, 1);
            return LogOutcome::MemberAgain;
        }
        SharedMember joiner;
        joiner.Name = writer;
        joiner.Id = writerId;
        joiner.Joined = *joined;
        joiner.Seen = ++lobby.LastSeen;
        lobby.Members.insert(std::upper_bound(lobby.Members.begin(), lobby.Members.end(), joiner, JoinedEarlier),
                             joiner);
        Event(events, LobbyEvent::MemberChanged, lobbyId, writerId, 1);
        return LogOutcome::Applied;
    }
    case 'Q':
        return member ? RemoveMember(lobbyId, lobby, writer, events) : LogOutcome::Ignored;
    case 'D': {
        const std::string* name = Field(entry, "n");
        const std::string* value = Field(entry, "v");
        if (!member || writer != lobby.Owner || !name || !value || !IsLobbyDataPair(*name, *value))
            return LogOutcome::Ignored;
        lobby.Data[*name] = *value;
        Event(events, LobbyEvent::DataChanged, lobbyId, lobbyId);
        return LogOutcome::Applied;
    }
    case 'M': {
        const std::string* name = Field(entry, "n");
        const std::string* value = Field(entry, "v");
        if (!member || !name || !value || !IsLobbyDataPair(*name, *value))
            return LogOutcome::Ignored;
        member->Data[*name] = *value;
        Event(events, LobbyEvent::DataChanged, lobbyId, writerId);
        return LogOutcome::Applied;
    }
    case 'C': {
        const std::string* bytes = Field(entry, "b");
        if (!member || !bytes || bytes->empty() || bytes->size() > kMaxChatEntryBytes)
            return LogOutcome::Ignored;
        LobbyEvent event;
        event.Type = LobbyEvent::ChatEntry;
        event.Lobby = lobbyId;
        event.Member = writerId;
        event.Bytes.assign(bytes->begin(), bytes->end());
        events->push_back(std::move(event));
        return LogOutcome::Applied;
    }
    default:
        return LogOutcome::Ignored;
    }
}

LogOutcome RemoveMember(uint64_t lobbyId, SharedLobby& lobby, const std::string& name, std::vector<LobbyEvent>* events)
{
    const auto found = std::find_if(lobby.Members.begin(), lobby.Members.end(),
                                    [&](const SharedMember& member) { return member.Name == name; });
    if (found == lobby.Members.end())
        return LogOutcome::Ignored;
    const uint64_t id = found->Id;
    lobby.Members.erase(found);
    Event(events, LobbyEvent::MemberChanged, lobbyId, id, 2);
    if (lobby.Owner != name)
        return LogOutcome::Applied;
    lobby.Owner.clear();
    return LogOutcome::OwnerLeft;
}

bool EntryEarlier(const std::string& a, const std::string& b)
{
    const auto parts = [](const std::string& id) {
        char* end = nullptr;
        const unsigned long long first = std::strtoull(id.c_str(), &end, 10);
        const unsigned long long second = end && *end == '-' ? std::strtoull(end + 1, nullptr, 10) : 0;
        return std::make_pair(first, second);
    };
    return parts(a) < parts(b);
}
