// Any bytes as what the shared platform's server sends: the first byte picks the reader, the
// rest is a RESP answer (a lobby's state, or the entries of a stream) or a hint's channel and
// text split at the first zero byte. Whatever the server sent, a taken lobby has named,
// distinct members in the order they joined and an owner among them (or none).
#include <hiredis/hiredis.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <algorithm>

#include "platform/steam/shared_backend.h"
#include "platform/steam/shared_lobbies.h"

namespace {

void Check(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", promise);
        std::abort();
    }
}

// hiredis's reader makes room for an array as its header claims, before the elements come; an
// input that claims more elements than it has bytes tests hiredis, not the game, and is passed.
bool ClaimsMoreThanItHolds(const char* bytes, size_t size)
{
    for (size_t at = 0; at < size; ++at) {
        if (bytes[at] != '*')
            continue;
        const unsigned long long claimed = std::strtoull(std::string(bytes + at + 1, std::min<size_t>(size - at - 1, 20)).c_str(), nullptr, 10);
        if (claimed > size)
            return true;
    }
    return false;
}

void ReadAnswer(uint8_t kind, const char* bytes, size_t size)
{
    if (ClaimsMoreThanItHolds(bytes, size))
        return;
    redisReader* reader = redisReaderCreate();
    redisReaderFeed(reader, bytes, size);
    void* answer = nullptr;
    if (redisReaderGetReply(reader, &answer) == REDIS_OK && answer) {
        const auto* reply = static_cast<const redisReply*>(answer);
        if (kind % 3 == 1) {
            SharedLobby lobby;
            std::map<std::string, std::string> ends;
            if (ParseLobbyState(reply, &lobby, &ends)) {
                std::set<std::string> names;
                for (const SharedMember& member : lobby.Members)
                    Check(IsSharedPlayerName(member.Name) && names.insert(member.Name).second,
                          "a taken member has a name of its own");
                Check(lobby.Owner.empty() || lobby.Find(lobby.Owner), "the owner is a member");
                Check(ends.size() == lobby.Members.size(), "every member's log has its end");
            }
        } else {
            std::vector<SharedEntry> entries;
            ParseEntries(reply, &entries);
        }
        freeReplyObject(answer);
    }
    redisReaderFree(reader);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t rest = size - 1;
    if (data[0] % 3 != 0) {
        ReadAnswer(data[0], bytes, rest);
        return 0;
    }
    const char* split = static_cast<const char*>(std::memchr(bytes, 0, rest));
    const size_t channelSize = split ? static_cast<size_t>(split - bytes) : rest;
    const char* payload = split ? split + 1 : bytes + rest;
    SharedHint hint;
    if (ParseSharedHint(bytes, channelSize, payload, rest - channelSize - (split ? 1 : 0), &hint))
        Check(IsSharedPlayerName(hint.Writer), "a hint names a writer the server can have");
    return 0;
}
