// A platform backend with peers for tests: it keeps every peer packet the game sends and hands
// the game the packets a test queues, in order.
#pragma once
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/steam/steam_api.h"
#include "platform/steam/steam_backend.h"

constexpr uint64_t kPeerTestPlayerId = 0x0110000100004321ull;

struct SentPeerPacket {
    uint64_t Destination;
    int Channel;
    std::vector<unsigned char> Bytes;
};

// Owned by the test and shared with the backend by reference, so it must outlive the backend. The
// test can read Sent and queue more packets while the platform runs.
struct PeerTraffic {
    std::vector<SentPeerPacket> Sent;
    std::deque<std::pair<int, PeerPacket>> Incoming;   // channel, packet

    void Queue(uint64_t sender, const void* data, size_t size, int channel = 0)
    {
        PeerPacket packet{sender, std::vector<unsigned char>(size)};
        // An empty packet may come with a null data pointer, which memcpy must not be given even
        // for zero bytes.
        if (size)
            std::memcpy(packet.Bytes.data(), data, size);
        Incoming.emplace_back(channel, std::move(packet));
    }
};

class PeerBackend : public SteamBackend {
public:
    explicit PeerBackend(PeerTraffic& traffic) : Traffic(traffic) {}
    bool Open() override { return true; }
    void Close() override {}
    uint64_t UserId() override { return kPeerTestPlayerId; }
    std::string PersonaName() override { return "Tester"; }
    // Each load succeeds with value-initialised stats and SaveStats drops what it is given, so
    // nothing stored comes back.
    bool LoadStats(uint64_t, StoredStats* stats) override
    {
        *stats = {};
        return true;
    }
    StatsStoreOutcome SaveStats(uint64_t, const StoredStats&) override { return StatsStoreOutcome::Stored; }
    uint64_t FindLeaderboard(const std::string&) override { return 0; }
    bool SendPeerPacket(uint64_t destination, const void* data, size_t size, int channel) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // The bytes are copied, so the caller may reuse its buffer after the call.
        Traffic.Sent.push_back({destination, channel, std::vector<unsigned char>(bytes, bytes + size)});
        return true;
    }
    bool ReceivePeerPacket(int channel, PeerPacket* packet) override
    {
        // Takes the oldest packet of the asked channel and leaves the others in place: with
        // channels 1, 0, 0 queued, a read of channel 0 takes the second entry.
        for (auto it = Traffic.Incoming.begin(); it != Traffic.Incoming.end(); ++it) {
            if (it->first != channel)
                continue;
            *packet = std::move(it->second);
            Traffic.Incoming.erase(it);
            return true;
        }
        return false;
    }

private:
    PeerTraffic& Traffic;
};

// Brings the platform up on a PeerBackend for the life of the object.
class PeerPlatform {
public:
    explicit PeerPlatform(PeerTraffic& traffic)
    {
        SetSteamBackend(std::make_unique<PeerBackend>(traffic));
        Running = SteamAPI_Init();
    }
    ~PeerPlatform()
    {
        // Shutdown runs while the PeerBackend is still installed; the backend is replaced after
        // it.
        SteamAPI_Shutdown();
        SetSteamBackend(nullptr);
    }
    PeerPlatform(const PeerPlatform&) = delete;
    PeerPlatform& operator=(const PeerPlatform&) = delete;
    // The result of SteamAPI_Init, kept here because a constructor cannot return it.
    bool Running = false;
};
