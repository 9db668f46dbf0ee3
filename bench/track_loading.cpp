// bench_track_loading [base folder]: how long the largest default track takes to load with its
// track.qtl and without it (the partitioner then cuts the leaves), beside the time to read the
// folder's bytes. Textures are left out: they cost the same either way. Run from build/run,
// or name the base folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/track_loading.h"
#include "content/track_quadtree_file.h"
#include "platform/files.h"

namespace {

constexpr int kRounds = 3;

// The best of a few rounds, in milliseconds.
double BestMilliseconds(const std::function<void()>& work)
{
    // Starts above any real time, so the first round always replaces it. Rounds of 12, 9 and 10 ms
    // give 9, the one least disturbed by other work; later rounds can also find the files already
    // in the system's cache.
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Adds up the regular files directly in the folder, without going into subfolders. A folder that
// cannot be opened sets the error code and yields no entries, so its total is 0.
uintmax_t FolderBytes(const std::string& folder)
{
    uintmax_t total = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string base = argc > 1 ? argv[1] : "base";
    int largest = -1;
    uintmax_t largestBytes = 0;
    for (int track = 0; track < 15; ++track) {
        const uintmax_t bytes = FolderBytes(base + "/tracks/" + std::to_string(track));
        // The strict comparison keeps the lower track number on a tie and never picks a missing or
        // empty folder, so largest stays -1 when no track has any bytes.
        if (bytes > largestBytes) largest = track, largestBytes = bytes;
    }
    if (largest < 0) {
        std::fprintf(stderr, "no track folders under %s/tracks (run from build/run or name the base folder)\n", base.c_str());
        return 1;
    }
    const std::string folder = base + "/tracks/" + std::to_string(largest) + "/";

    const double readMs = BestMilliseconds([&] {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::vector<uint8_t> bytes;
            PlatformReadFile(entry.path().string(), &bytes, size_t(1) << 30);
        }
    });
    LeafCounter = -1;
    QuadTree tree(0, 0, 0, kTrackHalfSize);
    // The tree is built once, outside the timings, so no figure includes its construction. The
    // rounds that partition the track share it.
    tree.Build(kQuadTreeDepth);
    // Model and leaves are new in each round and are freed inside it, so the time covers
    // allocation and release as well as loading. The round below does the same, which keeps the
    // two comparable.
    const double withFileMs = BestMilliseconds([&] {
        QuadTreeModel model;
        LoadTrackModelsFrom(&model, folder, false);
        std::unique_ptr<QuadTreeList[]> leaves(new QuadTreeList[kQuadTreeLeafCount]);
        // A failed read is reported in each round and the run carries on.
        if (!ReadTrackQuadTreeFile(folder + "track.qtl", leaves.get(), model, nullptr))
            std::fprintf(stderr, "%strack.qtl does not load\n", folder.c_str());
    });
    const double withoutFileMs = BestMilliseconds([&] {
        QuadTreeModel model;
        LoadTrackModelsFrom(&model, folder, false);
        std::unique_ptr<QuadTreeList[]> leaves(new QuadTreeList[kQuadTreeLeafCount]);
        tree.PartitionTrack(leaves.get(), model);
    });
    // Loaded once beforehand so that the rounds below time the partitioner alone. Each figure is
    // the best of its own rounds, so the parts need not add up exactly to the whole.
    QuadTreeModel model;
    LoadTrackModelsFrom(&model, folder, false);
    const double partitionMs = BestMilliseconds([&] {
        std::unique_ptr<QuadTreeList[]> leaves(new QuadTreeList[kQuadTreeLeafCount]);
        tree.PartitionTrack(leaves.get(), model);
    });

    // Dividing by 1048576 counts a megabyte as 1024 x 1024 bytes: 52428800 bytes print as 50.0 MB.
    std::printf("largest default track: %d (%.1f MB in %s)\n", largest, largestBytes / 1048576.0, folder.c_str());
    std::printf("read the folder's bytes:        %8.1f ms\n", readMs);
    std::printf("load with track.qtl:            %8.1f ms\n", withFileMs);
    std::printf("load without track.qtl:         %8.1f ms\n", withoutFileMs);
    std::printf("  of which the partitioner:     %8.1f ms\n", partitionMs);
    return 0;
}
