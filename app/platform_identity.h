// Who is playing, as start-up learns it right after the online platform has come up; the id it
// fills, the version and SteamEnabled are in app/run_state.h.
#pragma once
#include <cstdint>

#include "app/run_state.h"

void SetSteamIdentity(uint64_t id);           // fills SteamId64 and SteamIdText
