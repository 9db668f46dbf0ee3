// The game binary as a player starts it: the window comes up, a termination request closes it
// the orderly way, and the saves are on disk.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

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

class GameEndToEnd : public TempHomeTest {};

} // namespace

TEST_F(GameEndToEnd, StartsInItsWindowAndQuitsCleanlyOnTermination)
{
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        setenv("ALSOFT_DRIVERS", "null", 0);              // no sound card on a test machine
        setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 0);      // nobody is there to close a box
        execl(KESTRAVIN_GAME_BINARY, "kestravin", static_cast<char*>(nullptr));
        _exit(127);
    }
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

// A termination in the middle of the start-up load (the worker waits for a hand-over) and one
// after it: the worker gives up at once, the game shuts down the orderly way and saves.
TEST_F(GameEndToEnd, TerminationDuringAndAfterTheStartupLoadEndsCleanly)
{
    for (const int ms : {2500, 8000}) {
        const auto started = std::chrono::steady_clock::now();
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            setenv("ALSOFT_DRIVERS", "null", 0);
            setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 0);
            execl(KESTRAVIN_GAME_BINARY, "kestravin", static_cast<char*>(nullptr));
            _exit(127);
        }
        const GameProcess running{game};
        ASSERT_FALSE(WaitForGameWindow(game, std::chrono::seconds(30)).empty()) << ms;
        std::this_thread::sleep_until(started + std::chrono::milliseconds(ms));
        ASSERT_EQ(kill(game, SIGTERM), 0);
        EXPECT_EQ(WaitForExit(game, std::chrono::seconds(5)), 0) << "terminated at " << ms << " ms";
        const std::filesystem::path folder = std::filesystem::path(Documents) / "KESTRAVIN";
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / "menu24.inf")) << ms;
    }
}
