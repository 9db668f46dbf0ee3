// The game window with its GL context on the main thread: opened once at start-up in the
// settings' size, windowed or full screen, and taken down with everything the renderer made
// in it at shutdown.
#pragma once
#include "career/screen_sizes.h"

// True when the window is shown with a current GL context; false after a failure, which has
// already been reported to the player in a message box.
bool CreateRenderWindow(const char* title, int width, int height, int colourBits, bool fullscreen);
// The renderer's GL objects, the context, the display mode and the window.
void DestroyRenderWindow();

// The primary display's modes and the desktop mode a window opens on.
DisplaySizes ReadDisplaySizes();
