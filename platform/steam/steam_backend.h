// The service behind the platform calls. The local backend keeps one player's state in the
// documents folder; a shared backend can let players on several machines meet. The calls are
// plain requests and answers, so no backend may rely on running in the game's process.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct StoredStats {
    std::map<std::string, int32_t> Ints;
    std::map<std::string, float> Floats;
};

struct PeerPacket {
    uint64_t Sender = 0;
    std::vector<unsigned char> Bytes;
};

// What became of a store: every value kept; some refused by the backend's checks while the rest
// were kept; or nothing kept at all.
enum class StatsStoreOutcome { Stored, Rejected, Failed };

class SteamBackend {
public:
    virtual ~SteamBackend() = default;
    virtual bool Open() = 0;                         // false: the platform is unavailable
    virtual void Close() = 0;
    virtual uint64_t UserId() = 0;
    virtual std::string PersonaName() = 0;
    virtual bool LoadStats(uint64_t userId, StoredStats* stats) = 0;
    virtual StatsStoreOutcome SaveStats(uint64_t userId, const StoredStats& stats) = 0;
    virtual uint64_t FindLeaderboard(const std::string& name) = 0;   // 0 when there is none
    // Peer packets, by channel. A backend without peers drops every send and receives nothing.
    virtual bool SendPeerPacket(uint64_t /*destination*/, const void* /*data*/, size_t /*size*/, int /*channel*/)
    {
        return false;
    }
    virtual bool ReceivePeerPacket(int /*channel*/, PeerPacket* /*packet*/) { return false; }
};

std::unique_ptr<SteamBackend> MakeLocalSteamBackend();

// Tests and tools may put another backend in place before SteamAPI_Init.
void SetSteamBackend(std::unique_ptr<SteamBackend> backend);
