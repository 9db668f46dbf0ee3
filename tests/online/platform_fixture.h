// A scripted platform backend and a fixture that brings the platform up on it, so the platform
// objects can be driven through answers the tests choose.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/platform/platform_objects.h"
#include "platform/steam/steam_backend.h"

constexpr uint64_t kScriptedPlayerId = 0x0110000100001234ull;

// Holds both the answers a test chooses and the record of what was asked. It lives outside the
// backend, so a test can change it between calls and read it after the backend has gone.
struct BackendScript {
    // The names a lookup will find: fifteen track boards and the version board. A test removes a
    // name to make that lookup fail.
    std::set<std::string> Boards{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                 "10", "11", "12", "13", "14", "141025"};
    StoredStats Kept;                           // what the service holds for the player
    bool LoadFails = false;
    StatsStoreOutcome StoreOutcome = StatsStoreOutcome::Stored;
    std::vector<std::string> Calls;             // "find <name>", "load stats", "store stats"
    std::vector<StoredStats> Stores;            // every store as it reached the service
    // Boards by handle, each in rank order; cloud files of the player by name; shared files
    // (snapshots) by handle.
    std::map<uint64_t, std::vector<BoardEntry>> Entries;
    std::map<std::string, std::vector<unsigned char>> CloudFiles;
    std::map<uint64_t, std::vector<unsigned char>> SharedFiles;
    // Raised before each share, so the first handle is 0x5001 and none is 0, the answer for a
    // failed share.
    uint64_t LastShare = 0x5000;
    std::vector<std::string> BoardCalls;        // "upload <score> forced|best", "attach <file>", "share <name>"
};

// Gives the same handle for the same name throughout a run, so a handle can be checked against the
// names without a table. The low bit is set to keep it from being 0, which means that no board was
// found.
inline uint64_t ScriptedBoardHandle(const std::string& name)
{
    return std::hash<std::string>{}(name) | 1;
}

