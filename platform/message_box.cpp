#include "platform/message_box.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

void PlatformLogBox(const char* text, const char* title)
{
    std::fprintf(stderr, "[%s] %s\n", title, text);
}

void PlatformMessageBox(const char* text, const char* title, BoxIcon icon)
{
    if (std::getenv("KESTRAVIN_BOXES_TO_STDERR")) {
        PlatformLogBox(text, title);
        return;
    }
    Uint32 flags = 0;   // a plain box: no icon
    if (icon == BoxIcon::Information)
        flags = SDL_MESSAGEBOX_INFORMATION;
    else if (icon == BoxIcon::Error)
        flags = SDL_MESSAGEBOX_ERROR;
    else if (icon == BoxIcon::Exclamation)
        flags = SDL_MESSAGEBOX_WARNING;
    // Without a display the box cannot be shown; the player still sees it on the terminal.
    if (SDL_ShowSimpleMessageBox(flags, title, text, nullptr) != 0)
        PlatformLogBox(text, title);
}
