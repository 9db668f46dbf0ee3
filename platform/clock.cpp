/*
 * Reads milliseconds from the steady clock, which setting the system time never moves, and lets
 * the calling thread yield or sleep.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

uint32_t PlatformMilliseconds()
{
    using namespace std::chrono;
    const auto sinceStart = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(sinceStart);
}

void PlatformYield()
{
    std::this_thread::yield();
}

void PlatformSleepMilliseconds(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
