// The words the game understands on its command line, after the program's own name:
//   defaultsettings       start from the content folder's settings, not the player's copy
//   testtrack             the test keys work and the start-up goes straight into a test race
//   testtrackgenerated    as testtrack, and the track's leaf geometry is rebuilt and saved
//   <any word> <number>   join the lobby with that id once the menus are ready
// Words are compared exactly, case and all; a word of 64 or more bytes matches nothing.
#pragma once
#include <cstdint>

#include "app/run_state.h"

constexpr int kCommandWordBytes = 64;

struct CommandLineChoices {
    uint8_t DefaultSettings = 0;
    uint8_t TestTrack = 0;
    uint8_t TestTrackGenerated = 0;
    uint64_t LobbyToJoin = 0;           // 0: none
};

// words are the words after the program's name.
CommandLineChoices ParseCommandLine(int wordCount, const char* const* words);
// Sets DefaultSettings, TestTrack and TestTrackGenerated from the choices.
void ApplyCommandLine(const CommandLineChoices& choices);
