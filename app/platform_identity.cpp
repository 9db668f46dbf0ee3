/*
 * Keeps the player's id as a number and as decimal text, which one setter writes together.
 */
#include "app/platform_identity.h"

#include <cstdio>

uint64_t SteamId64 = 0;
char SteamIdText[kSteamIdTextSize] = "0";
MaskedInt VersionMajor = {};
MaskedInt VersionMinor = {};
uint8_t SteamEnabled = 1;

void SetSteamIdentity(uint64_t id)
{
    SteamId64 = id;
    std::snprintf(SteamIdText, sizeof SteamIdText, "%llu", static_cast<unsigned long long>(id));
}
