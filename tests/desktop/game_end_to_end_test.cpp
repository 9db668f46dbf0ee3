// The game binary as a player starts it: the window comes up, a termination request closes it
// the orderly way, and the saves are on disk.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "career/settings_file.h"
#include "tests/support/test_home.h"

namespace {

constexpr const char* kFindWindow = "xdotool search --name '^KESTRAVIN Skid Vector Rally$' 2>/dev/null";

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

std::string WaitForGameWindow(pid_t game, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const std::string window = FirstLineOf(kFindWindow);
        if (!window.empty())
            return window;
        if (waitpid(game, nullptr, WNOHANG) == game)
            return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

// The exit status, or -1000 when the game did not end in time (it is then killed).
int WaitForExit(pid_t game, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(game, &status, WNOHANG) == game)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
    return -1000;
}

// A failed check must not leave the game running behind the test.
struct GameProcess {
    pid_t Pid;
    ~GameProcess()
    {
        if (Pid > 0 && waitpid(Pid, nullptr, WNOHANG) == 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
    }
};

// Starts the game in folder (the run folder when empty), its stderr into stderrPath (kept
// when empty).
pid_t StartGame(const std::string& folder = "", const std::string& stderrPath = "")
{
    const pid_t game = fork();
    if (game != 0)
        return game;
    setenv("ALSOFT_DRIVERS", "null", 0);              // no sound card on a test machine
    setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 0);      // nobody is there to close a box
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        _exit(126);
    if (!stderrPath.empty() && !std::freopen(stderrPath.c_str(), "w", stderr))
        _exit(125);
    execl(KESTRAVIN_GAME_BINARY, "kestravin", static_cast<char*>(nullptr));
    _exit(127);
}

// How many game windows are open.
int GameWindowCount()
{
    int count = 0;
    if (FILE* output = popen(kFindWindow, "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, output))
            ++count;
        pclose(output);
    }
    return count;
}

bool WaitForGameWindows(int count, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (GameWindowCount() >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string FileText(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

class GameEndToEnd : public TempHomeTest {
protected:
    std::string PlayerFolder() const { return Documents + "/KESTRAVIN"; }
};

} // namespace

TEST_F(GameEndToEnd, StartsInItsWindowAndQuitsCleanlyOnTermination)
{
    const pid_t game = StartGame();
    ASSERT_GE(game, 0);
    const GameProcess running{game};
    const std::string window = WaitForGameWindow(game, std::chrono::seconds(30));
    ASSERT_FALSE(window.empty()) << "the game window did not appear";
    const std::string size = FirstLineOf("xdotool getwindowgeometry " + window + " | grep Geometry");
    EXPECT_NE(size.find("1280x720"), std::string::npos) << size;   // the default settings' size

    std::this_thread::sleep_for(std::chrono::milliseconds(500));   // some frames, the platform's answers
    ASSERT_EQ(kill(game, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(game, std::chrono::seconds(30)), 0);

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
    const pid_t first = StartGame("", Home + "/first.err");
    const pid_t second = StartGame("", Home + "/second.err");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const GameProcess runningFirst{first}, runningSecond{second};
    EXPECT_TRUE(WaitForGameWindows(2, std::chrono::seconds(40))) << FileText(Home + "/first.err")
                                                                 << FileText(Home + "/second.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(first, SIGTERM);
    kill(second, SIGTERM);
    EXPECT_EQ(WaitForExit(first, std::chrono::seconds(30)), 0) << FileText(Home + "/first.err");
    EXPECT_EQ(WaitForExit(second, std::chrono::seconds(30)), 0) << FileText(Home + "/second.err");
    for (const char* name : {"/first.err", "/second.err"})
        EXPECT_EQ(FileText(Home + name).find("Need Steam Client"), std::string::npos) << name;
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
        const std::string errors = Home + "/start" + std::to_string(start) + ".err";
        const pid_t game = StartGame("", errors);
        ASSERT_GE(game, 0);
        const GameProcess running{game};
        ASSERT_FALSE(WaitForGameWindow(game, std::chrono::seconds(30)).empty()) << start << FileText(errors);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(kill(game, SIGTERM), 0);
        EXPECT_EQ(WaitForExit(game, std::chrono::seconds(30)), 0) << start << FileText(errors);
    }
}

// A termination request before the first frame ends the game at once, with no word about an
// old version (the version board had no time to answer).
TEST_F(GameEndToEnd, TerminationRightAfterTheStartEndsQuicklyWithoutAnUpdateNotice)
{
    const std::string errors = Home + "/early.err";
    const auto started = std::chrono::steady_clock::now();
    const pid_t game = StartGame("", errors);
    ASSERT_GE(game, 0);
    const GameProcess running{game};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(kill(game, SIGTERM), 0);
    const int status = WaitForExit(game, std::chrono::seconds(5));
    EXPECT_NE(status, -1000) << "still running after 5 s";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
    const std::string said = FileText(errors);
    EXPECT_EQ(said.find("Need to update game version"), std::string::npos) << said;
}

// Without the music folder the menu stays quiet on stderr: no line per frame for a track that
// cannot be read.
TEST_F(GameEndToEnd, WithoutTheMusicEightSecondsOfMenuWriteFewLines)
{
    const std::filesystem::path run = Home + "/run";
    std::filesystem::create_directories(run / "base");
    const std::filesystem::path shipped = std::filesystem::current_path() / "base";
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().filename() != "music")
            std::filesystem::create_symlink(entry.path(), run / "base" / entry.path().filename());
    const std::string errors = Home + "/music.err";
    const pid_t game = StartGame(run.string(), errors);
    ASSERT_GE(game, 0);
    const GameProcess running{game};
    ASSERT_FALSE(WaitForGameWindow(game, std::chrono::seconds(30)).empty()) << FileText(errors);
    std::this_thread::sleep_for(std::chrono::seconds(8));
    ASSERT_EQ(kill(game, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(game, std::chrono::seconds(30)), 0);
    const std::string said = FileText(errors);
    EXPECT_LT(std::count(said.begin(), said.end(), '\n'), 20) << said.substr(0, 3000);
    EXPECT_NE(said.find("base/music/m"), std::string::npos) << said.substr(0, 3000);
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
    const std::string errors = Home + "/window.err";
    const pid_t failing = StartGame("", errors);
    ASSERT_GE(failing, 0);
    const GameProcess runningFailing{failing};
    EXPECT_EQ(WaitForExit(failing, std::chrono::seconds(30)), 1);
    EXPECT_NE(FileText(errors).find("Program Will Now Close."), std::string::npos) << FileText(errors);

    const pid_t game = StartGame("", errors);
    ASSERT_GE(game, 0);
    const GameProcess running{game};
    ASSERT_FALSE(WaitForGameWindow(game, std::chrono::seconds(30)).empty()) << FileText(errors);
    ASSERT_EQ(kill(game, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(game, std::chrono::seconds(30)), 0);
}
// A termination in the middle of the start-up load (the worker waits for a hand-over) and one
// after it: the worker gives up at once, the game shuts down the orderly way and saves.
TEST_F(GameEndToEnd, TerminationDuringAndAfterTheStartupLoadEndsCleanly)
{
    for (const int ms : {2500, 8000}) {
        const auto started = std::chrono::steady_clock::now();
        const pid_t game = StartGame();
        ASSERT_GE(game, 0);
        const GameProcess running{game};
        ASSERT_FALSE(WaitForGameWindow(game, std::chrono::seconds(30)).empty()) << ms;
        std::this_thread::sleep_until(started + std::chrono::milliseconds(ms));
        ASSERT_EQ(kill(game, SIGTERM), 0);
        EXPECT_EQ(WaitForExit(game, std::chrono::seconds(5)), 0) << "terminated at " << ms << " ms";
        EXPECT_TRUE(std::filesystem::is_regular_file(PlayerFolder() + "/menu24.inf")) << ms;
    }
}
