// The local backend: one player on one machine, state kept in KESTRAVIN/platform/ under the
// documents folder. It has no peers, so a peer packet sent to anyone is dropped and none arrives,
// and no friends, so a friends' download gives the player's own entry only.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "platform/steam/local_store.h"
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
        // Enough digits that every float reads back as the same number.
        text.precision(std::numeric_limits<float>::max_digits10);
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

    std::vector<BoardEntry> BoardEntries(uint64_t board, uint64_t user, BoardRange range, int first, int last) override
    {
        const std::string path = BoardPath(board);
        return path.empty() ? std::vector<BoardEntry>{} : BoardWindow(RankLocalBoard(ReadLocalBoard(path)), user, range, first, last);
    }

    bool UploadScore(uint64_t board, uint64_t user, int32_t score, bool force, const std::vector<int32_t>& details,
                     BoardEntry* stored) override
    {
        const std::string path = BoardPath(board);
        if (path.empty() || user == 0)
            return false;
        std::vector<LocalBoardEntry> entries = ReadLocalBoard(path);
        uint64_t nextOrder = 1;
        for (const LocalBoardEntry& entry : entries)
            nextOrder = std::max(nextOrder, entry.Order + 1);
        auto own = std::find_if(entries.begin(), entries.end(), [&](const LocalBoardEntry& e) { return e.User == user; });
        if (own == entries.end()) {
            entries.push_back(LocalBoardEntry{});
            own = entries.end() - 1;
            own->User = user;
            own->Score = score;
            own->Order = nextOrder;
            TakeDetails(*own, details);
            if (!WriteLocalBoard(path, entries))
                return false;
        } else if (force || score > own->Score) {
            // A tie goes to whoever reached the score first, so the same score keeps its place.
            if (score != own->Score)
                own->Order = nextOrder;
            own->Score = score;
            TakeDetails(*own, details);
            if (!WriteLocalBoard(path, entries))
                return false;
        }
        if (stored) {
            const std::vector<BoardEntry> ranked = RankLocalBoard(entries);
            *stored = *std::find_if(ranked.begin(), ranked.end(), [&](const BoardEntry& e) { return e.User == user; });
        }
        return true;
    }

    bool AttachFile(uint64_t board, uint64_t user, uint64_t file) override
    {
        const std::string path = BoardPath(board);
        if (path.empty())
            return false;
        std::vector<LocalBoardEntry> entries = ReadLocalBoard(path);
        const auto own = std::find_if(entries.begin(), entries.end(), [&](const LocalBoardEntry& e) { return e.User == user; });
        if (own == entries.end())
            return false;
        const uint64_t old = own->File;
        own->File = file;
        if (!WriteLocalBoard(path, entries))
            return false;
        if (old != 0 && old != file && !AnyEntryHolds(old))
            std::remove(SnapshotPath(old).c_str());
        return true;
    }

    // Called on the platform's transfer thread: these touch the cloud files and snapshots only.
    bool WriteCloudFile(uint64_t user, const std::string& name, const std::vector<unsigned char>& bytes) override
    {
        if (!IsLocalCloudFileName(name) || bytes.size() > kMaxCloudFileBytes || !PlatformCreateFolder(CloudFolder(user)))
            return false;
        return PlatformWriteFileAtomically(CloudFolder(user) + "/" + name, bytes.data(), bytes.size());
    }

    uint64_t ShareCloudFile(uint64_t user, const std::string& name) override
    {
        std::vector<unsigned char> bytes;
        const std::string path = CloudFolder(user) + "/" + name;
        if (!IsLocalCloudFileName(name) || !PlatformFileExists(path))
            return 0;
        if (!PlatformReadFile(path, &bytes, kMaxCloudFileBytes)) {
            std::fprintf(stderr, "platform: %s is unreadable or larger than any cloud file and is not shared\n", path.c_str());
            return 0;
        }
        if (!PlatformCreateFolder(Folder + "/shared"))
            return 0;
        std::random_device entropy;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const uint64_t handle = ((uint64_t{entropy()} << 32 | entropy()) & 0x7FFFFFFFFFFFFFFFull) | 1u;
            if (CreateLocalSnapshot(SnapshotPath(handle), user, bytes))
                return handle;
        }
        return 0;
    }

    bool ReadSharedFile(uint64_t file, std::vector<unsigned char>* bytes, uint64_t* owner) override
    {
        return file != 0 && ReadLocalSnapshot(SnapshotPath(file), bytes, owner);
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
    std::string CloudFolder(uint64_t userId) const { return Folder + "/cloud-" + std::to_string(userId); }
    std::string SnapshotPath(uint64_t file) const { return Folder + "/shared/" + std::to_string(file) + ".ugc"; }

    // "" for a board this backend does not have.
    std::string BoardPath(uint64_t board) const
    {
        return board >= 1 && board <= std::size(kKnownBoards) ? Folder + "/board-" + kKnownBoards[board - 1] + ".bin" : "";
    }

    static void TakeDetails(LocalBoardEntry& entry, const std::vector<int32_t>& details)
    {
        entry.DetailCount = static_cast<int32_t>(std::min<size_t>(details.size(), kMaxLeaderboardDetails));
        std::fill(std::begin(entry.Details), std::end(entry.Details), 0);
        std::copy_n(details.begin(), entry.DetailCount, entry.Details);
    }

    bool AnyEntryHolds(uint64_t file) const
    {
        for (uint64_t board = 1; board <= std::size(kKnownBoards); ++board)
            for (const LocalBoardEntry& entry : ReadLocalBoard(BoardPath(board)))
                if (entry.File == file)
                    return true;
        return false;
    }

    static bool IsIndividualId(unsigned long long id)
    {
        return (id & 0xFFFFFFFF00000000ull) == kIndividualAccountBase && (id & 0xFFFFFFFFull) != 0;
    }

    // The id the file holds; 0 when it holds none. A file longer than an id line is damaged.
    static uint64_t ReadUserId(const std::string& path, std::string* oldText)
    {
        // One byte more than an id line shows a longer file; the last stays 0 for strtoull.
        char start[kIdFileBytes + 2] = {};
        const size_t got = PlatformReadFileStart(path, start, kIdFileBytes + 1);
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
