// Any bytes as a track's flags.flg, read by ReadFlagFile: value by value, the records take the
// whole values the file holds and keep every other value as they were.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_folder.h"
#include "race/clipping_point_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnterFuzzFolder();
    constexpr int kTrack = 3;
    unsigned char before[kFlagFileSize];
    for (int i = 0; i < kFlagFileSize; ++i)
        before[i] = static_cast<unsigned char>(i * 7 + 1);
    FlagFileRecord records[kClippingPointCount];
    std::memcpy(records, before, sizeof before);
    WriteFuzzFile(FlagFilePath(kTrack), data, size);
    ReadFlagFile(FlagFilePath(kTrack), records);
    const size_t taken = size < sizeof before ? size / 4 * 4 : sizeof before;
    const unsigned char* read = reinterpret_cast<const unsigned char*>(records);
    if (std::memcmp(read, data, taken) != 0 || std::memcmp(read + taken, before + taken, sizeof before - taken) != 0)
        std::abort();
    return 0;
}
