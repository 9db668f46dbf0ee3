// What the local platform keeps in KESTRAVIN/platform/ besides the player's id and statistics:
// one file per leaderboard ("board-<name>.bin"), the player's cloud files ("cloud-<user>/<name>")
// and the snapshots that shares take of them ("shared/<handle>.ugc"). Every file is written
// beside its target and renamed over it, and every file read is checked before use: one that is
// short, long or garbage is skipped with a line on stderr.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/steam/steam_backend.h"

// A board file: this header, then Count entries in no particular order.
struct LocalBoardHeader {
    char Magic[4];              // "KVLB"
    uint32_t Version;           // 1
    uint32_t Count;
    uint32_t Reserved;
};
static_assert(sizeof(LocalBoardHeader) == 16);

struct LocalBoardEntry {
    uint64_t User;              // 0
    int32_t Score;              // 8
    int32_t DetailCount;        // 12: 0..64
    int32_t Details[kMaxLeaderboardDetails];   // 16
    uint64_t File;              // 272: the attached snapshot, 0 for none
    uint64_t Order;             // 280: when the entry reached its score; the earlier wins a tie
};
static_assert(sizeof(LocalBoardEntry) == 288);

// A snapshot file: this header, then Size bytes.
struct LocalSnapshotHeader {
    char Magic[4];              // "KVUG"
    uint32_t Version;           // 1
    uint64_t Owner;
    uint64_t Size;
};
static_assert(sizeof(LocalSnapshotHeader) == 24);

constexpr uint32_t kMaxLocalBoardEntries = 100000;

// The entries of a board file; none for a missing file, and none, with a line on stderr, for a
// damaged one. An entry of user 0 is dropped; details beyond 64 are cut.
std::vector<LocalBoardEntry> ReadLocalBoard(const std::string& path);
bool WriteLocalBoard(const std::string& path, const std::vector<LocalBoardEntry>& entries);

// The entries by rank: score descending, ties to the earlier order, ranks from 1.
std::vector<BoardEntry> RankLocalBoard(const std::vector<LocalBoardEntry>& entries);
// The part of a ranked board a download asks for. Global: ranks first..last. AroundUser: ranks
// relative to user's own, cut at the top and the bottom; none when user has no entry. Friends:
// the entries of user and of the players in friends.
std::vector<BoardEntry> BoardWindow(const std::vector<BoardEntry>& ranked, uint64_t user, BoardRange range, int first,
                                    int last, const std::vector<uint64_t>& friends = {});

// A name a cloud file may have: 1 to 64 letters, digits, '.', '_' or '-', not starting with '.'.
bool IsLocalCloudFileName(const std::string& name);

// Writes a snapshot at path only when none is there yet: false when one is or the write failed.
bool CreateLocalSnapshot(const std::string& path, uint64_t owner, const std::vector<unsigned char>& bytes);
// False for a missing snapshot, and with a line on stderr for a damaged one.
bool ReadLocalSnapshot(const std::string& path, std::vector<unsigned char>* bytes, uint64_t* owner);
