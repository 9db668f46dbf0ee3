/*
 * Starts SDL with its event subsystem alone and shuts it down.
 */
#include "platform/platform.h"

#include <SDL.h>
#include <cstdio>

bool PlatformStart(bool signalsQuit)
{
    // SDL_Init reads this hint, so it must be set first.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, signalsQuit ? "0" : "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "platform start failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void PlatformStop()
{
    SDL_Quit();
}
