// The game window with its GL context, over SDL2. The game's own window code decides what to
// show and which message box to raise; this layer only opens, switches and closes things.
#pragma once
#include <cstdint>

struct SDL_Window;

enum class WindowOpenResult {
    Ok,
    VideoUnavailable,     // the video subsystem could not start
    DisplayModeFailed,    // the requested full-screen mode could not be set
    WindowFailed,
    ContextFailed,
    ActivateFailed,
    GlewFailed,           // the GL entry points could not be loaded
};

struct DisplayMode {
    int Width;
    int Height;
    int BitsPerPixel;
    int RefreshRate;
};

struct WindowRequest {
    const char* Title;
    int Width;            // client area, exactly
    int Height;
    int ColourBits;       // 16 or 32; the full-screen mode's depth
    bool Fullscreen;
    bool Hidden;          // for tests: a window that is never shown
};

WindowOpenResult PlatformOpenWindow(const WindowRequest& request);
void PlatformCloseWindow();                  // context, window and the desktop mode
bool PlatformWindowIsOpen();
bool PlatformHasCurrentGlContext();
SDL_Window* PlatformWindow();
void PlatformSwapBuffers();
// False when the driver cannot change it (Xvfb cannot); the driver's own interval stays.
bool PlatformSetSwapInterval(int interval);
void PlatformGetClientSize(int* width, int* height);
void PlatformShowWindow();                   // show, raise and take the keyboard focus

// Full-screen switching for activation changes: the desktop mode while the game is in the
// background, the game's mode again when it comes back.
bool PlatformEnterFullscreen();
void PlatformLeaveFullscreen();

// The primary display's modes, by index from 0 until false.
bool PlatformGetDisplayMode(int index, DisplayMode* mode);
// The primary display's desktop mode, which a window opens on; false without a display.
bool PlatformGetDesktopMode(DisplayMode* mode);

// Opens a small hidden window with a current GL context, for tests that draw and read back.
bool PlatformOpenTestGlWindow(int width, int height);
