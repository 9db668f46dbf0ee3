// Lists of screen sizes: the display's modes and the sizes the graphics page offers.
#pragma once
#include "career/settings_file.h"

// Screen sizes, smallest width first (then height), each once.
constexpr int kMaxScreenSizes = 64;
struct ScreenSizeList {
    ScreenSize Sizes[kMaxScreenSizes];
    int Count = 0;
};
// Puts size in its place unless it is there already; a full list stays as it is.
void AddScreenSize(ScreenSizeList* list, ScreenSize size);
bool SameScreenSize(ScreenSize a, ScreenSize b);
bool ScreenSizeComesBefore(ScreenSize a, ScreenSize b);   // by width, then by height

// The primary display's modes, and the desktop mode a window opens on (0 × 0 without a display).
struct DisplaySizes {
    ScreenSizeList Modes;
    ScreenSize Desktop = {0, 0};
};
