#include "platform/steam/local_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace {

constexpr char kBoardMagic[4] = {'K', 'V', 'L', 'B'};
constexpr char kSnapshotMagic[4] = {'K', 'V', 'U', 'G'};
constexpr uint32_t kStoreVersion = 1;
constexpr size_t kMaxBoardFileBytes = sizeof(LocalBoardHeader) + size_t{kMaxLocalBoardEntries} * sizeof(LocalBoardEntry);

void SayDamaged(const std::string& path, const char* why)
{
    std::fprintf(stderr, "platform: %s is damaged (%s) and is skipped\n", path.c_str(), why);
}

bool RanksBefore(const LocalBoardEntry& a, const LocalBoardEntry& b)
{
    if (a.Score != b.Score)
        return a.Score > b.Score;
    return a.Order < b.Order;
}

} // namespace

std::vector<LocalBoardEntry> ReadLocalBoard(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!PlatformFileExists(path))
        return {};
    if (!PlatformReadFile(path, &bytes, kMaxBoardFileBytes)) {
        SayDamaged(path, "unreadable or too large");
        return {};
    }
    LocalBoardHeader header;
    if (bytes.size() < sizeof header) {
        SayDamaged(path, "too short");
        return {};
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.Magic, kBoardMagic, sizeof kBoardMagic) != 0 || header.Version != kStoreVersion) {
        SayDamaged(path, "not a board file");
        return {};
    }
    if (header.Count > kMaxLocalBoardEntries ||
        bytes.size() != sizeof header + size_t{header.Count} * sizeof(LocalBoardEntry)) {
        SayDamaged(path, "its length does not match its entry count");
        return {};
    }
    std::vector<LocalBoardEntry> entries(header.Count);
    if (header.Count > 0)
        std::memcpy(entries.data(), bytes.data() + sizeof header, entries.size() * sizeof(LocalBoardEntry));
    std::erase_if(entries, [](const LocalBoardEntry& entry) { return entry.User == 0; });
    for (LocalBoardEntry& entry : entries)
        entry.DetailCount = std::clamp(entry.DetailCount, 0, kMaxLeaderboardDetails);
    return entries;
}

bool WriteLocalBoard(const std::string& path, const std::vector<LocalBoardEntry>& entries)
{
    LocalBoardHeader header{};
    std::memcpy(header.Magic, kBoardMagic, sizeof kBoardMagic);
    header.Version = kStoreVersion;
    header.Count = static_cast<uint32_t>(entries.size());
    std::vector<unsigned char> bytes(sizeof header + entries.size() * sizeof(LocalBoardEntry));
    std::memcpy(bytes.data(), &header, sizeof header);
    if (!entries.empty())
        std::memcpy(bytes.data() + sizeof header, entries.data(), entries.size() * sizeof(LocalBoardEntry));
    return PlatformWriteFileAtomically(path, bytes.data(), bytes.size());
}

std::vector<BoardEntry> RankLocalBoard(const std::vector<LocalBoardEntry>& entries)
{
    std::vector<LocalBoardEntry> sorted = entries;
    std::sort(sorted.begin(), sorted.end(), RanksBefore);
    std::vector<BoardEntry> ranked;
    ranked.reserve(sorted.size());
    for (const LocalBoardEntry& entry : sorted) {
        BoardEntry out;
        out.User = entry.User;
        out.GlobalRank = static_cast<int32_t>(ranked.size() + 1);
        out.Score = entry.Score;
        out.Details.assign(entry.Details, entry.Details + entry.DetailCount);
        out.File = entry.File;
        ranked.push_back(std::move(out));
    }
    return ranked;
}

std::vector<BoardEntry> BoardWindow(const std::vector<BoardEntry>& ranked, uint64_t user, BoardRange range, int first,
                                    int last, const std::vector<uint64_t>& friends)
{
    const long long count = static_cast<long long>(ranked.size());
    long long from = 0, to = -1;   // indices, inclusive
    switch (range) {
    case BoardRange::Global:
        from = std::max<long long>(first, 1) - 1;
        to = std::min<long long>(last, count) - 1;
        break;
    case BoardRange::AroundUser: {
        const auto own = std::find_if(ranked.begin(), ranked.end(), [&](const BoardEntry& e) { return e.User == user; });
        if (own == ranked.end())
            return {};
        const long long at = own - ranked.begin();
        from = std::max<long long>(at + first, 0);
        to = std::min<long long>(at + last, count - 1);
        break;
    }
    case BoardRange::Friends: {
        std::vector<BoardEntry> chosen;
        for (const BoardEntry& entry : ranked)
            if (entry.User == user || std::find(friends.begin(), friends.end(), entry.User) != friends.end())
                chosen.push_back(entry);
        return chosen;
    }
    }
    if (from > to)
        return {};
    return std::vector<BoardEntry>(ranked.begin() + from, ranked.begin() + to + 1);
}

bool IsLocalCloudFileName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

bool CreateLocalSnapshot(const std::string& path, uint64_t owner, const std::vector<unsigned char>& bytes)
{
    LocalSnapshotHeader header{};
    std::memcpy(header.Magic, kSnapshotMagic, sizeof kSnapshotMagic);
    header.Version = kStoreVersion;
    header.Owner = owner;
    header.Size = bytes.size();
    std::vector<unsigned char> file(sizeof header + bytes.size());
    std::memcpy(file.data(), &header, sizeof header);
    if (!bytes.empty())
        std::memcpy(file.data() + sizeof header, bytes.data(), bytes.size());
    return PlatformCreateFileExclusively(path, file.data(), file.size());
}

bool ReadLocalSnapshot(const std::string& path, std::vector<unsigned char>* bytes, uint64_t* owner)
{
    bytes->clear();
    if (!PlatformFileExists(path))
        return false;
    std::vector<unsigned char> file;
    if (!PlatformReadFile(path, &file, sizeof(LocalSnapshotHeader) + kMaxCloudFileBytes)) {
        SayDamaged(path, "unreadable or too large");
        return false;
    }
    LocalSnapshotHeader header;
    if (file.size() < sizeof header) {
        SayDamaged(path, "too short");
        return false;
    }
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.Magic, kSnapshotMagic, sizeof kSnapshotMagic) != 0 || header.Version != kStoreVersion ||
        header.Size != file.size() - sizeof header) {
        SayDamaged(path, "not a whole snapshot");
        return false;
    }
    bytes->assign(file.begin() + sizeof header, file.end());
    if (owner)
        *owner = header.Owner;
    return true;
}
