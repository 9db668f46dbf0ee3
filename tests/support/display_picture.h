// A picture of the whole display (xwd) as PNG in the folder KESTRAVIN_SCREENSHOT_DIR names,
// for the end-to-end tests and the benchmarks that run the real game; nothing when it is unset.
#pragma once
#include <cstdlib>
#include <string>

inline void SaveDisplayPicture(const char* name)
{
    const char* folder = std::getenv("KESTRAVIN_SCREENSHOT_DIR");
    if (!folder)
        return;
    const std::string command = std::string("xwd -root -silent | /usr/bin/convert xwd:- '") + folder + "/" + name +
                                ".png' >/dev/null 2>&1";
    [[maybe_unused]] const int result = std::system(command.c_str());
}
