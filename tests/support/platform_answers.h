// Waiting for one platform answer as the game does: a call result bound to the call, and the
// callback run pumped until the answer arrives or the time is up.
#pragma once
#include <chrono>
#include <optional>
#include <thread>

#include "platform/steam/steam_api.h"

template <class Param>
struct AwaitedAnswer {
    CCallResult<AwaitedAnswer, Param> Binding;
    std::optional<Param> Got;
    bool IoFailure = false;
    void OnAnswer(Param* answer, bool ioFailure)
    {
        Got = *answer;
        IoFailure = ioFailure;
    }
};

// The answer of call, or nothing when the call did not start or no answer came within the time.
template <class Param>
std::optional<Param> AwaitAnswer(SteamAPICall_t call, std::chrono::milliseconds patience = std::chrono::seconds(10))
{
    if (call == 0)
        return std::nullopt;
    AwaitedAnswer<Param> answer;
    answer.Binding.Set(call, &answer, &AwaitedAnswer<Param>::OnAnswer);
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!answer.Got && std::chrono::steady_clock::now() < end) {
        SteamAPI_RunCallbacks();
        if (!answer.Got)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return answer.Got;
}
