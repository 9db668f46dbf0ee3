// The game binary as a player starts it: the window comes up, a termination request closes it
// the orderly way, and the saves are on disk. The game's trace says when it has drawn its first
// frame and when the start-up load begins.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "career/settings_file.h"
#include "tests/support/game_process.h"
#include "tests/support/test_home.h"

namespace {

// The first line a shell command prints, "" when it printed nothing.
std::string FirstLineOf(const std::string& command)
{
    std::string line;
    if (FILE* output = popen(command.c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, output))
            line = buffer;
        pclose(output);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// How many of the lines the game wrote mention text.
int LinesMentioning(const std::string& said, const std::string& text)
{
    std::istringstream lines(said);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.find(text) != std::string::npos;
    return count;
}

class GameEndToEnd : public TempHomeTest {
protected:
    std::string PlayerFolder() const { return Documents + "/KESTRAVIN"; }
    // Started, its first frame drawn (the platform's first answers come within it), then asked
    // to end as the system asks; the exit code.
    static int StartDrawAndTerminate(GameProcess& game)
    {
        game.Start();
        if (!game.WaitForLine("screen 100"))
            return -2000;
        kill(game.Game, SIGTERM);
        return game.WaitForExit();
    }
};

} // namespace

TEST_F(GameEndToEnd, StartsInItsWindowAndQuitsCleanlyOnTermination)
{
    GameProcess game;
    game.Start();
    ASSERT_TRUE(game.WaitForLine("screen 100")) << game.Output;
    const std::string size =
        FirstLineOf("xdotool search --name '^KESTRAVIN Skid Vector Rally$' getwindowgeometry 2>/dev/null | grep Geometry");
    EXPECT_NE(size.find("1280x720"), std::string::npos) << size;   // the default settings' size
    ASSERT_EQ(kill(game.Game, SIGTERM), 0);
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output;

    const std::filesystem::path folder = std::filesystem::path(Documents) / "KESTRAVIN";
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "menu24.inf"));
    EXPECT_EQ(std::filesystem::file_size(folder / "menu24.inf"), 304u);
    int profiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".kp2") {
            ++profiles;
            EXPECT_EQ(entry.file_size(), 146472u) << entry.path();
            EXPECT_GT(entry.path().stem().string().size(), 10u);   // named after the player's 64-bit id
        }
    EXPECT_EQ(profiles, 1);
}

// Two games at once on a fresh documents folder: neither spoils the other's player id, settings
// or profile, and both quit cleanly.
TEST_F(GameEndToEnd, TwoGamesStartedAtOnceOnAFreshFolderBothRunAndQuit)
{
    GameProcess first, second;
    first.Start();
    second.Start();
    EXPECT_TRUE(first.WaitForLine("screen 100")) << first.Output;
    EXPECT_TRUE(second.WaitForLine("screen 100")) << second.Output;
    kill(first.Game, SIGTERM);
    kill(second.Game, SIGTERM);
    EXPECT_EQ(first.WaitForExit(), 0) << first.Output;
    EXPECT_EQ(second.WaitForExit(), 0) << second.Output;
    for (const GameProcess* game : {&first, &second})
        EXPECT_EQ(game->Output.find("Need Steam Client"), std::string::npos) << game->Output;
    EXPECT_EQ(std::filesystem::file_size(PlayerFolder() + "/menu24.inf"), 304u);
}

// Random bytes as the player's settings: the game starts, quits with 0, and starts again on
// what it saved.
TEST_F(GameEndToEnd, ARandomSettingsFileStartsAndQuitsTwiceInARow)
{
    std::filesystem::create_directories(PlayerFolder());
    std::mt19937 random(30);
    std::string bytes(304, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    std::ofstream(PlayerFolder() + "/menu24.inf", std::ios::binary) << bytes;
    for (int start = 0; start < 2; ++start) {
        GameProcess game;
        EXPECT_EQ(StartDrawAndTerminate(game), 0) << start << game.Output;
    }
}

// A termination request before the first frame ends the game at once, with no word about an
// old version (the version board had no time to answer): the menus never begin to load.
TEST_F(GameEndToEnd, TerminationRightAfterTheStartEndsQuicklyWithoutAnUpdateNotice)
{
    GameProcess game;
    game.Start();
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(kill(game.Game, SIGTERM), 0);
    EXPECT_EQ(game.WaitForExit(), 0) << game.Output;
    EXPECT_EQ(game.Output.find("loading startup"), std::string::npos) << game.Output;
    EXPECT_EQ(game.Output.find("Need to update game version"), std::string::npos) << game.Output;
}

// Without the music folder the menu stays quiet on stderr: no line per frame for a track that
// cannot be read, over the start-up screen's two seconds, the load and the profile form's fade.
TEST_F(GameEndToEnd, WithoutTheMusicTheMenusWriteFewLinesAboutIt)
{
    const std::filesystem::path run = Home + "/run";
    std::filesystem::create_directories(run / "base");
    const std::filesystem::path shipped = std::filesystem::current_path() / "base";
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().filename() != "music")
            std::filesystem::create_symlink(entry.path(), run / "base" / entry.path().filename());
    GameProcess game;
    game.Folder = run.string();
    game.Start();
    ASSERT_TRUE(game.WaitForLine("screen 21")) << game.Output;
    ASSERT_TRUE(game.WaitUntilReady()) << game.Output;
    ASSERT_EQ(kill(game.Game, SIGTERM), 0);
    EXPECT_EQ(game.WaitForExit(), 0);
    EXPECT_LT(LinesMentioning(game.Output, "music"), 20) << game.Output.substr(0, 3000);
    EXPECT_NE(game.Output.find("base/music/m"), std::string::npos) << game.Output.substr(0, 3000);
}

// A listed resolution the display cannot show full screen: the game says so and ends with 1,
// having saved the content's screen values, so the next start opens its window.
TEST_F(GameEndToEnd, AWindowThatCannotOpenIsNotTriedAgainAtTheNextStart)
{
    ApplyDefaultSettings();
    ScreenWidth = 1024;
    ScreenHeight = 768;
    FullscreenSetting = 1;
    ASSERT_TRUE(SaveSettings());
    GameProcess failing;
    failing.Start();
    EXPECT_EQ(failing.WaitForExit(), 1);
    EXPECT_NE(failing.Output.find("Program Will Now Close."), std::string::npos) << failing.Output;

    GameProcess game;
    EXPECT_EQ(StartDrawAndTerminate(game), 0) << game.Output;
}

// A termination in the middle of the start-up load (the worker waits for its hand-overs) and
// one after it: the worker gives up at once, the game shuts down the orderly way and saves.
TEST_F(GameEndToEnd, TerminationDuringAndAfterTheStartupLoadEndsCleanly)
{
    for (const char* moment : {"loading startup", "screen 21"}) {
        GameProcess game;
        game.Start();
        ASSERT_TRUE(game.WaitForLine(moment)) << game.Output;
        ASSERT_EQ(kill(game.Game, SIGTERM), 0);
        EXPECT_EQ(game.WaitForExit(), 0) << "terminated at " << moment << "\n" << game.Output;
        EXPECT_TRUE(std::filesystem::is_regular_file(PlayerFolder() + "/menu24.inf")) << moment;
    }
}
