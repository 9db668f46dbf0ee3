// The millisecond clock. It wraps after 49.7 days like the game's 32-bit tick counts, so
// differences are taken in unsigned 32-bit arithmetic.
#pragma once
#include <cstdint>

uint32_t PlatformMilliseconds();
void PlatformYield();                 // spin-waits give the processor away between polls
void PlatformSleepMilliseconds(uint32_t ms);
