// Two games on a private shared-platform server meet in an online competition: one creates it,
// the other finds it, both chat in the lobby, the owner's ready starts the race on both, the
// race runs to its end and its results, both are back in the lobby, and both games quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/redis_server.h"

namespace {

namespace fs = std::filesystem;

class OnlineRaceEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        OldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        if (!Server.Start())
            GTEST_SKIP() << Server.Problem;
        Root = fs::temp_directory_path() / ("kestravin-online-" + std::to_string(getpid()));
        Prepare(A, "a");
        Prepare(B, "b");
    }
    void TearDown() override
    {
        A.Stop();
        B.Stop();
        Server.Stop();
        setenv("HOME", OldHome.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        std::error_code error;
        fs::remove_all(Root, error);
    }

    // A home of the game's own: the light settings and the test server with 20% of the race
    // frames lost.
    void Prepare(GameProcess& game, const char* name)
    {
        game.OwnHome = (Root / name).string();
        game.OwnWindowOnly = true;
        const std::string documents = game.OwnHome + "/Documents";
        fs::create_directories(documents + "/KESTRAVIN");
        std::ofstream(documents + "/KESTRAVIN/services.ini")
            << "platform_backend = shared\nplatform_server = 127.0.0.1:" << Server.Port
            << "\nplatform_user = " << name << "\nplatform_password = " << Server.Login(name).Password
            << "\nplatform_test_loss = 0.2\n";
        setenv("HOME", game.OwnHome.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        GameProcess::WriteLightSettings();
    }

    // From the lobby the player leaves to the competitions, the main menu and its quit box.
    static void LeaveAndQuit(GameProcess& game)
    {
        game.Key("Escape");
        ASSERT_TRUE(game.WaitForLine("screen 40")) << game.Output;
        game.Key("Escape");
        ASSERT_TRUE(game.WaitForLine("screen 12")) << game.Output;
        game.Key("Escape");
        ASSERT_TRUE(game.WaitForLine("box 35")) << game.Output;
        game.Key("Return");
        EXPECT_EQ(game.WaitForExit(), 0) << game.Output;
    }

    TestRedisServer Server;
    fs::path Root;
    std::string OldHome;
    GameProcess A, B;
};

TEST_F(OnlineRaceEndToEnd, TwoGamesMeetChatRaceAndQuit)
{
    using FirstRun = GameProcess::FirstRun;
    A.Start();
    ASSERT_EQ(A.NameThePlayerOnTheFirstRun("DRIFTER"), FirstRun::MainMenu) << A.Output;
    ASSERT_TRUE(A.Traced("chat DRIFTER: [has updated profile]")) << A.Output;
    B.Start();
    ASSERT_EQ(B.NameThePlayerOnTheFirstRun("RIVAL"), FirstRun::MainMenu) << B.Output;
    ASSERT_TRUE(B.Traced("chat RIVAL: [has updated profile]")) << B.Output;
    ASSERT_TRUE(A.Traced("chat RIVAL: [has updated profile]")) << A.Output;

    // A creates a one-minute competition on the first track.
    A.Key("Return");
    ASSERT_TRUE(A.WaitForLine("screen 40")) << A.Output;
    A.Key("Down");
    A.Key("Return");
    ASSERT_TRUE(A.WaitForLine("screen 401")) << A.Output;
    A.Key("Return");
    ASSERT_TRUE(A.WaitForLine("screen 45")) << A.Output;
    A.SaveSettledPicture("online-create-45");
    for (const char* key : {"Down", "Down", "Down", "Down", "Left", "Left", "Down", "Return"})
        A.Key(key);
    ASSERT_TRUE(A.WaitForLine("screen 46")) << A.Output;

    // B searches and joins.
    B.Key("Return");
    ASSERT_TRUE(B.WaitForLine("screen 40")) << B.Output;
    B.Key("Return");
    ASSERT_TRUE(B.WaitForLine("screen 43")) << B.Output;
    B.SaveSettledPicture("online-list-43");
    B.Key("Return");
    ASSERT_TRUE(B.WaitForLine("screen 46")) << B.Output;
    ASSERT_TRUE(A.Traced("lobby 2 2")) << A.Output;
    ASSERT_TRUE(B.Traced("lobby 2 2")) << B.Output;
    A.SaveSettledPicture("online-lobby-46");

    for (const char* key : {"Left", "Left"})
        A.Key(key);
    A.Type("hello");
    A.Key("Return");
    EXPECT_TRUE(A.WaitForLine("lobby chat DRIFTER: hello")) << A.Output;
    EXPECT_TRUE(B.WaitForLine("lobby chat DRIFTER: hello")) << B.Output;

    for (const char* key : {"Right", "Right", "Return"})
        A.Key(key);
    const std::string racersA = A.WaitForLineStarting("racers ");
    const std::string racersB = B.WaitForLineStarting("racers ");
    const std::regex names("racers ([A-Z]+)/[01] ([A-Z]+)/[01]");
    std::smatch inA, inB;
    ASSERT_TRUE(std::regex_match(racersA, inA, names)) << A.Output;
    ASSERT_TRUE(std::regex_match(racersB, inB, names)) << B.Output;
    EXPECT_EQ(inA[1], inB[1]) << "one order on both machines";
    EXPECT_EQ(inA[2], inB[2]);
    ASSERT_TRUE(A.WaitForLine("screen 32")) << A.Output;
    ASSERT_TRUE(B.WaitForLine("screen 32")) << B.Output;
    ASSERT_TRUE(A.WaitForLine("screen 0")) << A.Output;
    ASSERT_TRUE(A.WaitForLine("race started")) << A.Output;
    GameProcess::SaveDisplayPicture("online-race");
    ASSERT_TRUE(B.WaitForLine("race started")) << B.Output;

    // The minute runs out on both; the finish, the results and the lobby again.
    for (GameProcess* game : {&A, &B}) {
        ASSERT_TRUE(game->WaitForLine("race finished")) << game->Output;
        ASSERT_TRUE(game->WaitForLine("screen 33")) << game->Output;
        ASSERT_TRUE(game->WaitForLine("screen 34")) << game->Output;
    }
    A.SaveSettledPicture("online-results-34");
    for (GameProcess* game : {&A, &B})
        ASSERT_TRUE(game->WaitForLine("screen 46")) << game->Output;
    A.SaveSettledPicture("online-lobby-after-race");

    LeaveAndQuit(A);
    LeaveAndQuit(B);
}

} // namespace
