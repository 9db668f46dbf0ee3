/*
 * Hands a URL to the system; success does not prove it opened.
 */
#include "platform/shell.h"

#include <SDL.h>
#include <cstdio>

bool PlatformOpenUrl(const char* url)
{
    if (SDL_OpenURL(url) != 0) {
        std::fprintf(stderr, "could not open %s: %s\n", url, SDL_GetError());
        return false;
    }
    return true;
}
