#include "app/trace.h"

#include <cstdint>

#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/message_box.h"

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
