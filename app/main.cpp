/*
 * Starts the platform and stops it again; a failed start returns 1 without calling PlatformStop.
 */
#include "platform/platform.h"

int main()
{
    if (!PlatformStart())
        return 1;
    PlatformStop();
    return 0;
}
