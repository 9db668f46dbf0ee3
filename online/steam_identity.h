// The signed-in player's platform id, written once at start-up: it names the profile file and
// is the profile's owner check.
#pragma once
#include <cstdint>

constexpr int kSteamIdTextSize = 21;   // 20 digits and the NUL

extern uint64_t SteamId64;
extern char SteamIdText[kSteamIdTextSize];   // SteamId64 as "%llu"

void SetSteamIdentity(uint64_t id);   // fills both
