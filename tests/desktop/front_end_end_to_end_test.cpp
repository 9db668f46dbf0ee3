// The front end as a player meets it, through the real binary: a first start asks for a
// nickname and an avatar, the main menu's chat carries a line, ESC asks whether to quit, and
// the next start goes straight to the main menu. The game's trace tells the test what is shown.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "career/settings_file.h"
#include "tests/support/game_process.h"

namespace {

using FrontEndEndToEnd = GameProcessTest;

} // namespace

TEST_F(FrontEndEndToEnd, FirstRunNamesThePlayerChatsAndQuitsThenTheNextStartOpensTheMainMenu)
{
    ASSERT_EQ(StartAndNameThePlayer(), FirstRun::MainMenu) << Output;
    for (const char* key : {"Right", "Right", "Down", "Down"})
        Key(key);
    Type("hello");
    Key("Return");
    ASSERT_TRUE(WaitForLine("chat DRIFTER: hello")) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("box 35")) << Output;
    Key("Return");
    EXPECT_EQ(WaitForExit(), 0) << Output;

    const std::string profile = ProfileFile();
    ASSERT_FALSE(profile.empty());
    std::ifstream file(profile, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 146472u);
    EXPECT_EQ(std::string(bytes.data() + 9), "DRIFTER");

    Start();
    ASSERT_TRUE(WaitForLine("screen 100")) << Output;
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("box 35")) << Output;
    Key("Return");
    EXPECT_EQ(WaitForExit(), 0) << Output;
}
