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

// The fixture plays the real game by key presses and follows it through the lines it prints; its
// helpers hold the routes and the settings reading that both tests share.
class OptionsEndToEnd : public GameProcessTest {
protected:
    // From the main menu's first card to its OPTIONS card, and in.
    bool OpenOptionsFromMainMenu()
    {
        // The moves are relative, so the highlight must still be on the first card when this is
        // called.
        for (const char* key : {"Right", "Down", "Down", "Down", "Return"})
            Key(key);
        return WaitForLine("screen 3");
    }
    // ESC and YES on the quit question; the exit code.
    int QuitFromMainMenu()
    {
        Key("Escape");
        // Without the quit question there is no exit code to wait for; -1 cannot be mistaken for
        // the 0 that the tests expect.
        if (!WaitForLine("box 35"))
            return -1;
        Key("Return");
        return WaitForExit();
    }
    // Reads the whole file as 32-bit words. A missing file gives an empty vector, so callers check
    // the count before they index.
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
    // A has to belong to GEAR UP beforehand, or the -1 expected in the same word at the end would
    // prove nothing.
    ASSERT_EQ(before[32], 200030) << "the helper's settings bind A to GEAR UP";
    Start();
    ASSERT_EQ(NameThePlayerOnTheFirstRun(), FirstRun::MainMenu) << Output;

    ASSERT_TRUE(OpenOptionsFromMainMenu()) << Output;
    Key("Down");
    Key("Return");
    ASSERT_TRUE(WaitForLine("screen 6")) << Output;
    Key("Return");
    Key("a");
    // The captured code is the one word 32 held before the start, so the same key now has a new
    // owner.
    ASSERT_TRUE(WaitForLine("capture 0 200030")) << Output;
    SaveSettledPicture("controls-captured");
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 3")) << Output;
    Key("Right");
    Key("Return");
    ASSERT_TRUE(WaitForLine("screen 7")) << Output;
    Key("Right");   // UNITS
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 3")) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;

    for (const char* key : {"Right", "Up", "Return"})
        Key(key);
    ASSERT_TRUE(WaitForLine("screen 14")) << Output;
    SaveSettledPicture("online-players");
    Key("Return");
    // The id after the prefix is left open; an empty string means that no such line came.
    ASSERT_FALSE(WaitForLineStarting("overlay steamid ").empty()) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;
    for (const char* key : {"Left", "Left", "Down", "Return"})
        Key(key);
    ASSERT_TRUE(WaitForLine("screen 502")) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;
    // The game must have exited before the file is read again, because the changes are written
    // during its shutdown.
    ASSERT_EQ(QuitFromMainMenu(), 0) << Output;

    const std::vector<int32_t> after = SettingsWords();
    ASSERT_EQ(after.size(), static_cast<size_t>(kSettingsCount));
    EXPECT_EQ(after[9], 1) << "units";
    EXPECT_EQ(after[19], 200030) << "STEER LEFT";
    // A key serves one control at a time: 200030 has moved from word 32 to word 19, and -1 marks
    // the control left without one.
    EXPECT_EQ(after[32], -1) << "GEAR UP gave A away";
    for (int word = 0; word < 3; ++word)
        EXPECT_EQ(after[word], before[word]) << word;
}

} // namespace

namespace {

// A display of its own, 1920 × 1080, whose one mode is an entry of the resolution table.
class FullHdDisplay {
public:
    // Tries display numbers 140 to 159 until a fork succeeds, then waits for that server. DISPLAY
    // is changed only once the server is ready, so a failed attempt leaves the environment as it
    // was.
    FullHdDisplay()
    {
        for (int number = 140; number < 160 && Server < 0; ++number) {
            // A socket or a lock file means that the number is taken by another server.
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
                // Reached only if Xvfb could not be executed. _exit ends the child without running
                // the exit handlers it inherited from the test process.
                _exit(127);
            }
        }
        // At most 100 waits of 100 ms, about ten seconds.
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
            // Reaps the server so that no zombie process is left behind.
            waitpid(Server, nullptr, 0);
        }
    }
    bool Ready() const
    {
        // The process check comes first: substr(1) throws on an empty Name, which is what remains
        // when no number was free. For ":140" the path ends in X140.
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
    // Made before Start() so that the game inherits the new DISPLAY.
    FullHdDisplay display;
    if (!display.Ready())
        GTEST_SKIP() << "no Xvfb of its own could start";
    WriteLightSettings();
    Start();
    ASSERT_EQ(NameThePlayerOnTheFirstRun(), FirstRun::MainMenu) << Output;
    ASSERT_TRUE(OpenOptionsFromMainMenu()) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForLine("screen 4")) << Output;
    // The helper's 854 × 480 window is the smallest size offered: LEFT wraps to the largest.
    for (const char* key : {"Down", "Left", "Return", "Escape"})
        Key(key);
    ASSERT_TRUE(WaitForLine("screen 3")) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12")) << Output;
    ASSERT_EQ(QuitFromMainMenu(), 0) << Output;

    const std::vector<int32_t> words = SettingsWords();
    ASSERT_EQ(words.size(), static_cast<size_t>(kSettingsCount));
    EXPECT_EQ(words[0], 11);
    EXPECT_EQ(words[1], 1920);
    EXPECT_EQ(words[2], 1080);

    // No settings are written in between, so this start opens with what the first run saved.
    Start();
    ASSERT_TRUE(WaitForLine("screen 100")) << Output;
    FILE* geometry = popen("xdotool search --name '^KESTRAVIN Skid Vector Rally$' getwindowgeometry 2>/dev/null", "r");
    ASSERT_NE(geometry, nullptr);
    // Zero-filled and read one byte short, so strstr always meets a terminator.
    char text[512] = {};
    [[maybe_unused]] const size_t read = std::fread(text, 1, sizeof text - 1, geometry);
    pclose(geometry);
    EXPECT_NE(std::strstr(text, "1920x1080"), nullptr) << text;
}
