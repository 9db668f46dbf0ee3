/*
 * Runs the stats object against a scripted platform: values arrive by callback into a table of
 * records, and a store sends the table back. Nothing may be sent until the arrival has set
 * StatsReceived, since the table would otherwise overwrite what the platform keeps. A refused
 * store leads to a second read, while other failures leave only a line on stderr. Each test pumps
 * the callbacks itself, so the point at which an answer is handled is fixed.
 */
#include <string>

#include "tests/online/platform_fixture.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Looks the stat up by name. For an unknown name it returns −12345, which no test expects, so a
// missing record fails the comparison.
int32_t StatValue(const char* name)
{
    for (const StatRecord& record : StatTable)
        if (std::string(record.StatName) == name)
            return record.IntValue;
    return -12345;
}

} // namespace

TEST_F(PlatformObjectsTest, StoreSendsNothingBeforeArrivalAndAllSixAfterIt)
{
    Script.Kept.Ints = {{"RATING", 10}, {"PTS", 40}, {"N6", 66}, {"N7", 77}};
    Start();
    StatTable[0].IntValue = 555;    // overwritten by what arrives
    // Called before any callback has run, so this must be dropped; Stores is still empty after the
    // pump below.
    SteamStats->StoreStats();
    CaptureStderr();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(GetCapturedStderr(), "Received stats and achievements from Steam\n");
    EXPECT_TRUE(Script.Stores.empty());
    EXPECT_EQ(StatValue("RATING"), 10);
    EXPECT_EQ(StatValue("PTS"), 40);
    EXPECT_EQ(StatValue("N7"), 77);

    StatTable[0].IntValue = 1234;
    StatTable[3].IntValue = 180;
    SteamStats->StoreStats();
    CaptureStderr();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(GetCapturedStderr(), "StoreStats - success\n");
    ASSERT_EQ(Script.Stores.size(), 1u);
    const std::map<std::string, int32_t> sent = {{"RATING", 1234}, {"CLIPPING_POINTS", 0}, {"PTS", 40},
                                                 {"SPEED", 180},   {"N6", 66},             {"N7", 77}};
    // The whole table goes out, not just the two changed values: PTS, N6 and N7 return as they
    // arrived, and CLIPPING_POINTS goes as 0.
    EXPECT_EQ(Script.Stores[0].Ints, sent);
}

TEST_F(PlatformObjectsTest, RefusedStoreReadsThePlatformsValuesBack)
{
    Script.Kept.Ints = {{"RATING", 10}};
    Script.StoreOutcome = StatsStoreOutcome::Rejected;
    Start();
    SteamAPI_RunCallbacks();
    StatTable[0].IntValue = 999999;
    SteamStats->StoreStats();
    CaptureStderr();
    SteamAPI_RunCallbacks();
    // One pump yields both lines, because the refusal handler reads the values back at once. The
    // local 999999 gives way to the kept 10.
    EXPECT_EQ(GetCapturedStderr(),
              "StoreStats - some failed to validate\nReceived stats and achievements from Steam\n");
    EXPECT_EQ(StatValue("RATING"), 10);
    EXPECT_TRUE(SteamStats->StatsReceived);
}

TEST_F(PlatformObjectsTest, FailuresAreOnlyReportedToTheDebugger)
{
    Script.LoadFails = true;
    Start();
    CaptureStderr();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(GetCapturedStderr(), "RequestStats - failed, 2\n");
    EXPECT_FALSE(SteamStats->StatsReceived);
    SteamStats->StoreStats();
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(Script.Stores.empty());   // no stats for the rest of the run

    // Set by hand to get past the gate that the failed load left closed, so that the store's own
    // failure can be reached.
    SteamStats->StatsReceived = true;
    Script.StoreOutcome = StatsStoreOutcome::Failed;
    SteamStats->StoreStats();
    CaptureStderr();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(GetCapturedStderr(), "StoreStats - failed, 2\n");
}

TEST_F(PlatformObjectsTest, AnswersForAnotherGameChangeNothing)
{
    Script.Kept.Ints = {{"RATING", 10}};
    Start();
    const uint64_t otherGame = kGameAppId + 1;
    UserStatsReceived_t received{otherGame, k_EResultOK, kScriptedPlayerId};
    UserStatsStored_t refused{otherGame, k_EResultInvalidParam};
    // The capture spans both foreign answers and the real one, so a single line at the end shows
    // that the foreign ones printed nothing.
    CaptureStderr();
    SteamStats->OnUserStatsReceived(&received);
    EXPECT_FALSE(SteamStats->StatsReceived);
    EXPECT_NE(StatValue("RATING"), 10);

    SteamAPI_RunCallbacks();
    StatTable[0].IntValue = 5;
    SteamStats->OnUserStatsStored(&refused);
    EXPECT_EQ(StatValue("RATING"), 5);   // not read back
    EXPECT_EQ(GetCapturedStderr(), "Received stats and achievements from Steam\n");
}

TEST_F(PlatformObjectsTest, EachRecordTypeIsReadAndWrittenItsOwnWay)
{
    Script.Kept.Ints = {{"WINS", 3}};
    Script.Kept.Floats = {{"BEST", 1.5f}, {"RATE", 0.25f}, {"ODD", 9.0f}};
    StatRecord table[] = {
        {1, kStatInteger, "WINS", 0, 0.0f, 0.0f, 0.0f},
        {2, kStatFloat, "BEST", 0, 0.0f, 0.0f, 0.0f},
        {3, kStatAverageRate, "RATE", 0, 0.0f, 0.0f, 0.0f},
        {4, 7, "ODD", 42, 8.0f, 0.0f, 0.0f},
    };
    // A second stats object with a table of its own; the four stands for the number of records.
    CSteamStats stats(table, 4);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(table[0].IntValue, 3);
    EXPECT_FLOAT_EQ(table[1].FloatValue, 1.5f);
    EXPECT_FLOAT_EQ(table[2].FloatValue, 0.25f);
    EXPECT_EQ(table[3].IntValue, 42);
    EXPECT_FLOAT_EQ(table[3].FloatValue, 8.0f);

    table[1].FloatValue = 2.75f;
    // The record hands over count and seconds, and the rate is worked out from them: 10 / 4 = 2.5,
    // which replaces the 0.25 that arrived.
    table[2].AvgCount = 10.0f;
    table[2].AvgSeconds = 4.0f;
    stats.StoreStats();
    SteamAPI_RunCallbacks();
    ASSERT_EQ(Script.Stores.size(), 1u);
    const StoredStats& sent = Script.Stores[0];
    EXPECT_FLOAT_EQ(sent.Floats.at("BEST"), 2.75f);
    EXPECT_FLOAT_EQ(sent.Floats.at("RATE"), 2.5f);
    EXPECT_FLOAT_EQ(table[2].FloatValue, 2.5f);   // the rate as the platform now holds it
    // Type 7 is neither read nor written: the table keeps 8.0 and the platform keeps its 9.0.
    EXPECT_FLOAT_EQ(sent.Floats.at("ODD"), 9.0f);
    EXPECT_EQ(sent.Ints.count("ODD"), 0u);
}
