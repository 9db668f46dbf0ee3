// Benchmarks that run the whole game start it in a private documents folder, so no player's
// saves are touched, and remove the folder afterwards.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_main.h"
#include "career/settings_file.h"
#include "platform/platform.h"
#include "tests/support/light_settings.h"

// The folder, or "" when the game did not start (a message says why). prepare, when given, runs
// in the new folder before the start (to write the settings the game starts with); false stops.
inline std::string StartGameInPrivateHome(bool (*prepare)() = nullptr)
{
    char pattern[] = "/tmp/kestravin-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return "";
    const std::string home = pattern;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 0);
    if (prepare && !prepare()) {
        std::filesystem::remove_all(home);
        return "";
    }
    if (!PlatformStart() || RunStartup(0, nullptr) != StartupResult::Running) {
        std::fprintf(stderr, "the game did not start (is there a display?)\n");
        std::filesystem::remove_all(home);
        return "";
    }
    return home;
}

inline void StopGameInPrivateHome(const std::string& home)
{
    RunShutdown();
    PlatformStop();
    std::filesystem::remove_all(home);
}
