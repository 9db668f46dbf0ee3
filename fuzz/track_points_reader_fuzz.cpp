// Any bytes as a track's points.pnt, read by LoadTrackPoints: value by value, the points take
// the whole values the file holds and keep every other value as it was.
#include "content/track_points.h"
#include "fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kTrack = 3;
    FillFuzzPattern(SpawnPoints, kTrackPointFileSize);
    WriteFuzzFile(TrackPointsPath(kTrack), data, size);
    LoadTrackPoints(kTrack);
    CheckReadValueByValue(SpawnPoints, kTrackPointFileSize, data, size);
    return 0;
}
