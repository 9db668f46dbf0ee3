// The platform of the lobby targets: a backend of one lobby holding the player and one rival,
// the rival its owner, whose queued chat entries the callback pump hands to the lobby object.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/steam/steam_backend.h"

constexpr uint64_t kFuzzPlayer = 0x0110000100001234ull, kFuzzRival = 0x011000010000aaaaull;
constexpr uint64_t kFuzzLobby = 0x0180000000000101ull;

class FuzzLobbyBackend : public SteamBackend {
public:
    explicit FuzzLobbyBackend(int memberLimit) : MemberLimit(memberLimit) {}
    bool Open() override { return true; }
    void Close() override {}
    uint64_t UserId() override { return kFuzzPlayer; }
    std::string PersonaName() override { return "Fuzz"; }
    bool LoadStats(uint64_t, StoredStats* stats) override;
    StatsStoreOutcome SaveStats(uint64_t, const StoredStats&) override { return StatsStoreOutcome::Stored; }
    uint64_t FindLeaderboard(const std::string&) override { return 1; }
    std::vector<uint64_t> LobbyMembers(uint64_t lobby) override;
    int LobbyMemberLimit(uint64_t lobby) override { return lobby == kFuzzLobby ? MemberLimit : 0; }
    uint64_t LobbyOwner(uint64_t lobby) override { return lobby == kFuzzLobby ? kFuzzRival : 0; }
    bool TakeLobbyEvent(LobbyEvent* event) override;

    // The rival's chat entry, as much of it as a backend carries.
    void QueueRivalEntry(const uint8_t* data, size_t size);

private:
    int MemberLimit;
    std::deque<LobbyEvent> Events;
};

// Puts a backend whose lobby takes memberLimit members in place, starts the platform, makes the
// lobby object and signs the player in.
FuzzLobbyBackend* StartFuzzLobbyPlatform(int memberLimit);
