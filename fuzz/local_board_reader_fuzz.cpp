// Any bytes as a board file of the local platform and as a share snapshot. A board is taken
// only whole: its entries fit in the input, each has a user and 0 to 64 details, and ranked they
// run 1, 2, 3 ... by falling score. A snapshot is taken only whole, its bytes the input's tail.
#include <cstring>

#include "fuzz/fuzz_folder.h"
#include "platform/steam/local_store.h"

namespace {

const char kBoard[] = "documents/board-0.bin";
const char kSnapshot[] = "documents/shared/1.ugc";

void CheckBoard(size_t size)
{
    const std::vector<LocalBoardEntry> entries = ReadLocalBoard(kBoard);
    FuzzCheck(entries.empty() || sizeof(LocalBoardHeader) + entries.size() * sizeof(LocalBoardEntry) <= size,
              "a board's entries fit in its file");
    for (const LocalBoardEntry& entry : entries)
        FuzzCheck(entry.User != 0 && entry.DetailCount >= 0 && entry.DetailCount <= kMaxLeaderboardDetails,
                  "every entry has a user and at most 64 details");
    const std::vector<BoardEntry> ranked = RankLocalBoard(entries);
    for (size_t i = 0; i < ranked.size(); ++i)
        FuzzCheck(ranked[i].GlobalRank == static_cast<int32_t>(i + 1) && (i == 0 || ranked[i].Score <= ranked[i - 1].Score),
                  "ranks run from 1 by falling score");
    if (ranked.empty())
        return;
    const std::vector<BoardEntry> around = BoardWindow(ranked, ranked.back().User, BoardRange::AroundUser, -14, 15);
    FuzzCheck(!around.empty() && around.size() <= 30, "the window around an entry holds it and at most 30");
}

void CheckSnapshot(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> bytes;
    uint64_t owner = 0;
    if (!ReadLocalSnapshot(kSnapshot, &bytes, &owner))
        return;
    FuzzCheck(size >= sizeof(LocalSnapshotHeader) && bytes.size() == size - sizeof(LocalSnapshotHeader) &&
                  (bytes.empty() || std::memcmp(bytes.data(), data + sizeof(LocalSnapshotHeader), bytes.size()) == 0),
              "a snapshot's bytes are the tail of its file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile(kBoard, data, size);
    CheckBoard(size);
    WriteFuzzFile(kSnapshot, data, size);
    CheckSnapshot(data, size);
    return 0;
}
