// A platform backend whose lobbies the test writes: members, owner, data and member data are
// set by the test, every lobby call is logged, chat entries the player sends come back to it
// like the real services do, and the test can hand the player entries and peer packets from
// other members.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "career/car_catalogue.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "online/online_race.h"
#include "online/platform/platform_objects.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_backend.h"
#include "render/bitmap_fonts.h"

constexpr uint64_t kLobbyPlayerId = 0x0110000100001234ull;
// CreateLobby hands out this one id, so a test can prepare or inspect the created lobby under a
// key it knows.
constexpr uint64_t kScriptLobbyId = 0x0180000000000101ull;

// The defaults describe a lobby the player has just opened: owner and only member. CreateLobby
// relies on them when it adds a new entry.
struct ScriptedLobby {
    int Limit = 5;
    uint64_t Owner = kLobbyPlayerId;
    std::vector<uint64_t> Members{kLobbyPlayerId};
    std::map<std::string, std::string> Data;
    std::map<uint64_t, std::map<std::string, std::string>> MemberData;
};

// Shared by the test, which writes it and reads the logs, and the backend, which answers from it.
// Changes reach the player through Events, so a test that edits Lobbies directly must also call
// Changed for the edit to be noticed.
struct LobbyScript {
    std::map<uint64_t, ScriptedLobby> Lobbies;
    bool CreationFails = false;
    bool JoinFails = false;
    std::vector<std::string> Calls;                           // "create 5", "join <id>", "leave <id>", "set <key>=<value>", "member <key>=<value>"
    std::vector<std::vector<unsigned char>> Chat;             // what the player sent, in order
    std::vector<std::pair<uint64_t, std::vector<unsigned char>>> Packets;   // peer packets sent
    std::deque<PeerPacket> Incoming;                          // peer packets waiting for the player, channel 0
    std::deque<LobbyEvent> Events;

    // An entry from another member, as the service would hand it over.
    void ChatFrom(uint64_t sender, std::vector<unsigned char> bytes, uint64_t lobby = kScriptLobbyId)
    {
        // Queued behind what is already waiting and not added to Chat, so Sent goes on counting
        // the player's own entries alone.
        Events.push_back({LobbyEvent::ChatEntry, lobby, sender, 0, std::move(bytes)});
    }
    // As in Steam's own data update, a member id equal to the lobby's means that the lobby's data
    // changed; SetMemberData puts the player's id there instead.
    void Changed(uint64_t lobby = kScriptLobbyId) { Events.push_back({LobbyEvent::DataChanged, lobby, lobby, 0, {}}); }
    int Count(const std::string& prefix) const
    {
        int n = 0;
        // A match must begin at position 0, so "create" finds "create 5" but not a value that
        // contains the word.
        for (const std::string& call : Calls)
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // The chat entries sent whose first byte is kind.
    int Sent(unsigned char kind) const
    {
        int n = 0;
        // An empty entry is passed over before its first byte is read.
        for (const auto& entry : Chat)
            n += !entry.empty() && entry[0] == kind ? 1 : 0;
        return n;
    }
};

class ScriptedLobbyBackend : public SteamBackend {
public:
    // Keeps a reference, so the script must outlive the backend; the fixture removes the backend
    // in TearDown, while its script still exists.
    explicit ScriptedLobbyBackend(LobbyScript& script) : Script(script) {}
    bool Open() override { return true; }
    void Close() override {}
    uint64_t UserId() override { return kLobbyPlayerId; }
    std::string PersonaName() override { return "Tester"; }
    bool LoadStats(uint64_t, StoredStats* stats) override
    {
        *stats = {};
        return true;
    }
    StatsStoreOutcome SaveStats(uint64_t, const StoredStats&) override { return StatsStoreOutcome::Stored; }
    uint64_t FindLeaderboard(const std::string&) override { return 1; }
    bool SendPeerPacket(uint64_t destination, const void* data, size_t size, int) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Copied, because the caller's buffer need not outlast the call. The packet is kept for
        // the test and goes to nobody; replies have to be put into Incoming.
        Script.Packets.push_back({destination, std::vector<unsigned char>(bytes, bytes + size)});
        return true;
    }
    bool ReceivePeerPacket(int channel, PeerPacket* packet) override
    {
        // Asking on another channel takes nothing, so the packet stays queued for channel 0.
        if (channel != 0 || Script.Incoming.empty())
            return false;
        *packet = std::move(Script.Incoming.front());
        Script.Incoming.pop_front();
        return true;
    }
    std::vector<uint64_t> ListLobbies() override
    {
        std::vector<uint64_t> ids;
        // The map is sorted, so lobbies are listed by rising id, whatever order the test added
        // them in.
        for (const auto& [id, lobby] : Script.Lobbies)
            ids.push_back(id);
        return ids;
    }
    uint64_t CreateLobby(int limit) override
    {
        // Logged before the failure is decided, so a test can count attempts that fail.
        Script.Calls.push_back("create " + std::to_string(limit));
        if (Script.CreationFails)
            return 0;
        // An entry that the test prepared keeps its members, owner and data and gets only the new
        // limit.
        Script.Lobbies[kScriptLobbyId].Limit = limit;
        return kScriptLobbyId;
    }
    bool JoinLobby(uint64_t lobby) override
    {
        Script.Calls.push_back("join " + std::to_string(lobby));
        // Looked up with count, because the index operator would create the missing lobby. Joining
        // does not add the player to Members; the test has to list them itself.
        return !Script.JoinFails && Script.Lobbies.count(lobby);
    }
    // Only logged: the lobby and its members stay as the test wrote them.
    void LeaveLobby(uint64_t lobby) override { Script.Calls.push_back("leave " + std::to_string(lobby)); }
    std::vector<uint64_t> LobbyMembers(uint64_t lobby) override
    {
        return Script.Lobbies.count(lobby) ? Script.Lobbies[lobby].Members : std::vector<uint64_t>{};
    }
    int LobbyMemberLimit(uint64_t lobby) override { return Script.Lobbies.count(lobby) ? Script.Lobbies[lobby].Limit : 0; }
    uint64_t LobbyOwner(uint64_t lobby) override { return Script.Lobbies.count(lobby) ? Script.Lobbies[lobby].Owner : 0; }
    void SetLobbyData(uint64_t lobby, const std::string& key, const std::string& value) override
    {
        Script.Calls.push_back("set " + key + "=" + value);
        // Only the owner may write lobby data. A member's attempt stands in the log but changes
        // nothing and raises no event.
        if (Script.Lobbies.count(lobby) && Script.Lobbies[lobby].Owner == kLobbyPlayerId) {
            Script.Lobbies[lobby].Data[key] = value;
            // The writer is told of its own change as well, and it learns of it only when the
            // queue is next read.
            Script.Events.push_back({LobbyEvent::DataChanged, lobby, lobby, 0, {}});
        }
    }
    std::string LobbyData(uint64_t lobby, const std::string& key) override
    {
        return Script.Lobbies.count(lobby) ? Script.Lobbies[lobby].Data[key] : "";
    }
    void SetMemberData(uint64_t lobby, const std::string& key, const std::string& value) override
    {
        Script.Calls.push_back("member " + key + "=" + value);
        if (Script.Lobbies.count(lobby)) {
            // Filed under the player's id, as a member can set only its own values; the test
            // writes those of others straight into MemberData.
            Script.Lobbies[lobby].MemberData[kLobbyPlayerId][key] = value;
            Script.Events.push_back({LobbyEvent::DataChanged, lobby, kLobbyPlayerId, 0, {}});
        }
    }
    std::string MemberData(uint64_t lobby, uint64_t member, const std::string& key) override
    {
        return Script.Lobbies.count(lobby) ? Script.Lobbies[lobby].MemberData[member][key] : "";
    }
    bool SendLobbyChat(uint64_t lobby, const void* data, size_t size) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        Script.Chat.emplace_back(bytes, bytes + size);
        // The player's entry returns as an event with the same bytes, kept apart from the copy in
        // Chat, which remains for the test to inspect.
        Script.Events.push_back({LobbyEvent::ChatEntry, lobby, kLobbyPlayerId, 0, Script.Chat.back()});
        return true;
    }
    bool TakeLobbyEvent(LobbyEvent* event) override
    {
        if (Script.Events.empty())
            return false;
        *event = std::move(Script.Events.front());
        Script.Events.pop_front();
        return true;
    }

