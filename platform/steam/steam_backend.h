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

// Something that happened in a lobby the player is in, drained by the callback pump: a chat
// entry (with its bytes), a change of lobby or member data, or a member who came or went.
struct LobbyEvent {
    enum Kind { ChatEntry, DataChanged, MemberChanged, Invitation } Type = ChatEntry;
    uint64_t Lobby = 0;
    uint64_t Member = 0;                 // the sender, the member whose data changed, who came or went, or who invites
    uint32_t StateChange = 0;            // MemberChanged: 1 entered, 2 left
    std::vector<unsigned char> Bytes;    // ChatEntry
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
    // Lobbies. Every change a member makes, its own chat entries included, comes back to every
    // member as an event; a backend without lobbies lists none and creates none.
    virtual std::vector<uint64_t> ListLobbies() { return {}; }
    virtual uint64_t CreateLobby(int /*memberLimit*/) { return 0; }   // 0 when refused; the creator is in it
    virtual bool JoinLobby(uint64_t /*lobby*/) { return false; }
    virtual void LeaveLobby(uint64_t /*lobby*/) {}
    virtual std::vector<uint64_t> LobbyMembers(uint64_t /*lobby*/) { return {}; }
    virtual int LobbyMemberLimit(uint64_t /*lobby*/) { return 0; }
    virtual uint64_t LobbyOwner(uint64_t /*lobby*/) { return 0; }
    virtual void SetLobbyData(uint64_t /*lobby*/, const std::string& /*key*/, const std::string& /*value*/) {}
    virtual std::string LobbyData(uint64_t /*lobby*/, const std::string& /*key*/) { return ""; }
    virtual void SetMemberData(uint64_t /*lobby*/, const std::string& /*key*/, const std::string& /*value*/) {}
    virtual std::string MemberData(uint64_t /*lobby*/, uint64_t /*member*/, const std::string& /*key*/) { return ""; }
    virtual bool SendLobbyChat(uint64_t /*lobby*/, const void* /*data*/, size_t /*size*/) { return false; }
    virtual bool TakeLobbyEvent(LobbyEvent* /*event*/) { return false; }
    // The players of the service are each other's friends: an invitation goes to every other
    // player connected, and any player's name can be asked. A backend without peers has none.
    virtual void InviteEveryone(uint64_t /*lobby*/) {}
    virtual std::string PlayerName(uint64_t /*user*/) { return ""; }
    // Packets from the peer still waiting are dropped; the next one opens a new session.
    virtual void ClosePeerSession(uint64_t /*peer*/) {}
};

// Lobby ids: universe 1, account type 8 (chat), instance 0, then a running number.
constexpr uint64_t kLobbyIdBase = 0x0180000000000000ull;
// The largest lobby chat entry a backend carries.
constexpr size_t kMaxChatEntryBytes = 4096;

std::unique_ptr<SteamBackend> MakeLocalSteamBackend();

// Tests and tools may put another backend in place before SteamAPI_Init.
void SetSteamBackend(std::unique_ptr<SteamBackend> backend);
