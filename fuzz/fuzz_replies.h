// For the targets that read the shared platform server's answers from RESP bytes.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "platform/steam/shared_link.h"

// hiredis's reader makes room for an array as its header claims, before the elements come; an
// input that claims more elements than it has bytes tests hiredis, not the game, and is passed.
inline bool ClaimsMoreThanItHolds(const char* bytes, size_t size)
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

// The first whole answer the bytes hold, as the server's link would hand it over; null for none
// (or for bytes that only try hiredis's room-making).
inline Reply ReplyOfBytes(const char* bytes, size_t size)
{
    Reply reply(nullptr, freeReplyObject);
    if (ClaimsMoreThanItHolds(bytes, size))
        return reply;
    redisReader* reader = redisReaderCreate();
    redisReaderFeed(reader, bytes, size);
    void* answer = nullptr;
    if (redisReaderGetReply(reader, &answer) == REDIS_OK && answer)
        reply.reset(static_cast<redisReply*>(answer));
    redisReaderFree(reader);
    return reply;
}
