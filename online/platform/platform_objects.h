// The objects through which the game reaches the online platform, made once at start-up right
// after the platform has come up and taken down at shutdown.
#pragma once

#include "online/platform/service_notices.h"
#include "online/platform/steam_callbacks.h"
#include "online/platform/steam_leaderboards.h"
#include "online/platform/steam_lobby.h"
#include "online/platform/steam_stats.h"
#include "platform/steam/steam_api.h"

constexpr int kTrackBoardCount = 15;           // boards "0" to "14", one per track

// Null until start-up makes them.
extern CSteamLeaderboards* Leaderboards[kTrackBoardCount];
extern CSteamLeaderboards* VersionLeaderboard; // lives to the end of the run: shutdown reads its found flag
extern CSteamStats* SteamStats;
extern CSteamLobby* SteamLobby;
extern ServiceNotices* PlatformNotices;   // the word about a shared server, on the status line

// Start-up, once SteamAPI_Init has succeeded: reads the player's id into SteamId64 and
// SteamIdText, makes the 15 track boards (each starts its lookup at once), the statistics
// object, the lobby object with an empty global chat, the purchase listener and the listener of
// the platform's word about its server, stores the command line's lobby to join (nil for none),
// sets the game version and starts the version board's lookup. No answer arrives before the
// first callback run. The caller keeps the returned purchase listener for the rest of the run.
SteamCallbacks* CreatePlatformObjects(CSteamID lobbyToJoin);

// Shutdown, after the window is gone: leaves the chat and race lobbies, then, while
// SteamEnabled is set, shuts the platform down and deletes the track boards, the statistics
// and the lobby object. The version board and the purchase listener stay.
void DestroyPlatformObjects();
