// The shared backend: players on several machines meet through one Redis server, each logged in
// as a server user of its own that may write only its own keys (shared_scripts.cpp holds the
// layout). The game's threads never wait for the server: the backend keeps a copy of the state
// of every lobby the player is in, kept current from what the members write, and one thread of
// its own talks to the server, sends in order and pipelined, every command with a deadline. A
// lost server is sought again with growing pauses, and the player is told once it is lost and
// once it is back. A game that stops without leaving stops its heartbeat, and the players still
// there see it leave within 15 s. Peer packets reach a player from the members of its lobbies,
// on the game's channel 0 only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/steam/shared_link.h"
#include "platform/steam/steam_backend.h"

// The backend on the server of login; lossShare (0..1, tests only) is the share of outgoing
// peer packets dropped, drawn with a fixed seed. The player's id is the local one the first time
// its server user plays, and from then on the one the server holds for that user.
std::unique_ptr<SteamBackend> MakeSharedSteamBackend(const SharedServerLogin& login, double lossShare = 0.0);

// Which backend a services file asks for: "platform_backend = local | shared", and for shared
// "platform_server = host:port", "platform_user" and "platform_password". Null for the local
// backend (also for an unknown value); for "shared" with no usable server address, a shared
// backend that fails to open.
std::unique_ptr<SteamBackend> MakeConfiguredSteamBackend(const std::string& backend, const std::string& server,
                                                         const std::string& user, const std::string& password,
                                                         double lossShare = 0.0);

// A server user's name as the operator's script makes them: 1 to 32 letters, digits, '_' or '-'.
bool IsSharedPlayerName(const std::string& name);

// One hint published to a player or a lobby: which writer's stream has something new.
struct SharedHint {
    enum Kind { LobbyLog, Invitations } Type = LobbyLog;
    std::string Writer;
    uint64_t Lobby = 0;
};
// The hint of a message on channel ("lobby:<16 hex digits>" or "ev:<name>"); false for anything
// not of the form.
bool ParseSharedHint(const char* channel, size_t channelSize, const char* payload, size_t payloadSize,
                     SharedHint* hint);

// Ids as the server writes them: 16 lowercase hex digits.
std::string SharedIdText(uint64_t id);
bool ParseSharedId(const std::string& text, uint64_t* id);
