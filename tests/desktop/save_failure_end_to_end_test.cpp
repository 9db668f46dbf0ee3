// Saves the disk refuses, through the real binary: a disk on which no file may grow past 64 KB
// (the profile is 146,472 bytes, the settings 304). A bought car is told in the save failure
// box, the old profile stays on disk through the purchase and the shutdown, and a termination
// still ends the game with 0, leaving no temporary file. What a killed save left beside the profile before
// the start is gone once the game runs alone on the folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/platform_identity.h"
#include "career/car_catalogue.h"
#include "career/career_tasks.h"
#include "career/profile_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/game_process.h"

namespace {

constexpr uint64_t kPlayer = 76561198000000001ull;

class SaveFailureEndToEnd : public GameProcessTest {
protected:
    std::string Folder() const { return Documents + "/KESTRAVIN"; }
    std::string Profile() const { return Folder() + "/" + std::to_string(kPlayer) + ".kp2"; }

    static std::vector<char> Bytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The local platform's player and a new career of theirs, as an earlier run left them.
    void WriteEarlierRun()
    {
        std::filesystem::create_directories(Folder() + "/platform");
        std::ofstream(Folder() + "/platform/user.id") << kPlayer << "\n";
        InitTaskTable();
        InitCarCatalogue();
        SetSteamIdentity(kPlayer);
        ResetProfile();
        ASSERT_TRUE(SaveProfile());
    }

    // Every file of the player's folder but the profile, the settings and the lock.
    std::vector<std::string> OtherFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && entry.path() != Profile() && name != "menu24.inf" && name != "game.lock")
                names.push_back(name);
        }
        return names;
    }
};

} // namespace

TEST_F(SaveFailureEndToEnd, APurchaseTheDiskRefusesIsToldAndTheOldProfileStays)
{
    WriteEarlierRun();
    const std::vector<char> before = Bytes(Profile());
    std::ofstream(Profile() + ".k1LLed") << "a save killed part-way";
    WriteLightSettings();
    {
        // The game keeps the limit it was started with; the test goes on without it.
        const FileSizeLimit fullDisk(64 * 1024);
        ASSERT_TRUE(fullDisk.Applied);
        Start();
    }
    const FirstRun firstRun = NameThePlayerOnTheFirstRun();
    ASSERT_EQ(firstRun, FirstRun::MainMenu) << Output;
    EXPECT_TRUE(OtherFiles().empty()) << "the killed save's file is still there";

    PressKeys({"Right", "Right", "Return"});
    ASSERT_TRUE(WaitForLine("screen 70")) << Output;
    PressKeys({"Right", "Down", "Right", "Return"});
    ASSERT_TRUE(WaitForLine("screen 75")) << Output;
    Key("Right");
    ASSERT_TRUE(WaitForLine("car loaded 1")) << Output;
    Key("Left");
    ASSERT_TRUE(WaitForLine("car loaded 0")) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForLine("box 22")) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForLine("box 40")) << Output;
    EXPECT_NE(Output.find("Cannot save " + Profile()), std::string::npos) << Output;
    EXPECT_EQ(Bytes(Profile()), before);
    ASSERT_TRUE(Traced("screen 70")) << Output;   // the purchase goes back to the garage
    SaveSettledPicture("save-failed-box");   // once the box has slid up
    Key("Return");                       // OK; had it not closed the box, the ESC below would
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;
    // The shutdown's save fails too, with no frame left for a box: it is said on stderr.
    ASSERT_EQ(kill(Game, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(), 0) << Output;
    const std::string refused = "Cannot save " + Profile();
    EXPECT_NE(Output.find(refused, Output.find(refused) + 1), std::string::npos) << Output;

    EXPECT_EQ(Bytes(Profile()), before);
    EXPECT_TRUE(OtherFiles().empty());   // the refused saves' temporary files went with them
    EXPECT_EQ(std::filesystem::file_size(Folder() + "/menu24.inf"), 304u);
}
