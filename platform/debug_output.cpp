/*
 * Writes text to stderr and flushes at once; null writes nothing.
 */
#include "platform/debug_output.h"

#include <cstdio>

void PlatformDebugOutput(const char* text)
{
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}
