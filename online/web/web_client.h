// The web client's single request slot, shared by the screens, the message boxes, the
// platform's purchase callback and the web client thread.
#pragma once
#include <atomic>
#include <cstdint>

// 0 idle, 1 to 49 a request kind waiting, 100 busy, 200 no usable answer, 300 a purchase
// waiting for the platform's confirmation, 400 failed, 777 done. Whoever posts a kind writes
// its parameters first, then the kind (release).
extern std::atomic<int32_t> WebRequestState;

constexpr int32_t kWebRequestIdle = 0;
constexpr int32_t kWebRequestSteamFinalize = 16;
