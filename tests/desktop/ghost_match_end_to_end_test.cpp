// A ghost-cars match as a player drives it, through the real binary: on the local platform the
// player is the first participant and races alone; on a private shared-platform server whose
// track 0 board three other players have raced, two of their recordings come down and race as
// ghost cars. Each race is left through the pause menu.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "content/track_points.h"
#include "platform/steam/shared_backend.h"
#include "tests/support/game_process.h"
#include "tests/support/ghost_records.h"
#include "tests/support/redis_server.h"

namespace {

class GhostMatchEndToEnd : public GameProcessTest {
protected:
    // From a fresh start to the match set-up of track 0, then START.
    void StartTheMatch()
    {
        ASSERT_EQ(StartAndNameThePlayer(), FirstRun::MainMenu) << Output;
        Key("Return");
        ASSERT_TRUE(WaitForLine("screen 40")) << Output;
        for (const char* key : {"Down", "Right", "Return"})
            Key(key);
        ASSERT_TRUE(WaitForLine("screen 401")) << Output;
        Key("Return");
        ASSERT_TRUE(WaitForLine("screen 48")) << Output;
        Key("Return");
        Key("Return");
    }

    // The race shown and started, a picture of it, then the pause menu's QUIT SESSION, the main
    // menu and the quit box.
    void RaceThenQuit(const char* picture)
    {
        ASSERT_TRUE(WaitForLine("screen 32")) << Output;
        ASSERT_TRUE(WaitForLine("screen 0")) << Output;
        ASSERT_TRUE(WaitForLine("race started")) << Output;
        SaveDisplayPicture(picture);
        Key("Escape");
        ASSERT_TRUE(WaitForLine("screen 101")) << Output;
        Key("Down");
        Key("Return");
        ASSERT_TRUE(WaitForLine("screen 12")) << Output;
        Key("Escape");
        ASSERT_TRUE(WaitForLine("box 35")) << Output;
        Key("Return");
        EXPECT_EQ(WaitForExit(), 0) << Output;
    }
};

TEST_F(GhostMatchEndToEnd, OnTheLocalPlatformThePlayerIsTheFirstParticipantAndRacesAlone)
{
    StartTheMatch();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForLine("status YOU ARE THE FIRST PARTICIPANT")) << Output;
    EXPECT_EQ(Output.find("\nghost "), std::string::npos) << Output;
    RaceThenQuit("ghost_match_alone");
}

class SharedGhostMatchEndToEnd : public GhostMatchEndToEnd {
protected:
    void SetUp() override
    {
        GhostMatchEndToEnd::SetUp();
        if (!Server.Start())
            GTEST_SKIP() << Server.Problem;
        std::filesystem::create_directories(Documents + "/KESTRAVIN");
        std::ofstream(Documents + "/KESTRAVIN/services.ini")
            << "platform_backend = shared\nplatform_server = 127.0.0.1:" << Server.Port
            << "\nplatform_user = player\nplatform_password = " << Server.Login("player").Password << "\n";
    }
    void TearDown() override
    {
        Stop();
        Server.Stop();
        GhostMatchEndToEnd::TearDown();
    }

    // Three other players, each with a documents folder of its own (so an id of its own), race
    // track 0: an entry with details, a shared recording of the default car driving from its
    // start place through the track's start points, attached.
    void SeedTrackZero()
    {
        TrackPoint points[kTrackPointCount] = {};
        ReadTrackPointsFile(std::string(KESTRAVIN_RUN_DIR) + "/" + TrackPointsPath(0), points);
        const std::string documents = Documents;
        const char* const names[] = {"RIVALA", "RIVALB", "RIVALC"};
        for (int i = 0; i < 3; ++i) {
            const std::string folder = Home + "/seed" + std::to_string(i);
            std::filesystem::create_directories(folder);
            setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
            auto backend = MakeSharedSteamBackend(Server.Login("rival" + std::to_string(i)));
            ASSERT_TRUE(backend->Open());
            const uint64_t user = backend->UserId();
            const uint64_t board = backend->FindLeaderboard("0");
            ASSERT_NE(board, 0u);
            const auto record = MakeGhostRecord(user, names[i], 2 * i + 1, points);
            ASSERT_TRUE(backend->WriteCloudFile(user, "replay.rp3", RecordBytes(*record)));
            const uint64_t file = backend->ShareCloudFile(user, "replay.rp3");
            ASSERT_NE(file, 0u);
            // The nickname's 13 bytes, zero-filled past its end.
            char nickname[13] = {};
            std::strncpy(nickname, names[i], sizeof nickname - 1);
            std::vector<int32_t> details(nickname, nickname + sizeof nickname);
            details.push_back(3);
            BoardEntry stored;
            ASSERT_TRUE(backend->UploadScore(board, user, 100 - i, true, details, &stored));
            ASSERT_TRUE(backend->AttachFile(board, user, file));
            backend->Close();
        }
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    }

    TestRedisServer Server;
};

TEST_F(SharedGhostMatchEndToEnd, TwoOfThreeRecordedRivalsRaceAsGhostCars)
{
    SeedTrackZero();
    if (HasFatalFailure())
        return;
    StartTheMatch();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForLine("status COMPETITORS FOUND... LOADING")) << Output;
    ASSERT_TRUE(WaitForLine("status ALL DATA DOWNLOADED")) << Output;
    // The player has no entry, yet one of the three counts as the player's: two ghosts.
    EXPECT_TRUE(std::regex_search(Output, std::regex("\nghost 1 RIVAL[ABC]\n"))) << Output;
    EXPECT_TRUE(std::regex_search(Output, std::regex("\nghost 2 RIVAL[ABC]\n"))) << Output;
    EXPECT_EQ(Output.find("\nghost 3 "), std::string::npos) << Output;
    RaceThenQuit("ghost_match_two_ghosts");
}

} // namespace