// Keeps a reference to the script and no state of its own, so the script must outlive it.
class ScriptedBackend : public SteamBackend {
public:
    explicit ScriptedBackend(BackendScript& script) : Script(script) {}
    bool Open() override { return true; }
    void Close() override {}
    uint64_t UserId() override { return kScriptedPlayerId; }
    std::string PersonaName() override { return "Tester"; }
    // The call is recorded before the outcome is decided, so a failed load shows in Calls too; it
    // leaves the caller's stats untouched.
    bool LoadStats(uint64_t, StoredStats* stats) override
    {
        Script.Calls.push_back("load stats");
        if (Script.LoadFails)
            return false;
        *stats = Script.Kept;
        return true;
    }
    StatsStoreOutcome SaveStats(uint64_t, const StoredStats& stats) override
    {
        Script.Calls.push_back("store stats");
        // Attempts are recorded whatever their outcome, while Kept changes only when the outcome
        // is Stored.
        Script.Stores.push_back(stats);
        if (Script.StoreOutcome == StatsStoreOutcome::Stored)
            Script.Kept = stats;
        return Script.StoreOutcome;   // a refused store keeps what the service had
    }
    uint64_t FindLeaderboard(const std::string& name) override
    {
        Script.Calls.push_back("find " + name);
        return Script.Boards.count(name) ? ScriptedBoardHandle(name) : 0;
    }
    // Reads first and last by range: ranks from 1 with both ends included, offsets from the user's
    // own place for AroundUser, and no meaning for Friends, which returns the whole board. A user
    // without an entry has no surroundings and gets an empty answer.
    std::vector<BoardEntry> BoardEntries(uint64_t board, uint64_t user, BoardRange range, int first,
                                         int last) override
    {
        std::vector<BoardEntry>& entries = Ranked(board);
        // Ranks become indices here: ranks 1 to 10 are entries 0 to 9.
        int from = first - 1, to = last - 1;
        if (range == BoardRange::Friends) {
            from = 0;
            to = static_cast<int>(entries.size()) - 1;
        } else if (range == BoardRange::AroundUser) {
            const auto own = std::find_if(entries.begin(), entries.end(),
                                          [user](const BoardEntry& e) { return e.User == user; });
            if (own == entries.end())
                return {};
            // The offsets may be negative: for a user at index 5, first -2 and last 2 give entries
            // 3 to 7.
            from = static_cast<int>(own - entries.begin()) + first;
            to = static_cast<int>(own - entries.begin()) + last;
        }
        std::vector<BoardEntry> answer;
        // The lower end is clamped and the upper end stops at the last entry, so a user at index 1
        // asking from -4 gets entries from 0 on, not a failure.
        for (int i = std::max(from, 0); i <= to && i < static_cast<int>(entries.size()); ++i)
            answer.push_back(entries[static_cast<size_t>(i)]);
        return answer;
    }
    bool UploadScore(uint64_t board, uint64_t user, int32_t score, bool force, const std::vector<int32_t>& details,
                     BoardEntry* stored) override
    {
        Script.BoardCalls.push_back("upload " + std::to_string(score) + (force ? " forced" : " best"));
        // Checked before the lookup below, which would create an empty board for an unknown
        // handle. A board a test has filled in directly counts as known even if its name is not in
        // Boards.
        if (!Script.Entries.count(board) && !KnownBoard(board))
            return false;
        std::vector<BoardEntry>& entries = Script.Entries[board];
        auto own = std::find_if(entries.begin(), entries.end(), [user](const BoardEntry& e) { return e.User == user; });
        if (own == entries.end()) {
            entries.push_back({user, 0, score, details, 0});
            // push_back may move the whole vector, so the iterator from the search can't be used
            // any more and is taken again.
            own = entries.end() - 1;
        } else if (force || score > own->Score) {
            // Reached when the upload is forced or beats the old score; an unforced equal score
            // leaves both score and details alone. An attached file stays in either case.
            own->Score = score;
            own->Details = details;
        }
        // Copied before the ranking below, because the sort moves entries and own could then stand
        // for another player's.
        if (stored)
            *stored = *own;
        Ranked(board);
        return true;
    }
    bool AttachFile(uint64_t board, uint64_t user, uint64_t file) override
    {
        Script.BoardCalls.push_back("attach " + std::to_string(file));
        for (BoardEntry& entry : Script.Entries[board])
            if (entry.User == user)
                entry.File = file;
        return true;
    }
    bool WriteCloudFile(uint64_t, const std::string& name, const std::vector<unsigned char>& bytes) override
    {
        Script.CloudFiles[name] = bytes;
        return true;
    }
    uint64_t ShareCloudFile(uint64_t, const std::string& name) override
    {
        Script.BoardCalls.push_back("share " + name);
        if (!Script.CloudFiles.count(name))
            return 0;
        // The share takes a copy of the bytes, so writing the cloud file again later does not
        // change what was shared, and each share gets a handle of its own.
        Script.SharedFiles[++Script.LastShare] = Script.CloudFiles[name];
        return Script.LastShare;
    }
    bool ReadSharedFile(uint64_t file, std::vector<unsigned char>* bytes, uint64_t* owner) override
    {
        const auto found = Script.SharedFiles.find(file);
        if (found == Script.SharedFiles.end())
            return false;
        *bytes = found->second;
        if (owner)
            *owner = 0;
        return true;
    }

private:
    bool KnownBoard(uint64_t board) const
    {
        return std::any_of(Script.Boards.begin(), Script.Boards.end(),
                           [board](const std::string& name) { return ScriptedBoardHandle(name) == board; });
    }
    // Score descending, ties to the earlier entry; ranks from 1.
    std::vector<BoardEntry>& Ranked(uint64_t board)
    {
        // Works on the script's own vector, so ranks are brought up to date on each read, even for
        // entries a test has put there by hand.
        std::vector<BoardEntry>& entries = Script.Entries[board];
        std::stable_sort(entries.begin(), entries.end(),
                         [](const BoardEntry& a, const BoardEntry& b) { return a.Score > b.Score; });
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].GlobalRank = static_cast<int32_t>(i) + 1;
        return entries;
    }

    BackendScript& Script;
};

// Start is separate from SetUp, so that a test can change the script before the platform objects
// are made and send their first lookups. Script is a member and outlives the backend, which
// TearDown removes.
class PlatformObjectsTest : public ::testing::Test {
protected:
    BackendScript Script;
    SteamCallbacks* PurchaseListener = nullptr;

    void SetUp() override
    {
        // The stat table is a global that a run changes, so its contents are saved here and put
        // back at the end for the next test.
        std::copy(std::begin(StatTable), std::end(StatTable), PristineStats);
        SetSteamBackend(std::make_unique<ScriptedBackend>(Script));
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override
    {
        // The objects go first, while the platform is still up, then the platform, and the backend
        // last, since the shutdown still needs it.
        DestroyPlatformObjects();
        SteamAPI_Shutdown();
        // What a run keeps to its end ends with the test.
        delete VersionLeaderboard;
        VersionLeaderboard = nullptr;
        // Null when the test never called Start, and deleting null does nothing.
        delete PurchaseListener;
        SetSteamBackend(nullptr);
        std::copy(std::begin(PristineStats), std::end(PristineStats), StatTable);
    }
    void Start(CSteamID lobbyToJoin = CSteamID()) { PurchaseListener = CreatePlatformObjects(lobbyToJoin); }

private:
    StatRecord PristineStats[kStatCount];
};
