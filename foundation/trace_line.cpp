/*
 * Writes formatted trace lines to stderr when an environment variable is set, and otherwise
 * returns before formatting anything.
 */
#include "foundation/trace_line.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

bool TraceEnabled()
{
    // Looked up once, on the first call; later changes to the environment have no effect.
    static const bool enabled = std::getenv("KESTRAVIN_TRACE") != nullptr;
    return enabled;
}

void TraceLine(const char* format, ...)
{
    if (!TraceEnabled())
        return;
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    // vsnprintf returns the untruncated length, so a long text is cut to the 510 characters
    // actually stored, leaving room for the newline.
    if (length > static_cast<int>(sizeof line) - 2)
        length = static_cast<int>(sizeof line) - 2;
    line[length] = '\n';
    // One write per line, so lines from the two threads never interleave.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length) + 1);
}
