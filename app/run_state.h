// What this run of the game is: who plays and which version runs, how the game was started,
// and the game server it talks to. Start-up sets them; the profile, the online code, the
// loaders and the screens read them. They need nothing above foundation/;
// app/platform_identity.cpp, app/command_line.cpp and app/service_settings.cpp keep them.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/masked_int.h"

// Set right after the online platform has come up.
constexpr int kSteamIdTextSize = 21;          // 20 decimal digits and the terminator

extern uint64_t SteamId64;                    // the signed-in player's 64-bit id
extern char SteamIdText[kSteamIdTextSize];    // the same id as unsigned decimal text
extern MaskedInt VersionMajor;                // 141
extern MaskedInt VersionMinor;                // 25
// Set from the start and never cleared: the frame function runs the platform's callbacks and
// shutdown takes the platform down only while it is set.
extern uint8_t SteamEnabled;

// From the command line (app/command_line.h).
extern uint8_t TestTrack;
extern uint8_t TestTrackGenerated;

// The game server, from the services file (app/service_settings.h).
extern std::string WebServerAddress;
extern uint16_t UdpLocalPort;
extern uint16_t UdpServerPort;
extern std::string WebServerHost;
extern uint16_t WebServerPort;
extern std::string WebSigningSalt;
