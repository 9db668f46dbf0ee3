// Which menu screen is shown. The worker thread reads it too, so it is atomic.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int32_t ScreenRace = 0;    // the race itself; every other value is a menu screen

extern std::atomic<int32_t> CurrentScreen;
