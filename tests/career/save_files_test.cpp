// The player's data folder at start-up: what killed saves left beside the player's saves goes
// when no other game runs on the folder, and stays while one does.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "career/profile_file.h"
#include "career/save_files.h"
#include "career/settings_file.h"
#include "online/web/credit_purchase.h"
#include "platform/files.h"
#include "tests/career/career_test_support.h"

namespace {

class PlayerDataFolderTest : public CareerTest {
protected:
    void SetUp() override
    {
        CareerTest::SetUp();
        ResetProfile();
        std::filesystem::create_directories(PlayerDataFolder());
    }
    void TearDown() override
    {
        ReleasePlayerDataFolder();
        if (OtherGame > 0) {
            kill(OtherGame, SIGKILL);
            waitpid(OtherGame, nullptr, 0);
        }
        CareerTest::TearDown();
    }

    static void HoldAsTheGameDoes() { HoldPlayerDataFolder({ProfilePath(), PlayerSettingsPath(), PendingPurchasePath()}); }

    void Leave(const std::string& name) { std::ofstream(PlayerDataFolder() + "/" + name) << "left over"; }
    bool Present(const std::string& name) const { return std::filesystem::exists(PlayerDataFolder() + "/" + name); }

    // Another game on the folder: a process that holds the folder as the game does, until killed.
    void StartAnotherGame()
    {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        OtherGame = fork();
        ASSERT_GE(OtherGame, 0);
        if (OtherGame == 0) {
            ReleasePlayerDataFolder();   // the copy of this process's lock is not the other game's own
            HoldAsTheGameDoes();
            const char held = 1;
            if (write(ready[1], &held, 1) != 1)
                _exit(3);
            for (;;)
                pause();
        }
        close(ready[1]);
        char held = 0;
        ASSERT_EQ(read(ready[0], &held, 1), 1);
        close(ready[0]);
    }

    pid_t OtherGame = -1;
};

const char kOwnProfile[] = "76561198000000001.kp2";

TEST_F(PlayerDataFolderTest, AloneTheGameRemovesOnlyItsOwnSavesTemporaries)
{
    const std::string own[] = {std::string(kOwnProfile) + ".Ab3dZ9", "menu24.inf.xYz012", "purchase_order.txt.QQQQQQ"};
    const std::string kept[] = {kOwnProfile,
                                std::string(kOwnProfile) + ".bad",        // a damaged profile set aside
                                std::string(kOwnProfile) + ".Ab3dZ",      // not a temporary's name
                                std::string(kOwnProfile) + ".Ab3d-9",
                                "76561198000000002.kp2.Ab3dZ9",           // another player's
                                "menu24.inf"};
    for (const std::string& name : own)
        Leave(name);
    for (const std::string& name : kept)
        Leave(name);
    HoldAsTheGameDoes();
    for (const std::string& name : own)
        EXPECT_FALSE(Present(name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(Present(name)) << name;
}

// A running game's save in progress looks like a left-over; it is left alone, and goes at the
// first start after every game on the folder has quit.
TEST_F(PlayerDataFolderTest, WhileAnotherGameRunsNothingIsRemoved)
{
    StartAnotherGame();
    const std::string inProgress = std::string(kOwnProfile) + ".a1b2c3";
    Leave(inProgress);
    HoldAsTheGameDoes();
    EXPECT_TRUE(Present(inProgress));
    ReleasePlayerDataFolder();

    kill(OtherGame, SIGKILL);
    waitpid(OtherGame, nullptr, 0);
    OtherGame = -1;
    HoldAsTheGameDoes();
    EXPECT_FALSE(Present(inProgress));
}

// A game that holds the folder does not keep a later one from starting: both hold it.
TEST_F(PlayerDataFolderTest, AGameStartedBesideARunningOneHoldsTheFolderToo)
{
    HoldAsTheGameDoes();
    StartAnotherGame();   // returns once the other game holds the folder
    const std::string inProgress = std::string(kOwnProfile) + ".a1b2c3";
    Leave(inProgress);
    ReleasePlayerDataFolder();
    HoldAsTheGameDoes();   // the other game still runs
    EXPECT_TRUE(Present(inProgress));
}

TEST_F(PlayerDataFolderTest, AKilledSavesLeftOverGoesAtTheNextStart)
{
    SetMaskedInt2(&PlayerProfile.Money, 111);
    ASSERT_TRUE(SaveProfile());
    ASSERT_TRUE(KillInTheMiddleOfASave([] {
        SetMaskedInt2(&PlayerProfile.Money, 222);
        SaveProfile();
    }));
    ASSERT_EQ(TemporariesBeside(ProfilePath()), 1);

    HoldAsTheGameDoes();
    EXPECT_EQ(TemporariesBeside(ProfilePath()), 0);
    LoadProfile();
    EXPECT_EQ(GetMaskedInt2(&PlayerProfile.Money), 111u);
}

} // namespace
