// Any bytes as a track's points.pnt, read by LoadTrackPoints: value by value, the points take
// the whole values the file holds and keep every other value as it was.
#include <cstdlib>
#include <cstring>

#include "content/track_points.h"
#include "fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzFolder();
    constexpr int kTrack = 3;
    unsigned char before[kTrackPointFileSize];
    for (int i = 0; i < kTrackPointFileSize; ++i)
        before[i] = static_cast<unsigned char>(i * 7 + 1);
    std::memcpy(SpawnPoints, before, sizeof before);
    WriteFuzzFile(TrackPointsPath(kTrack), data, size);
    LoadTrackPoints(kTrack);
    const size_t taken = size < sizeof before ? size / 4 * 4 : sizeof before;
    const unsigned char* points = reinterpret_cast<const unsigned char*>(SpawnPoints);
    if (std::memcmp(points, data, taken) != 0 ||
        std::memcmp(points + taken, before + taken, sizeof before - taken) != 0)
        std::abort();
    return 0;
}
