// Any bytes as a track's flags.flg, read by ReadFlagFile: value by value, the records take the
// whole values the file holds and keep every other value as they were.
#include "fuzz/fuzz_folder.h"
#include "race/clipping_point_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kTrack = 3;
    FlagFileRecord records[kClippingPointCount];
    FillFuzzPattern(records, kFlagFileSize);
    WriteFuzzFile(FlagFilePath(kTrack), data, size);
    ReadFlagFile(FlagFilePath(kTrack), records);
    CheckReadValueByValue(records, kFlagFileSize, data, size);
    return 0;
}
