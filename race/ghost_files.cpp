/*
 * Moves ghost recordings and whole racer records between memory and numbered files in the track
 * folders. Both loaders read into a temporary buffer first, so a missing or wrongly sized file is
 * turned away before the destination changes. They then treat bad content differently: a bad frame
 * costs only that frame, while a bad record costs the whole file.
 */
#include "race/ghost_files.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "race/race_record_check.h"
#include "race/sample_car.h"

namespace {

// The whole file when it is exactly size bytes; otherwise false and one line saying why.
bool ReadWholeGhostFile(const std::string& path, size_t size, std::vector<unsigned char>& bytes)
{
    // Tested separately so that a missing ghost gets its own message instead of being reported as
    // a wrong size.
    if (!PlatformFileExists(path)) {
        std::fprintf(stderr, "ghost file %s cannot be opened\n", path.c_str());
        return false;
    }
    if (!PlatformReadFile(path, &bytes, size) || bytes.size() != size) {
        std::fprintf(stderr, "ghost file %s refused: not %zu bytes\n", path.c_str(), size);
        return false;
    }
    return true;
}

bool WriteGhostFile(const std::string& path, const void* data, size_t size)
{
    if (PlatformWriteFileAtomically(path, data, size))
        return true;
    std::fprintf(stderr, "ghost file %s could not be written\n", path.c_str());
    return false;
}

}  // namespace

std::string GhostFilePath(int folder, int name, const char* extension)
{
    return "base/tracks/" + std::to_string(folder) + "/" + std::to_string(name) + extension;
}

bool LoadGhostFrames(int folder, int name, int carIndex)
{
    const std::string path = GhostFilePath(folder, name, ".rpl");
    // Must come before Cars is indexed below; the path is built first only so the message can name
    // it.
    if (carIndex < 0 || carIndex >= kMaxRacers) {
        std::fprintf(stderr, "ghost file %s not read: there is no car %d\n", path.c_str(), carIndex);
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!ReadWholeGhostFile(path, kGhostFramesFileBytes, bytes))
        return false;
    CarFrame* recording = Cars[carIndex].Recording;
    std::memcpy(recording, bytes.data(), kGhostFramesFileBytes);
    // A frame marked not valid stays in its slot, because slots stand for times; PlayFramePair
    // later refuses any pair that contains it.
    for (int k = 0; k < kRecordedFrames; ++k)
        if (!CheckCarFrame(recording[k]))
            recording[k].Valid = 0;
    return true;
}

bool SaveGhostFrames(int folder, int name)
{
    return WriteGhostFile(GhostFilePath(folder, name, ".rpl"), Cars[0].Recording, kGhostFramesFileBytes);
}

bool LoadGhostRecord(int folder, int name, RacerRecord& destination)
{
    const std::string path = GhostFilePath(folder, name, ".rp2");
    std::vector<unsigned char> bytes;
    if (!ReadWholeGhostFile(path, kGhostRecordFileBytes, bytes))
        return false;
    // The record is over 1.5 MB, so it is held on the heap instead of a thread's stack.
    auto record = std::make_unique<RacerRecord>();
    std::memcpy(record.get(), bytes.data(), kGhostRecordFileBytes);
    if (!CheckRacerRecord(*record)) {
        std::fprintf(stderr, "ghost file %s refused: the racer record is damaged\n", path.c_str());
        return false;
    }
    // Reached only after the check has passed, so a refused file leaves destination untouched.
    std::memcpy(&destination, record.get(), kGhostRecordFileBytes);
    return true;
}

bool SaveGhostRecord(int folder, int name, const RacerRecord& record)
{
    return WriteGhostFile(GhostFilePath(folder, name, ".rp2"), &record, kGhostRecordFileBytes);
}
