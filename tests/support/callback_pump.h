// Runs the platform's callback pass as frames would, with a little time between runs for the
// answers of the transfer thread, until a condition holds or the time is up.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "platform/steam/steam_api.h"

inline bool PumpCallbacksUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        SteamAPI_RunCallbacks();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));   // short: the benchmarks time answers
    }
    return false;
}
