#include "app/trace.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/message_box.h"

bool TraceEnabled()
{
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
    if (length > static_cast<int>(sizeof line) - 2)
        length = static_cast<int>(sizeof line) - 2;
    line[length] = '\n';
    // One write per line, so lines from the two threads never interleave.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length) + 1);
}

void TraceScreenChanges()
{
    static int32_t lastScreen = 0x7fffffff;
    static int32_t lastBox = 0;
    const int32_t screen = CurrentScreen.load(std::memory_order_acquire);
    // Before the lines of what changed: a test that waits for a box or a status line and then
    // presses a key must already know that the screen stopped taking keys.
    static bool lastReady = false;
    const bool ready = ShownScreenTakesKeys();
    if (ready != lastReady)
        TraceLine(ready ? "ready %d" : "busy %d", screen);
    lastReady = ready;
    if (screen != lastScreen)
        TraceLine("screen %d", screen);
    lastScreen = screen;
    if (MessageBoxRequest != lastBox && MessageBoxRequest > 0)
        TraceLine("box %d", MessageBoxRequest);
    lastBox = MessageBoxRequest;
    static const char* lastStatus = nullptr;
    const char* status = StatusText.load();
    if (status != lastStatus && status)
        TraceLine("status %s", status);
    lastStatus = status;
}
