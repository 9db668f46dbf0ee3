// Deterministic numbers for the content builder: the same seed gives the same content on every
// machine and library (the standard distributions are not specified bit for bit).
#pragma once
#include <cstdint>

class ContentRandom {
public:
    explicit ContentRandom(uint64_t seed) : State(seed) {}

    uint64_t Next()
    {
        uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [low, high).
    float Uniform(float low, float high) { return low + (high - low) * static_cast<float>(Next() >> 40) / 16777216.0f; }
    // In [low, high], both included.
    int Int(int low, int high) { return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1)); }

private:
    uint64_t State;
};
