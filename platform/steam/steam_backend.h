// The service behind the platform calls. The local backend keeps one player's state in the
// documents folder; a shared backend can let players on several machines meet. The calls are
// plain requests and answers, so no backend may rely on running in the game's process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/steam/steam_api.h"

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

// One entry of a leaderboard as a backend keeps it.
struct BoardEntry {
    uint64_t User = 0;
    int32_t GlobalRank = 0;            // from 1
    int32_t Score = 0;
    std::vector<int32_t> Details;      // at most kMaxLeaderboardDetails
    uint64_t File = 0;                 // the shared file attached, 0 for none
};

enum class BoardRange { Global, AroundUser, Friends };

// The largest cloud file a backend keeps: room for a racer record of 1,559,088 bytes and more.
constexpr size_t kMaxCloudFileBytes = 4u << 20;

// What became of a store: every value kept; some refused by the backend's checks while the rest
// were kept; or nothing kept at all.
enum class StatsStoreOutcome { Stored, Rejected, Failed };

// What a backend on a server tells the player about its connection: the server was lost, it is
// back, or a chat line could not be sent.
enum class ServiceNotice { None = 0, Lost = 1, Back = 2, LineLost = 3 };   // numbered as PlatformServiceNotice_t

class SteamBackend {
public:
    virtual ~SteamBackend() = default;
    virtual bool Open() = 0;                         // false: the platform is unavailable
    virtual void Close() = 0;
    // Why the last Open failed, for the player ("" when there is nothing to say).
    virtual std::string OpenProblem() { return ""; }
    // Runs a request of the platform, whose job queues its own answer: at once here; a backend
    // on a server runs it on its own thread, after the sends asked before it, so that no game
    // thread waits for the server.
    virtual void Submit(std::function<void()> job) { job(); }
    // False: the platform calls this backend one call at a time under its lock. True: the
    // backend keeps its own calls apart, and its getters and sends never wait on the network.
    virtual bool SerialisesItself() const { return false; }
    virtual ServiceNotice TakeServiceNotice() { return ServiceNotice::None; }
    virtual uint64_t UserId() = 0;
    virtual std::string PersonaName() = 0;
    virtual bool LoadStats(uint64_t userId, StoredStats* stats) = 0;
    virtual StatsStoreOutcome SaveStats(uint64_t userId, const StoredStats& stats) = 0;
    virtual uint64_t FindLeaderboard(const std::string& name) = 0;   // 0 when there is none
    // Leaderboards: entries by rank (score descending, ties to the earlier upload). Global asks
    // for ranks first..last; AroundUser for ranks relative to user's own (none when user has no
    // entry); Friends for the entries of user and every friend. Upload keeps the higher score
    // unless forced; it answers the entry as stored, or false when the board is unknown.
    virtual std::vector<BoardEntry> BoardEntries(uint64_t /*board*/, uint64_t /*user*/, BoardRange /*range*/,
                                                 int /*first*/, int /*last*/)
    {
        return {};
    }
    virtual bool UploadScore(uint64_t /*board*/, uint64_t /*user*/, int32_t /*score*/, bool /*force*/,
                             const std::vector<int32_t>& /*details*/, BoardEntry* /*stored*/)
    {
        return false;
    }
    virtual bool AttachFile(uint64_t /*board*/, uint64_t /*user*/, uint64_t /*file*/) { return false; }
    // Cloud files of one user, by name; a share is a snapshot with a handle of its own (0 when
    // the file does not exist). A snapshot is removed once the entry that held it takes another
    // file and no other entry holds it. These three are called on the platform's transfer
    // thread, one at a time, while the main thread goes on calling the others.
    virtual bool WriteCloudFile(uint64_t /*user*/, const std::string& /*name*/, const std::vector<unsigned char>& /*bytes*/)
    {
        return false;
    }
    virtual uint64_t ShareCloudFile(uint64_t /*user*/, const std::string& /*name*/) { return 0; }
    virtual bool ReadSharedFile(uint64_t /*file*/, std::vector<unsigned char>* /*bytes*/, uint64_t* /*owner*/)
    {
        return false;
    }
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
