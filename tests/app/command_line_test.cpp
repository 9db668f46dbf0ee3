/*
 * Checks how the words of a command line become start-up choices. The number of words decides the
 * reading: a single word is compared with the known switches, and with two words only the second
 * counts, as a lobby number. Any other count sets nothing in these cases.
 */
#include <string>
#include <vector>

#include "app/command_line.h"
#include <gtest/gtest.h>

namespace {

// The pointers borrow from words, which outlives the call; an empty list passes a count of 0.
CommandLineChoices Parse(const std::vector<std::string>& words)
{
    std::vector<const char*> pointers;
    for (const std::string& word : words)
        pointers.push_back(word.c_str());
    return ParseCommandLine(static_cast<int>(pointers.size()), pointers.data());
}

} // namespace

TEST(CommandLine, WordsAndWhatTheySet)
{
    // The number is read as signed and then stored unsigned: "-1" becomes the largest 64-bit
    // value, while a number too big stops at the signed maximum, 9223372036854775807.
    const struct {
        std::vector<std::string> words;
        uint8_t defaultSettings, testTrack, generated;
        uint64_t lobby;
    } cases[] = {
        {{}, 0, 0, 0, 0},
        {{"defaultsettings"}, 1, 0, 0, 0},
        {{"testtrack"}, 0, 1, 0, 0},
        {{"testtrackgenerated"}, 0, 1, 1, 0},
        {{"TestTrack"}, 0, 0, 0, 0},                           // exact case only
        {{"testtrack "}, 0, 0, 0, 0},
        {{"defaultsettings", "testtrack"}, 0, 0, 0, 0},        // two words: the second is no number
        {{"+connect_lobby", "109775241021923456"}, 0, 0, 0, 109775241021923456ull},
        {{"x", "  42abc"}, 0, 0, 0, 42},                       // leading blanks, digits up to the first other
        {{"x", "-1"}, 0, 0, 0, UINT64_MAX},
        {{"testtrack", "defaultsettings", "x"}, 0, 0, 0, 0},   // three words: nothing
        {{"x", std::string(63, '7')}, 0, 0, 0, 9223372036854775807ull},   // 63 digits: the largest id
        {{"x", std::string(64, '7')}, 0, 0, 0, 0},             // 64 bytes: reads as nothing
        {{"testtrack" + std::string(60, ' ')}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const CommandLineChoices choices = Parse(c.words);
        const std::string shown = c.words.empty() ? "(none)" : c.words[0];
        EXPECT_EQ(choices.DefaultSettings, c.defaultSettings) << shown;
        EXPECT_EQ(choices.TestTrack, c.testTrack) << shown;
        EXPECT_EQ(choices.TestTrackGenerated, c.generated) << shown;
        // Several rows start with "x", so the word count is printed too.
        EXPECT_EQ(choices.LobbyToJoin, c.lobby) << shown << " " << c.words.size();
    }
}
