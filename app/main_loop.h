// The main loop's hand-off flags.
#pragma once
#include <atomic>
#include <cstdint>

// Raised once when the game is to end; both the main loop and the worker loop stop on it, and
// every spin-wait between the two threads gives up when it is set.
extern std::atomic<uint8_t> QuitRequested;
