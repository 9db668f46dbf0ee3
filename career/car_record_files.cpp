/*
 * Loads and writes plain arrays of car records, with PcCars and OpcCars as the shared tables. Both
 * loaders go through LoadCarRecords, which empties the target entries and lets ReadCarRecordFile
 * copy, check and clamp what the file holds. SaveOpcCars and BuildPcFile change these tables in
 * memory before writing them. BuildPcFile does not load the premium cars itself, so LoadPcCars has
 * to run first.
 */
#include "career/car_record_files.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "career/car_record_check.h"
#include "career/profile_file.h"
#include "career/save_files.h"
#include "platform/files.h"

const int PcCarCount = 66;
CarRecord PcCars[kPcCarsCapacity];
CarRecord OpcCars[kOpcCarCount];

namespace {

const char kPcCarsPath[] = "base/pc.inf";
const char kOpcCarsPath[] = "base/opc.inf";
const char kPcSourcePath[] = "base/pkps.inf";

void EmptyAll(CarRecord* records, int count)
{
    for (int i = 0; i < count; ++i)
        EmptyCarRecord(records[i]);
}

// Reads count records, reporting a missing or short file; the entries not read stay empty.
int LoadCarRecords(const char* path, CarRecord* records, int count)
{
    // A failed or short read leaves the remaining entries untouched, so without this they would
    // keep whatever an earlier load put there.
    EmptyAll(records, count);
    const int read = ReadCarRecordFile(path, records, count);
    if (read < 0)
        std::fprintf(stderr, "Car record file %s cannot be read; its cars are left out\n", path);
    else if (read < count)
        std::fprintf(stderr, "Car record file %s holds %d of %d cars\n", path, read, count);
    return read < 0 ? 0 : read;
}

}  // namespace

int ReadCarRecordFile(const std::string& path, CarRecord* records, int capacity)
{
    std::vector<unsigned char> bytes;
    // Longer files are fine (the writers may append); only whole records count.
    if (!PlatformReadFile(path, &bytes, sizeof(CarRecord) * kPcCarsCapacity) || bytes.size() % sizeof(CarRecord) != 0)
        return -1;
    const int available = static_cast<int>(bytes.size() / sizeof(CarRecord));
    // A file of 92 records read with a capacity of 66 yields the first 66; the rest are ignored.
    const int count = available < capacity ? available : capacity;
    if (count > 0)   // an empty file has no storage to copy from
        std::memcpy(records, bytes.data(), count * sizeof(CarRecord));
    const int emptied = EmptyDamagedCarRecords(records, count);
    if (emptied > 0)
        std::fprintf(stderr, "Car record file %s: %d damaged cars were left out\n", path.c_str(), emptied);
    // Damaged records are included in this count: they stay in place as empty entries, so the cars
    // after them keep their index.
    return count;
}

bool WriteCarRecordFile(const std::string& path, const CarRecord* records, int count)
{
    return WriteSaveFile("", path, records, count * sizeof(CarRecord));
}

void LoadPcCars()
{
    // LoadCarRecords only empties the entries it is asked to read, 0 to 65, so the remaining 34
    // are emptied here.
    EmptyAll(PcCars, kPcCarsCapacity);
    const int read = LoadCarRecords(kPcCarsPath, PcCars, PcCarCount);
    // This must follow the load, which overwrites whole records including their kind.
    for (CarRecord& car : PcCars)
        SetMaskedInt(&car.CarKind, 2);
    // A weight or engine speed at the edge of the float range derives an infinite torque.
    for (int i = 0; i < read; ++i) {
        if (IsEmptyCarSlot(PcCars[i]))
            continue;
        RederiveEngineValues(PcCars[i]);
        // The records passed this check when they were read, but the derived values are new and
        // need their own test.
        if (!CheckCarRecord(PcCars[i]))
            EmptyCarRecord(PcCars[i]);
    }
}

void LoadOpcCars()
{
    LoadCarRecords(kOpcCarsPath, OpcCars, kOpcCarCount);
}

bool SaveOpcCars()
{
    for (int slot = 0; slot < kOpcCarCount; ++slot)
        CopyCarRecord(OpcCars[slot], PlayerProfile.GarageCars[slot]);
    return WriteCarRecordFile(kOpcCarsPath, OpcCars, kOpcCarCount);
}

bool BuildPcFile()
{
    std::vector<unsigned char> bytes;
    if (!PlatformReadFile(kPcSourcePath, &bytes, sizeof(Profile)) || bytes.size() != sizeof(Profile))
        return false;
    auto source = std::make_unique<Profile>();
    std::memcpy(source.get(), bytes.data(), sizeof(Profile));
    int next = PcCarCount;
    // The target index advances only for accepted cars, so skipped slots leave no gap: three
    // usable cars land in entries 66, 67 and 68. With 26 sources it ends at 92 at most, within the
    // capacity of 100.
    for (int slot = 0; slot < kPcFileSources; ++slot) {
        CarRecord& car = source->GarageCars[slot];
        if (IsEmptyCarSlot(car) || !CheckCarRecord(car))
            continue;
        ClampCarTuning(car);
        CopyCarRecord(PcCars[next++], car);
    }
    // The length is fixed at 92 records; entries that received no car are written as PcCars holds
    // them.
    return WriteCarRecordFile(kPcCarsPath, PcCars, PcCarCount + kPcFileSources);
}
