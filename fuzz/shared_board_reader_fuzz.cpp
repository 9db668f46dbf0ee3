// Any bytes as the shared platform server's answers about boards and statistics: the first byte
// picks the reader, the rest is a RESP answer (the board script's ranks and entries, or a
// player's statistics hash). Whatever the server sent, every taken entry has a rank from 1, the
// ranks rise, its details are whole 4-byte values of what was sent (at most 64) and its score the
// clamped number of its text; every statistic has a name and a finite value.
#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_replies.h"
#include "platform/steam/shared_backend.h"

namespace {

void Check(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", promise);
        std::abort();
    }
}

// What a score's text says when it is a plain whole number, clamped as the board keeps it.
void CheckScore(const std::string& text, int32_t score)
{
    long long whole = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, whole);
    if (problem != std::errc() || stop != end)
        return;
    Check(score == static_cast<int32_t>(std::clamp<long long>(whole, INT32_MIN, INT32_MAX)),
          "a whole-number score reads as its number, clamped to the 32-bit range");
}

void CheckDetails(const std::string& bytes)
{
    const std::vector<int32_t> details = DetailsOf(bytes);
    Check(details.size() == std::min<size_t>(bytes.size() / 4, kMaxLeaderboardDetails),
          "the details are the whole 4-byte values sent, at most 64");
    for (size_t i = 0; i < details.size(); ++i) {
        uint32_t value = 0;
        for (int k = 0; k < 4; ++k)
            value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[4 * i + static_cast<size_t>(k)])) << (8 * k);
        Check(details[i] == static_cast<int32_t>(value), "a detail is its four bytes, lowest first");
    }
}

void CheckBoard(const redisReply* reply)
{
    const std::vector<BoardEntry> entries = ReadBoardAnswer(reply);
    int64_t lastRank = 0;
    for (const BoardEntry& entry : entries) {
        Check(entry.GlobalRank >= 1 && entry.GlobalRank > lastRank, "ranks start at 1 and rise");
        Check(entry.Details.size() <= kMaxLeaderboardDetails, "an entry holds at most 64 details");
        lastRank = entry.GlobalRank;
    }
    // Every field of every listed entry goes through the field readers, taken or not.
    const std::vector<const redisReply*> parts = ElementsOf(reply);
    if (parts.size() != 2)
        return;
    for (const redisReply* item : ElementsOf(parts[1])) {
        const std::vector<const redisReply*> fields = ElementsOf(item);
        if (fields.size() != 4)
            continue;
        const std::string score = TextOf(fields[1]);
        CheckScore(score, ScoreOf(score));
        CheckDetails(TextOf(fields[2]));
    }
}

void CheckStats(const redisReply* reply)
{
    StoredStats stats;
    if (!ReadStatsAnswer(reply, &stats))
        return;
    for (const auto& [name, value] : stats.Ints)
        Check(!name.empty(), "every whole-number statistic has a name");
    for (const auto& [name, value] : stats.Floats)
        Check(!name.empty() && std::isfinite(value), "every decimal statistic has a name and a finite value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const Reply reply = ReplyOfBytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!reply)
        return 0;
    if (data[0] % 2 == 0)
        CheckBoard(reply.get());
    else
        CheckStats(reply.get());
    return 0;
}
