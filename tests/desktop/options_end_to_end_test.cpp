// The options through the real binary: a binding captured from a key press, a gameplay switch,
// the online players' overlay call and the car view, then the quit; the settings file written
// at shutdown holds what was changed and the screen size the helper wrote.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "career/settings_file.h"
#include "tests/support/game_process.h"

namespace {

class OptionsEndToEnd : public GameProcessTest {
protected:
    // Waits for a trace line that starts with prefix, after the lines already seen.
    bool WaitForLineStart(const std::string& prefix, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            ReadTrace();
            const size_t at = Output.find("\n" + prefix, Seen);
            if (at != std::string::npos && Output.find('\n', at + 1) != std::string::npos) {
                Seen = Output.find('\n', at + 1);
                std::this_thread::sleep_for(500ms);
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // The first start, the player named, to the settled main menu; false when the menus never
    // load.
    bool FirstStartToMainMenu()
    {
        Start();
        const FirstRun firstRun = NameThePlayerOnTheFirstRun();
        EXPECT_NE(firstRun, FirstRun::NoMainMenu) << Output;
        return firstRun != FirstRun::NoForm;
    }
    // From the main menu's first card to its OPTIONS card, and in.
    bool OpenOptionsFromMainMenu()
    {
        for (const char* key : {"Right", "Down", "Down", "Down", "Return"})
            Key(key);
        return WaitForLine("screen 3", 10s);
    }
    // ESC and YES on the quit question; the exit code.
    int QuitFromMainMenu()
    {
        Key("Escape");
        if (!WaitForLine("box 35", 10s))
            return -1;
        Key("Return");
        return WaitForExit(30s);
    }
    std::vector<int32_t> SettingsWords() const
    {
        std::ifstream file(Documents + "/KESTRAVIN/menu24.inf", std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::vector<int32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }
};

TEST_F(OptionsEndToEnd, ABindingAndASwitchReachTheSettingsFileAtShutdown)
{
    WriteLightSettings();
    const std::vector<int32_t> before = SettingsWords();
    ASSERT_EQ(before.size(), static_cast<size_t>(kSettingsCount));
    ASSERT_EQ(before[32], 200030) << "the helper's settings bind A to GEAR UP";
    if (!FirstStartToMainMenu())
        GTEST_SKIP() << "the start-up screen never left: the menus are not loaded yet";

    ASSERT_TRUE(OpenOptionsFromMainMenu()) << Output;
    Key("Down");
    Key("Return");
    ASSERT_TRUE(WaitForLine("screen 6", 10s)) << Output;
    Key("Return");
    Key("a");
    ASSERT_TRUE(WaitForLine("capture 0 200030", 10s)) << Output;
    SaveDisplayPicture("controls-captured");
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 3", 10s)) << Output;
    Key("Right");
    Key("Return");
    ASSERT_TRUE(WaitForLine("screen 7", 10s)) << Output;
    Key("Right");   // UNITS
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 3", 10s)) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;

    for (const char* key : {"Right", "Up", "Return"})
        Key(key);
    ASSERT_TRUE(WaitForLine("screen 14", 10s)) << Output;
    SaveDisplayPicture("online-players");
    Key("Return");
    ASSERT_TRUE(WaitForLineStart("overlay steamid ", 10s)) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;
    for (const char* key : {"Left", "Left", "Down", "Return"})
        Key(key);
    ASSERT_TRUE(WaitForLine("screen 502", 10s)) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;
    ASSERT_EQ(QuitFromMainMenu(), 0) << Output;

    const std::vector<int32_t> after = SettingsWords();
    ASSERT_EQ(after.size(), static_cast<size_t>(kSettingsCount));
    EXPECT_EQ(after[9], 1) << "units";
    EXPECT_EQ(after[19], 200030) << "STEER LEFT";
    EXPECT_EQ(after[32], -1) << "GEAR UP gave A away";
    for (int word = 0; word < 3; ++word)
        EXPECT_EQ(after[word], before[word]) << word;
}

} // namespace

namespace {

// A display of its own, 1920 × 1080, whose one mode is an entry of the resolution table.
class FullHdDisplay {
public:
    FullHdDisplay()
    {
        for (int number = 140; number < 160 && Server < 0; ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            Name = ":" + std::to_string(number);
            Server = fork();
            if (Server == 0) {
                const int devNull = open("/dev/null", O_WRONLY);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
                execlp("Xvfb", "Xvfb", Name.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
        }
        for (int i = 0; i < 100 && !Ready(); ++i)
            std::this_thread::sleep_for(100ms);
        if (const char* display = std::getenv("DISPLAY"))
            OldDisplay = display;
        if (Ready())
            setenv("DISPLAY", Name.c_str(), 1);
    }
    ~FullHdDisplay()
    {
        if (!OldDisplay.empty())
            setenv("DISPLAY", OldDisplay.c_str(), 1);
        if (Server > 0) {
            kill(Server, SIGTERM);
            waitpid(Server, nullptr, 0);
        }
    }
    bool Ready() const
    {
        return Server > 0 && std::filesystem::exists("/tmp/.X11-unix/X" + Name.substr(1));
    }

private:
    pid_t Server = -1;
    std::string Name;
    std::string OldDisplay;
};

} // namespace

TEST_F(OptionsEndToEnd, AnAppliedResolutionOpensTheNextStart)
{
    FullHdDisplay display;
    if (!display.Ready())
        GTEST_SKIP() << "no Xvfb of its own could start";
    WriteLightSettings();
    if (!FirstStartToMainMenu())
        GTEST_SKIP() << "the start-up screen never left: the menus are not loaded yet";
    ASSERT_TRUE(OpenOptionsFromMainMenu()) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForLine("screen 4", 10s)) << Output;
    // The helper's 854 × 480 window is the smallest size offered: LEFT wraps to the largest.
    for (const char* key : {"Down", "Left", "Return", "Escape"})
        Key(key);
    ASSERT_TRUE(WaitForLine("screen 3", 10s)) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;
    ASSERT_EQ(QuitFromMainMenu(), 0) << Output;

    const std::vector<int32_t> words = SettingsWords();
    ASSERT_EQ(words.size(), static_cast<size_t>(kSettingsCount));
    EXPECT_EQ(words[0], 11);
    EXPECT_EQ(words[1], 1920);
    EXPECT_EQ(words[2], 1080);

    Start();
    ASSERT_TRUE(WaitForLine("screen 100", 30s)) << Output;
    FILE* geometry = popen("xdotool search --name '^KESTRAVIN Skid Vector Rally$' getwindowgeometry 2>/dev/null", "r");
    ASSERT_NE(geometry, nullptr);
    char text[512] = {};
    [[maybe_unused]] const size_t read = std::fread(text, 1, sizeof text - 1, geometry);
    pclose(geometry);
    EXPECT_NE(std::strstr(text, "1920x1080"), nullptr) << text;
}
