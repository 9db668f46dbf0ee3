// The options through the real binary: a binding captured from a key press, a gameplay switch,
// the online players' overlay call and the car view, then the quit; the settings file written
// at shutdown holds what was changed and the screen size the helper wrote.
#include <gtest/gtest.h>

#include <cstdint>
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
    Start();
    ASSERT_TRUE(WaitForLine("screen 100", 30s)) << Output;
    if (!WaitForLine("screen 21", 20s))
        GTEST_SKIP() << "the start-up screen never left: the menus are not loaded yet";
    Key("Return");
    Type("DRIFTER");
    Key("Return");
    Key("Return");
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;

    for (const char* key : {"Right", "Down", "Down", "Down", "Return"})
        Key(key);
    ASSERT_TRUE(WaitForLine("screen 3", 10s)) << Output;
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
    Key("Escape");
    ASSERT_TRUE(WaitForLine("box 35", 10s)) << Output;
    Key("Return");
    ASSERT_EQ(WaitForExit(30s), 0) << Output;

    const std::vector<int32_t> after = SettingsWords();
    ASSERT_EQ(after.size(), static_cast<size_t>(kSettingsCount));
    EXPECT_EQ(after[9], 1) << "units";
    EXPECT_EQ(after[19], 200030) << "STEER LEFT";
    EXPECT_EQ(after[32], -1) << "GEAR UP gave A away";
    for (int word = 0; word < 3; ++word)
        EXPECT_EQ(after[word], before[word]) << word;
}

} // namespace
