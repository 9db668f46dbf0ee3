#include "app/command_line.h"

#include <cstdlib>
#include <cstring>

#include "career/settings_file.h"

uint8_t TestTrack = 0;
uint8_t TestTrackGenerated = 0;

namespace {

// The word as the game sees it: at most 63 bytes and a terminator; a longer word reads as
// empty, so it matches no keyword and holds no number.
void CopyWord(const char* word, char buffer[kCommandWordBytes])
{
    buffer[0] = 0;
    const size_t length = std::strlen(word);
    if (length < static_cast<size_t>(kCommandWordBytes))
        std::memcpy(buffer, word, length + 1);
}

} // namespace

CommandLineChoices ParseCommandLine(int wordCount, const char* const* words)
{
    CommandLineChoices choices;
    char word[kCommandWordBytes];
    if (wordCount == 1) {
        CopyWord(words[0], word);
        if (std::strcmp(word, "defaultsettings") == 0)
            choices.DefaultSettings = 1;
        else if (std::strcmp(word, "testtrack") == 0)
            choices.TestTrack = 1;
        else if (std::strcmp(word, "testtrackgenerated") == 0)
            choices.TestTrack = choices.TestTrackGenerated = 1;
    } else if (wordCount == 2) {
        CopyWord(words[1], word);
        // Leading blanks and a sign, then digits up to the first other character; none give 0.
        choices.LobbyToJoin = static_cast<uint64_t>(std::strtoll(word, nullptr, 10));
    }
    return choices;
}

void ApplyCommandLine(const CommandLineChoices& choices)
{
    if (choices.DefaultSettings)
        DefaultSettings = 1;
    if (choices.TestTrack)
        TestTrack = 1;
    if (choices.TestTrackGenerated)
        TestTrackGenerated = 1;
}
