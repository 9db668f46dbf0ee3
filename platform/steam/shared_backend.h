// The shared backend: players on several machines meet through one Redis server. Lobbies, their
// data and members live there as hashes and lists, changed by scripts so that membership and
// ownership move atomically; every change and chat entry is published to a channel of each
// member, and peer packets travel on the same channel. A game that stops without leaving stops
// its heartbeat, and whoever is still connected removes it from its lobbies within 15 s.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/steam/steam_backend.h"

// The backend on the server at host:port; lossShare (0..1, tests only) is the share of outgoing
// peer packets dropped, drawn with a fixed seed. The player's id and name are the local ones.
std::unique_ptr<SteamBackend> MakeSharedSteamBackend(const std::string& host, int port, double lossShare = 0.0);

// Which backend a services file asks for: "platform_backend = local | shared" and
// "platform_server = host:port". Null for the local backend (also for an unknown value); for
// "shared" with no usable server address, a shared backend that fails to open.
std::unique_ptr<SteamBackend> MakeConfiguredSteamBackend(const std::string& backend, const std::string& server,
                                                         double lossShare = 0.0);

// One note published on a player's channel: "<kind>|<lobby>|<member>|<number>|" and its bytes.
// Kinds: C chat entry, D data change, M membership (1 entered, 2 left), I invitation, P peer
// packet (number: its channel).
struct SharedNote {
    char Kind = 0;
    uint64_t Lobby = 0;
    uint64_t Member = 0;
    uint32_t Number = 0;
    std::vector<unsigned char> Bytes;
};
// False for anything not of the note's form; numbers of more than 20 digits are refused.
bool ParseSharedNote(const char* data, size_t size, SharedNote* note);
