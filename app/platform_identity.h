// Who is playing and which game version runs: set by start-up right after the online platform
// has come up, read by the profile, the leaderboards and the web requests.
#pragma once
#include <cstdint>

#include "foundation/masked_int.h"

constexpr int kSteamIdTextSize = 21;          // 20 decimal digits and the terminator

extern uint64_t SteamId64;                    // the signed-in player's 64-bit id
extern char SteamIdText[kSteamIdTextSize];    // the same id as unsigned decimal text
extern MaskedInt VersionMajor;                // 141
extern MaskedInt VersionMinor;                // 25
// Set from the start and never cleared: the frame function runs the platform's callbacks and
// shutdown takes the platform down only while it is set.
extern uint8_t SteamEnabled;

void SetSteamIdentity(uint64_t id);           // fills SteamId64 and SteamIdText
