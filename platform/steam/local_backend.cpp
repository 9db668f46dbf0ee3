// The local backend: one player on one machine, state kept in KESTRAVIN/platform/ under the
// documents folder. It has no peers, so a peer packet sent to anyone is dropped and none arrives.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <cstdlib>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "platform/steam/steam_backend.h"

namespace {

// Individual accounts: universe 1, account type 1, instance 1, then the 32-bit account number.
constexpr uint64_t kIndividualAccountBase = 0x0110000100000000ull;
constexpr size_t kMaxStateFileBytes = 1 << 20;
constexpr size_t kIdFileBytes = 64;

// The boards this game looks up: one per track and the version board.
constexpr const char* kKnownBoards[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                        "10", "11", "12", "13", "14", "141025"};

// The lobbies of this process, in memory: the player is the only member anyone can be.
struct LocalLobby {
    int MemberLimit = 0;
    uint64_t Owner = 0;
    std::vector<uint64_t> Members;
    std::map<std::string, std::string> Data;
    std::map<uint64_t, std::map<std::string, std::string>> MemberValues;
};

class LocalSteamBackend : public SteamBackend {
public:
    bool Open() override
    {
        const std::string documents = PlatformDocumentsFolder();
        if (documents.empty())
            return false;
        Folder = documents + "/KESTRAVIN/platform";
        if (!PlatformCreateFolder(Folder))
            return false;
        return LoadOrCreateUserId();
    }

    void Close() override {}
    uint64_t UserId() override { return User; }

    std::string PersonaName() override
    {
        const char* user = std::getenv("USER");
        std::string name = user && *user ? user : "Player";
        return name.substr(0, 32);
    }

    bool LoadStats(uint64_t userId, StoredStats* stats) override
    {
        *stats = {};
        std::vector<unsigned char> bytes;
        if (!PlatformReadFile(StatsPath(userId), &bytes, kMaxStateFileBytes))
            return true;   // a new player has no statistics yet
        std::istringstream lines(std::string(bytes.begin(), bytes.end()));
        std::string kind, name;
        while (lines >> kind >> name) {
            if (kind == "int") {
                long long value = 0;
                if (lines >> value)
                    stats->Ints[name] = static_cast<int32_t>(value);
            } else if (kind == "float") {
                float value = 0.0f;
                if (lines >> value)
                    stats->Floats[name] = value;
            }
            lines.clear();
            lines.ignore(4096, '\n');
        }
        return true;
    }

    StatsStoreOutcome SaveStats(uint64_t userId, const StoredStats& stats) override
    {
        std::ostringstream text;
        for (const auto& [name, value] : stats.Ints)
            text << "int " << name << ' ' << value << '\n';
        for (const auto& [name, value] : stats.Floats)
            text << "float " << name << ' ' << value << '\n';
        const std::string data = text.str();
        return PlatformWriteFileAtomically(StatsPath(userId), data.data(), data.size()) ? StatsStoreOutcome::Stored
                                                                                         : StatsStoreOutcome::Failed;
    }

    uint64_t FindLeaderboard(const std::string& name) override
    {
        for (size_t i = 0; i < std::size(kKnownBoards); ++i)
            if (name == kKnownBoards[i])
                return i + 1;
        return 0;
    }

    std::vector<uint64_t> ListLobbies() override
    {
        std::vector<uint64_t> ids;
        for (const auto& [id, lobby] : Lobbies)
            if (!lobby.Members.empty())
                ids.push_back(id);
        return ids;
    }

    uint64_t CreateLobby(int memberLimit) override
    {
        const uint64_t id = kLobbyIdBase | ++LastLobby;
        LocalLobby& lobby = Lobbies[id];
        lobby.MemberLimit = memberLimit;
        lobby.Owner = User;
        lobby.Members.push_back(User);
        return id;
    }

    bool JoinLobby(uint64_t id) override
    {
        LocalLobby* lobby = Find(id);
        if (!lobby || static_cast<int>(lobby->Members.size()) >= lobby->MemberLimit)
            return false;
        if (std::find(lobby->Members.begin(), lobby->Members.end(), User) == lobby->Members.end()) {
            lobby->Members.push_back(User);
            Events.push_back({LobbyEvent::MemberChanged, id, User, 1, {}});
        }
        return true;
    }

    void LeaveLobby(uint64_t id) override
    {
        LocalLobby* lobby = Find(id);
        if (!lobby)
            return;
        std::erase(lobby->Members, User);
        lobby->MemberValues.erase(User);
        if (lobby->Members.empty())
            Lobbies.erase(id);
    }

    std::vector<uint64_t> LobbyMembers(uint64_t id) override
    {
        const LocalLobby* lobby = Find(id);
        return lobby ? lobby->Members : std::vector<uint64_t>{};
    }

    int LobbyMemberLimit(uint64_t id) override
    {
        const LocalLobby* lobby = Find(id);
        return lobby ? lobby->MemberLimit : 0;
    }

