#include "foundation/game_random.h"

namespace {
// A thread that never seeds still gets a fixed, valid sequence.
thread_local uint32_t RandomState = 1;
}

void SeedGameRandom(uint32_t seed)
{
    RandomState = seed;
}

int GameRand()
{
    // The classic linear congruential step, keeping the well-mixed high bits.
    RandomState = RandomState * 214013u + 2531011u;
    return static_cast<int>((RandomState >> 16) & kGameRandMax);
}
