// The game window with its GL context on the main thread: opened once at start-up in the
// settings' size, windowed or full screen, and taken down with everything the renderer made
// in it at shutdown.
#pragma once
#include "career/settings_file.h"

// True when the window is shown with a current GL context; false after a failure, which has
// already been reported to the player in a message box.
bool CreateRenderWindow(const char* title, int width, int height, int colourBits, bool fullscreen);
// The renderer's GL objects, the context, the display mode and the window.
void DestroyRenderWindow();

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
DisplaySizes ReadDisplaySizes();
