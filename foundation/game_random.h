// The game's random numbers. The main thread and the worker each seed and draw their own
// sequence; the C library's rand() would be one sequence shared by both threads.
#pragma once
#include <cstdint>

constexpr int kGameRandMax = 0x7FFF;

void SeedGameRandom(uint32_t seed);   // seeds the calling thread's sequence
int GameRand();                       // 0..kGameRandMax, from the calling thread's sequence
