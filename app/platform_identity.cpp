#include "app/platform_identity.h"

uint64_t SteamId64 = 0;
char SteamIdText[kSteamIdTextSize] = {};
MaskedInt VersionMajor = {};
MaskedInt VersionMinor = {};
uint8_t SteamEnabled = 1;