private:
    LobbyScript& Script;
};

// The platform up on the scripted backend with a lobby object of the test's own as SteamLobby,
// and the player DRIFTER (id kLobbyPlayerId) in a new car.
class ScriptedLobbyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadFontWidths("base/font2.ini", 2);
        InitCarCatalogue();
        SoundVolume = 0.0f;
        // Put in place before SteamAPI_Init, so that the platform starts on the script and not on
        // another backend.
        SetSteamBackend(std::make_unique<ScriptedLobbyBackend>(Script));
        // A failure here ends SetUp; the test body is then skipped, but TearDown still runs and
        // copes with a Lobby that was not made.
        ASSERT_TRUE(SteamAPI_Init());
        Lobby = std::make_unique<CSteamLobby>();
        SteamLobby = Lobby.get();
        PlayerProfile.ProfileSteamId = kLobbyPlayerId;
        // The whole field is cleared, so nothing of a longer name from an earlier test stays
        // behind the new one.
        std::memset(PlayerProfile.PlayerNickname, 0, kNameSize);
        std::strcpy(PlayerProfile.PlayerNickname, "DRIFTER");
        PlayerProfile.CurrentCar = 0;
        SetupNewCar(7, PlayerProfile.GarageCars[0]);
        ResetOnlineRace();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the global pointer is cleared before its object dies, and the
        // object goes while the platform is still up.
        SteamLobby = nullptr;
        Lobby.reset();
        SteamAPI_Shutdown();
        SetSteamBackend(nullptr);
    }
    static void Pump()
    {
        // Three rounds, because handling one event can raise another, such as a data change after
        // a join, that arrives in a later round.
        for (int i = 0; i < 3; ++i)
            SteamAPI_RunCallbacks();
    }
    // Belongs to the fixture, so each test starts with an empty script, and logs from another test
    // cannot be counted.
    LobbyScript Script;
    std::unique_ptr<CSteamLobby> Lobby;
};
