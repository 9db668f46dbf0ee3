// The local platform's own files in KESTRAVIN/platform/: the player's statistics and id.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "platform/steam/steam_backend.h"
#include "tests/support/test_home.h"

namespace {

class LocalBackendTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        Backend = MakeLocalSteamBackend();
        ASSERT_TRUE(Backend->Open());
    }
    std::string Folder() const { return Documents + "/KESTRAVIN/platform"; }
    std::unique_ptr<SteamBackend> Backend;
};

// Every value the game may set comes back from the file as it was stored.
TEST_F(LocalBackendTest, StatisticsComeBackExactlyAsStored)
{
    StoredStats stats;
    stats.Ints = {{"RATING", std::numeric_limits<int32_t>::min()}, {"PTS", std::numeric_limits<int32_t>::max()}};
    stats.Floats = {{"SPEED", 131130.02f}, {"RATE", 0.1f}, {"BIG", 3.4e38f}, {"TINY", 1.0e-40f}, {"NEGATIVE", -1234567.8f}};
    const uint64_t user = Backend->UserId();
    ASSERT_EQ(Backend->SaveStats(user, stats), StatsStoreOutcome::Stored);
    StoredStats read;
    auto nextRun = MakeLocalSteamBackend();
    ASSERT_TRUE(nextRun->Open());
    ASSERT_TRUE(nextRun->LoadStats(user, &read));
    EXPECT_EQ(read.Ints, stats.Ints);
    for (const auto& [name, value] : stats.Floats)
        EXPECT_EQ(read.Floats[name], value) << name;
}

// An id file longer than any id line is damaged: the player gets a new id, the file is kept.
TEST_F(LocalBackendTest, AnIdFileLongerThanAnIdLineGivesANewId)
{
    const uint64_t old = Backend->UserId();
    std::ofstream(Folder() + "/user.id") << std::string(100, '7');
    auto again = MakeLocalSteamBackend();
    ASSERT_TRUE(again->Open());
    EXPECT_NE(again->UserId(), old);
    EXPECT_NE(again->UserId(), 0u);
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/user.id.bad"));
}

} // namespace
