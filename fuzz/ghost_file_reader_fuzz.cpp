// Any bytes as a ghost file of a track folder: read as a car's recording (.rpl) and as a racer
// record (.rp2). A file of the wrong size, or a record that fails its check, changes nothing;
// a recording that is read holds the file's frames, every one that fails the frame check marked
// not valid; a record that is read passes its check as it stands.
#include <cstring>
#include <memory>

#include "fuzz/fuzz_folder.h"
#include "race/ghost_files.h"
#include "race/race_record_check.h"
#include "race/sample_car.h"

namespace {

constexpr int kCar = 1;

void CheckFrames(const uint8_t* data, size_t size)
{
    static auto before = std::make_unique<CarFrame[]>(kRecordedFrames);
    CarFrame* recording = Cars[kCar].Recording;
    std::memset(recording, 0x5A, kGhostFramesFileBytes);
    std::memcpy(before.get(), recording, kGhostFramesFileBytes);
    WriteFuzzFile(GhostFilePath(0, 0, ".rpl"), data, size);
    const bool read = LoadGhostFrames(0, 0, kCar);
    FuzzCheck(read == (size == kGhostFramesFileBytes), "only a recording of 10,800 frames is read");
    if (!read) {
        FuzzCheck(std::memcmp(recording, before.get(), kGhostFramesFileBytes) == 0, "a refused file changes nothing");
        return;
    }
    for (int k = 0; k < kRecordedFrames; ++k) {
        CarFrame file;
        std::memcpy(&file, data + k * sizeof(CarFrame), sizeof file);
        FuzzCheck(recording[k].Valid == 0 || CheckCarFrame(recording[k]), "every valid frame passes the frame check");
        file.Valid = recording[k].Valid;
        FuzzCheck(std::memcmp(&file, &recording[k], sizeof file) == 0, "the frames are the file's");
    }
}

void CheckRecord(const uint8_t* data, size_t size)
{
    static auto destination = std::make_unique<RacerRecord>();
    static auto before = std::make_unique<RacerRecord>();
    ResetRacerRecord(*destination);
    std::memcpy(before.get(), destination.get(), sizeof(RacerRecord));
    WriteFuzzFile(GhostFilePath(0, 0, ".rp2"), data, size);
    if (!LoadGhostRecord(0, 0, *destination)) {
        FuzzCheck(std::memcmp(destination.get(), before.get(), sizeof(RacerRecord)) == 0,
                  "a refused record changes nothing");
        return;
    }
    FuzzCheck(size == kGhostRecordFileBytes, "only a whole racer record is read");
    std::memcpy(before.get(), destination.get(), sizeof(RacerRecord));
    FuzzCheck(CheckRacerRecord(*before) && std::memcmp(destination.get(), before.get(), sizeof(RacerRecord)) == 0,
              "a record read passes its check unchanged");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckFrames(data, size);
    CheckRecord(data, size);
    return 0;
}
