// The shared platform server's answers about boards and statistics, read from the bytes the
// server would send: whatever a player wrote into its own keys, the game reads sound values.
#include <gtest/gtest.h>

#include <hiredis/hiredis.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/steam/shared_backend.h"

namespace {

// Hands the two answer readers replies made from literal protocol text, with no server or
// connection involved. Bulk and Entry put the text together, Answer lets hiredis parse it into a
// reply that frees itself, and the tests check which entries and fields are kept. The readers get
// a bare pointer, so the Reply must live through the call.
Reply Answer(const std::string& resp)
{
    redisReader* reader = redisReaderCreate();
    redisReaderFeed(reader, resp.data(), resp.size());
    void* answer = nullptr;
    // For text that is cut short hiredis also returns REDIS_OK and leaves the answer null, which
    // is why null is checked separately below.
    EXPECT_EQ(redisReaderGetReply(reader, &answer), REDIS_OK);
    // A finished reply no longer belongs to the reader, so it stays valid after this.
    redisReaderFree(reader);
    EXPECT_NE(answer, nullptr) << resp;
    return Reply(static_cast<redisReply*>(answer), freeReplyObject);
}

std::string Bulk(const std::string& text)
{
    // The length counts bytes: "70" goes out as $2 and an empty text as $0.
    return "$" + std::to_string(text.size()) + "\r\n" + text + "\r\n";
}

std::string Entry(const std::string& id, const std::string& score)
{
    return "*4\r\n" + Bulk(id) + Bulk(score) + Bulk("") + Bulk("");
}

TEST(SharedAnswers, BoardRanksCountEveryListedEntryAndStopAtThe32BitRange)
{
    const std::string good = "0110000100001234", other = "0110000100005678";
    // Ranks start at 5, so the three entries stand at 5, 6 and 7, and 6 goes with the bad id.
    const Reply counted = Answer("*2\r\n:5\r\n*3\r\n" + Entry(good, "70") + Entry("not an id", "60") + Entry(other, "50"));
    const std::vector<BoardEntry> entries = ReadBoardAnswer(counted.get());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].GlobalRank, 5);
    EXPECT_EQ(entries[1].GlobalRank, 7) << "an entry skipped for its id keeps its place";
    EXPECT_EQ(entries[1].Score, 50);

    // The second entry would need rank 2147483648, one past the range, so the list ends before it.
    const Reply last = Answer("*2\r\n:" + std::to_string(INT32_MAX) + "\r\n*2\r\n" + Entry(good, "3") + Entry(other, "2"));
    const std::vector<BoardEntry> atEnd = ReadBoardAnswer(last.get());
    ASSERT_EQ(atEnd.size(), 1u) << "no rank past the last one a board can have";
    EXPECT_EQ(atEnd[0].GlobalRank, INT32_MAX);
}

TEST(SharedAnswers, StatisticsKeepNamedWholeAndFiniteValuesOnly)
{
    struct Case {
        const char* Field;
        const char* Value;
        bool Kept;
    };
    // 99999999999 does not fit in 32 bits, and 1e39 is above the largest float, about 3.4e38.
    const Case cases[] = {
        {"i:RATING", "1500", true},   {"i:RATING", "-7", true},        {"i:", "5", false},
        {"i:RATING", "99999999999", false}, {"i:RATING", "12abc", false}, {"i:RATING", "", false},
        {"f:SPEED", "131.5", true},  {"f:", "1.0", false},            {"f:SPEED", "nan", false},
        {"f:SPEED", "inf", false},   {"f:SPEED", "1e39", false},      {"f:SPEED", "2.5x", false},
        {"x:SPEED", "1", false},
    };
    for (const Case& c : cases) {
        const Reply answer = Answer("*2\r\n" + Bulk(c.Field) + Bulk(c.Value));
        StoredStats stats;
        // A dropped field does not fail the answer: reading still succeeds, with nothing stored.
        ASSERT_TRUE(ReadStatsAnswer(answer.get(), &stats)) << c.Field;
        EXPECT_EQ(stats.Ints.size() + stats.Floats.size(), c.Kept ? 1u : 0u) << c.Field << " = " << c.Value;
    }
    StoredStats stats;
    // An old value shows that a failed read empties the caller's statistics.
    stats.Ints["OLD"] = 1;
    EXPECT_FALSE(ReadStatsAnswer(Answer("$2\r\nno\r\n").get(), &stats)) << "a text is no hash";
    EXPECT_TRUE(stats.Ints.empty());
}

} // namespace
