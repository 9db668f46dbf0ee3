#include "platform/window.h"

#include <GL/glew.h>
#include <SDL.h>
#include <cstdio>

namespace {
SDL_Window* GameWindow = nullptr;
SDL_GLContext GameContext = nullptr;
bool WindowFullscreen = false;
SDL_DisplayMode FullscreenMode = {};

bool StartVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "video start failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void RequestPixelFormat(int colourBits)
{
    const int channel = colourBits <= 16 ? 5 : 8;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// The full-screen mode must match width and height exactly; no nearby mode will do. Desktop
// displays here run at one colour depth, so any depth the display lists for the size serves.
bool FindExactMode(int width, int height, SDL_DisplayMode* found)
{
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        if (mode.w == width && mode.h == height) {
            *found = mode;
            return true;
        }
    }
    return false;
}

WindowOpenResult Fail(WindowOpenResult result)
{
    std::fprintf(stderr, "window: %s\n", SDL_GetError());
    PlatformCloseWindow();
    return result;
}
} // namespace

WindowOpenResult PlatformOpenWindow(const WindowRequest& request)
{
    if (!StartVideo())
        return WindowOpenResult::VideoUnavailable;
    WindowFullscreen = request.Fullscreen;
    if (WindowFullscreen && !FindExactMode(request.Width, request.Height, &FullscreenMode)) {
        WindowFullscreen = false;
        return WindowOpenResult::DisplayModeFailed;
    }
    RequestPixelFormat(request.ColourBits);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!request.Hidden && !WindowFullscreen)
        flags |= SDL_WINDOW_RESIZABLE;
    GameWindow = SDL_CreateWindow(request.Title, 0, 0, request.Width, request.Height, flags);
    if (!GameWindow)
        return Fail(WindowOpenResult::WindowFailed);
    if (WindowFullscreen && !PlatformEnterFullscreen())
        return Fail(WindowOpenResult::DisplayModeFailed);
    GameContext = SDL_GL_CreateContext(GameWindow);
    if (!GameContext)
        return Fail(WindowOpenResult::ContextFailed);
    if (SDL_GL_MakeCurrent(GameWindow, GameContext) != 0)
        return Fail(WindowOpenResult::ActivateFailed);
    glewExperimental = GL_TRUE;
    const GLenum glewResult = glewInit();
    // GLEW on a GLX build reports "no GLX display" under some Wayland set-ups although the
    // entry points are loaded; judge by one entry point the renderer cannot do without.
    if (glewResult != GLEW_OK && !glGenFramebuffers) {
        std::fprintf(stderr, "GL entry points: %s\n", reinterpret_cast<const char*>(glewGetErrorString(glewResult)));
        PlatformCloseWindow();
        return WindowOpenResult::GlewFailed;
    }
    SDL_DisableScreenSaver();
    SDL_StartTextInput();
    if (!request.Hidden)
        PlatformShowWindow();
    return WindowOpenResult::Ok;
}

void PlatformCloseWindow()
{
    if (GameContext) {
        SDL_GL_MakeCurrent(GameWindow, nullptr);
        SDL_GL_DeleteContext(GameContext);
        GameContext = nullptr;
    }
    if (GameWindow) {
        if (WindowFullscreen)
            PlatformLeaveFullscreen();
        SDL_DestroyWindow(GameWindow);
        GameWindow = nullptr;
    }
    if (WindowFullscreen)
        SDL_ShowCursor(SDL_ENABLE);
    WindowFullscreen = false;
}

bool PlatformWindowIsOpen()
{
    return GameWindow != nullptr;
}

bool PlatformHasCurrentGlContext()
{
    return GameContext != nullptr && SDL_GL_GetCurrentContext() == GameContext;
}

SDL_Window* PlatformWindow()
{
    return GameWindow;
}

void PlatformSwapBuffers()
{
    if (GameWindow)
        SDL_GL_SwapWindow(GameWindow);
}

bool PlatformSetSwapInterval(int interval)
{
    return GameContext != nullptr && SDL_GL_SetSwapInterval(interval) == 0;
}

void PlatformGetClientSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (GameWindow)
        SDL_GL_GetDrawableSize(GameWindow, width, height);
}

void PlatformShowWindow()
{
    if (!GameWindow)
        return;
    SDL_ShowWindow(GameWindow);
    SDL_RaiseWindow(GameWindow);
}

bool PlatformEnterFullscreen()
{
    if (!GameWindow || !WindowFullscreen)
        return false;
    if (SDL_SetWindowDisplayMode(GameWindow, &FullscreenMode) != 0 ||
        SDL_SetWindowFullscreen(GameWindow, SDL_WINDOW_FULLSCREEN) != 0)
        return false;
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void PlatformLeaveFullscreen()
{
    if (GameWindow && WindowFullscreen)
        SDL_SetWindowFullscreen(GameWindow, 0);
}

bool PlatformGetDisplayMode(int index, DisplayMode* mode)
{
    if (!StartVideo() || index < 0 || index >= SDL_GetNumDisplayModes(0))
        return false;
    SDL_DisplayMode sdlMode;
    if (SDL_GetDisplayMode(0, index, &sdlMode) != 0)
        return false;
    *mode = {sdlMode.w, sdlMode.h, static_cast<int>(SDL_BITSPERPIXEL(sdlMode.format)), sdlMode.refresh_rate};
    return true;
}

bool PlatformGetDesktopMode(DisplayMode* mode)
{
    SDL_DisplayMode sdlMode;
    if (!StartVideo() || SDL_GetDesktopDisplayMode(0, &sdlMode) != 0)
        return false;
    *mode = {sdlMode.w, sdlMode.h, static_cast<int>(SDL_BITSPERPIXEL(sdlMode.format)), sdlMode.refresh_rate};
    return true;
}

bool PlatformOpenTestGlWindow(int width, int height)
{
    if (PlatformWindowIsOpen())
        return PlatformHasCurrentGlContext();
    const WindowRequest request = {"test", width, height, 32, false, true};
    return PlatformOpenWindow(request) == WindowOpenResult::Ok;
}
