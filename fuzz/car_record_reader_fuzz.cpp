// Any bytes as base/pc.inf and base/opc.inf, read by LoadPcCars and LoadOpcCars: a file that is
// not a whole number of records, or holds more than a hundred, gives no cars; any other gives
// cars whose every index and value the game can use, the premium cars all marked as such.
#include <cstdlib>
#include <cstring>

#include "career/car_catalogue.h"
#include "career/car_record_check.h"
#include "career/car_record_files.h"
#include "fuzz/fuzz_folder.h"

namespace {

// Every index in range, every value finite and already within the tuning ranges.
void CheckUsableCar(const CarRecord& car)
{
    CarRecord copy = car;
    FuzzCheck(CheckCarRecord(copy), "every car passes the car check");
    FuzzCheck(std::memcmp(&copy, &car, sizeof car) == 0, "every car is within the tuning ranges");
}

void CheckCars(const CarRecord* cars, int count, bool refused)
{
    for (int i = 0; i < count; ++i) {
        CheckUsableCar(cars[i]);
        if (refused)
            FuzzCheck(IsEmptyCarSlot(cars[i]), "a refused file gives no cars");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        InitCarCatalogue();
        return true;
    }();
    (void)ready;
    WriteFuzzFile("base/pc.inf", data, size);
    WriteFuzzFile("base/opc.inf", data, size);
    LoadPcCars();
    LoadOpcCars();
    const bool refused = size % sizeof(CarRecord) != 0 || size > kPcCarsCapacity * sizeof(CarRecord);
    CheckCars(PcCars, kPcCarsCapacity, refused);
    CheckCars(OpcCars, kOpcCarCount, refused);
    for (const CarRecord& car : PcCars)
        FuzzCheck(GetMaskedInt(&car.CarKind) == 2, "every premium car is marked premium");
    // Entries past what the file holds stay empty.
    const int held = refused ? 0 : static_cast<int>(size / sizeof(CarRecord));
    for (int i = held; i < kPcCarsCapacity; ++i)
        FuzzCheck(IsEmptyCarSlot(PcCars[i]), "premium entries past the file stay empty");
    for (int i = held; i < kOpcCarCount; ++i)
        FuzzCheck(IsEmptyCarSlot(OpcCars[i]), "entries past the file stay empty");
    return 0;
}
