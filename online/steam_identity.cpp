/*
 * Sets the number and its decimal text in one call, so they agree.
 */
#include "online/steam_identity.h"

#include <cstdio>

uint64_t SteamId64 = 0;
char SteamIdText[kSteamIdTextSize] = "0";

void SetSteamIdentity(uint64_t id)
{
    SteamId64 = id;
    std::snprintf(SteamIdText, sizeof SteamIdText, "%llu", static_cast<unsigned long long>(id));
}