    uint64_t LobbyOwner(uint64_t id) override
    {
        const LocalLobby* lobby = Find(id);
        return lobby ? lobby->Owner : 0;
    }

    void SetLobbyData(uint64_t id, const std::string& key, const std::string& value) override
    {
        if (LocalLobby* lobby = Find(id); lobby && lobby->Owner == User) {
            lobby->Data[key] = value;
            Events.push_back({LobbyEvent::DataChanged, id, id, 0, {}});
        }
    }

    std::string LobbyData(uint64_t id, const std::string& key) override
    {
        const LocalLobby* lobby = Find(id);
        if (!lobby)
            return "";
        const auto found = lobby->Data.find(key);
        return found == lobby->Data.end() ? "" : found->second;
    }

    void SetMemberData(uint64_t id, const std::string& key, const std::string& value) override
    {
        if (LocalLobby* lobby = Find(id); lobby && IsMember(*lobby)) {
            lobby->MemberValues[User][key] = value;
            Events.push_back({LobbyEvent::DataChanged, id, User, 0, {}});
        }
    }

    std::string MemberData(uint64_t id, uint64_t member, const std::string& key) override
    {
        const LocalLobby* lobby = Find(id);
        if (!lobby)
            return "";
        const auto values = lobby->MemberValues.find(member);
        if (values == lobby->MemberValues.end())
            return "";
        const auto found = values->second.find(key);
        return found == values->second.end() ? "" : found->second;
    }

    bool SendLobbyChat(uint64_t id, const void* data, size_t size) override
    {
        LocalLobby* lobby = Find(id);
        if (!lobby || !IsMember(*lobby) || !data || size == 0 || size > kMaxChatEntryBytes)
            return false;
        const auto* bytes = static_cast<const unsigned char*>(data);
        Events.push_back({LobbyEvent::ChatEntry, id, User, 0, std::vector<unsigned char>(bytes, bytes + size)});
        return true;
    }

    bool TakeLobbyEvent(LobbyEvent* event) override
    {
        if (Events.empty())
            return false;
        *event = std::move(Events.front());
        Events.pop_front();
        return true;
    }

private:
    LocalLobby* Find(uint64_t id)
    {
        const auto found = Lobbies.find(id);
        return found == Lobbies.end() ? nullptr : &found->second;
    }

    bool IsMember(const LocalLobby& lobby) const
    {
        return std::find(lobby.Members.begin(), lobby.Members.end(), User) != lobby.Members.end();
    }

    std::map<uint64_t, LocalLobby> Lobbies;
    std::deque<LobbyEvent> Events;
    uint32_t LastLobby = 0;
    std::string Folder;
    uint64_t User = 0;

    std::string StatsPath(uint64_t userId) const { return Folder + "/stats-" + std::to_string(userId) + ".txt"; }

    static bool IsIndividualId(unsigned long long id)
    {
        return (id & 0xFFFFFFFF00000000ull) == kIndividualAccountBase && (id & 0xFFFFFFFFull) != 0;
    }

    // The id the file holds; 0 when it holds none. A file longer than an id line is damaged.
    static uint64_t ReadUserId(const std::string& path, std::string* oldText)
    {
        char start[kIdFileBytes + 1] = {};
        const size_t got = PlatformReadFileStart(path, start, sizeof start);
        const unsigned long long id = std::strtoull(start, nullptr, 10);
        *oldText = IsIndividualId(id) ? std::to_string(id) : "none readable";
        return got <= kIdFileBytes && IsIndividualId(id) ? id : 0;
    }

    bool LoadOrCreateUserId()
    {
        const std::string path = Folder + "/user.id";
        std::string oldText;
        if (PlatformFileExists(path)) {
            User = ReadUserId(path, &oldText);
            if (User != 0)
                return true;
        }
        std::random_device entropy;
        const uint32_t account = (entropy() & 0x7FFFFFFFu) | 1u;
        const uint64_t fresh = kIndividualAccountBase | account;
        const std::string text = std::to_string(fresh) + "\n";
        if (!oldText.empty()) {
            // The player's old profile is named after the old id: the file is kept for them.
            PlatformRenameFile(path, path + ".bad");
            std::fprintf(stderr, "platform: %s is damaged (old id %s), kept as user.id.bad; new player id %s\n",
                         path.c_str(), oldText.c_str(), std::to_string(fresh).c_str());
        }
        // Two games started at once on a fresh folder: the first id written is the player's.
        if (PlatformCreateFileExclusively(path, text.data(), text.size())) {
            User = fresh;
            return true;
        }
        User = ReadUserId(path, &oldText);
        return User != 0;
    }
};

} // namespace

std::unique_ptr<SteamBackend> MakeLocalSteamBackend()
{
    return std::make_unique<LocalSteamBackend>();
}
