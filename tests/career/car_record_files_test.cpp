/*
 * Tests how car lists get from files into PcCars and OpcCars and back. Loading checks each record
 * and empties the slot of one that fails; premium cars also have values derived again from their
 * parts, while the other list keeps the stored ones. Tests that write files first move to a folder
 * of their own, because the paths are relative and the shipped files would otherwise be
 * overwritten. The last test runs the writers and loads or inspects what they wrote.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "career/car_record_check.h"
#include "career/car_record_files.h"
#include "career/profile_file.h"
#include "tests/career/career_test_support.h"

class CarRecordFilesTest : public CareerTest {};

TEST_F(CarRecordFilesTest, ShippedPremiumCarsAreUsable)
{
    LoadPcCars();
    // The loop runs over the full capacity, so the kind has to be set on empty slots too.
    for (int i = 0; i < kPcCarsCapacity; ++i)
        EXPECT_EQ(GetMaskedInt(&PcCars[i].CarKind), 2) << i;
    for (int i = 0; i < PcCarCount; ++i) {
        SCOPED_TRACE(i);
        CarRecord copy = PcCars[i];
        EXPECT_GE(GetMaskedInt(&PcCars[i].ModelId), 0);
        EXPECT_TRUE(CheckCarRecord(copy));
        const int engine = GetMaskedInt(&PcCars[i].PartLevels[Engine]);
        // Compared exactly, since the speed is taken from the fitted engine's row.
        EXPECT_EQ(PcCars[i].MaxEngineSpeed, EngineSpecs[engine].MaxEngineSpeed);
    }
    for (int i = PcCarCount; i < kPcCarsCapacity; ++i)
        EXPECT_TRUE(IsEmptyCarSlot(PcCars[i])) << i;
    LoadOpcCars();
    for (int i = 0; i < kOpcCarCount; ++i)
        EXPECT_EQ(GetMaskedInt(&OpcCars[i].ModelId), i);
}

TEST_F(CarRecordFilesTest, PremiumCarsAreRederivedAndOtherCarsKeptAsRead)
{
    EnterOwnWorkingFolder(true);
    auto cars = std::make_unique<CarRecord[]>(PcCarCount);
    for (int i = 0; i < PcCarCount; ++i)
        SetupNewCar(i % kCarModelCount, cars[i]);
    // Engine 0 is fitted while the speed and a gear ratio hold values that do not belong to it.
    // The premium loader has to replace both; the other loader has to keep them.
    SetMaskedInt(&cars[4].PartLevels[Engine], 0);
    cars[4].MaxEngineSpeed = 900.0f;
    cars[4].GearRatios[1] = 3.3f;
    ASSERT_TRUE(WriteCarRecordFile("base/pc.inf", cars.get(), PcCarCount));
    ASSERT_TRUE(WriteCarRecordFile("base/opc.inf", cars.get(), kOpcCarCount));
    LoadPcCars();
    EXPECT_EQ(PcCars[4].MaxEngineSpeed, 1082.6666f);
    EXPECT_FLOAT_EQ(PcCars[4].GearRatios[1], 4.9f);
    EXPECT_FLOAT_EQ(PcCars[4].EngineTorque, 15.0f * PcCars[4].BaseWeight * 0.01f * 1162.0f / 900.0f);
    LoadOpcCars();
    EXPECT_EQ(OpcCars[4].MaxEngineSpeed, 900.0f);
    EXPECT_EQ(std::memcmp(&OpcCars[4], &cars[4], sizeof(CarRecord)), 0);

    // A weight that passes the record check but derives an infinite torque: the car is left out.
    cars[5].BaseWeight = 3e38f;
    ASSERT_TRUE(WriteCarRecordFile("base/pc.inf", cars.get(), PcCarCount));
    LoadPcCars();
    EXPECT_TRUE(IsEmptyCarSlot(PcCars[5]));
    EXPECT_FALSE(IsEmptyCarSlot(PcCars[6]));
}

TEST_F(CarRecordFilesTest, MissingShortAndDamagedFilesLoadSafely)
{
    EnterOwnWorkingFolder(true);
    testing::internal::CaptureStderr();
    LoadPcCars();
    LoadOpcCars();
    // A missing file is reported by name and leaves the whole list empty rather than holding cars
    // from an earlier load.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("base/pc.inf"), std::string::npos);
    for (const CarRecord& car : PcCars)
        EXPECT_TRUE(IsEmptyCarSlot(car));
    for (const CarRecord& car : OpcCars)
        EXPECT_TRUE(IsEmptyCarSlot(car));

    CarRecord cars[3];
    for (CarRecord& car : cars)
        SetupNewCar(2, car);
    // Model 55 does not exist, so this record is emptied. The car behind it must stay at index 2
    // and not move up.
    SetMaskedInt(&cars[1].ModelId, 55);
    ASSERT_TRUE(WriteCarRecordFile("base/pc.inf", cars, 3));
    testing::internal::CaptureStderr();
    LoadPcCars();
    // A short file is reported with the number of records found, but its usable cars are still
    // taken and the slots after them are empty.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("3 of 66"), std::string::npos);
    EXPECT_EQ(GetMaskedInt(&PcCars[0].ModelId), 2);
    EXPECT_TRUE(IsEmptyCarSlot(PcCars[1]));
    EXPECT_EQ(GetMaskedInt(&PcCars[2].ModelId), 2);
    EXPECT_TRUE(IsEmptyCarSlot(PcCars[3]));

    // Not a whole number of records: nothing is taken from it, not even its whole valid records.
    std::vector<unsigned char> ragged(sizeof(CarRecord) * 2 + 5, 0);
    std::memcpy(ragged.data(), &cars[0], sizeof(CarRecord));
    std::memcpy(ragged.data() + sizeof(CarRecord), &cars[2], sizeof(CarRecord));
    WriteBytes("base/opc.inf", ragged.data(), ragged.size());
    testing::internal::CaptureStderr();
    LoadOpcCars();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("base/opc.inf"), std::string::npos);
    EXPECT_TRUE(IsEmptyCarSlot(OpcCars[0]));
    EXPECT_TRUE(IsEmptyCarSlot(OpcCars[1]));

    // An empty file is a file of no cars (the sanitizer run checks that its empty storage is not read).
    WriteBytes("base/opc.inf", nullptr, 0);
    testing::internal::CaptureStderr();
    // Read directly first, because the return value tells an empty file (0 cars) from a failure,
    // which LoadOpcCars does not return.
    EXPECT_EQ(ReadCarRecordFile("base/opc.inf", OpcCars, kOpcCarCount), 0);
    LoadOpcCars();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsEmptyCarSlot(OpcCars[0]));
}

TEST_F(CarRecordFilesTest, WritersProduceTheFilesTheReadersTake)
{
    EnterOwnWorkingFolder(true);
    ResetProfile();
    // The models run against the slots, so slot 9 gets model 10. Writing or reading the cars in
    // the wrong order would show.
    for (int slot = 0; slot < kOpcCarCount; ++slot)
        SetupNewCar(19 - slot, PlayerProfile.GarageCars[slot]);
    ASSERT_TRUE(SaveOpcCars());
    EXPECT_EQ(ReadBytes("base/opc.inf").size(), 36080u);
    LoadOpcCars();
    EXPECT_EQ(GetMaskedInt(&OpcCars[9].ModelId), 10);

    // BuildPcFile appends the cars of a profile-layout file after the premium cars.
    LoadPcCars();
    auto source = std::make_unique<Profile>(PlayerProfile);
    // Emptied first, so that the cars set below are the only ones and the slots between them are
    // real gaps.
    for (CarRecord& car : source->GarageCars)
        EmptyCarRecord(car);
    SetupNewCar(5, source->GarageCars[0]);
    SetupNewCar(6, source->GarageCars[2]);
    SetupNewCar(7, source->GarageCars[5]);
    SetupNewCar(8, source->GarageCars[30]);   // past the slots it takes
    // Runs before pkps.inf is written, so the source is missing and the function has to return
    // false.
    EXPECT_FALSE(BuildPcFile()) << "no source file, nothing written";
    WriteBytes("base/pkps.inf", source.get(), sizeof(Profile));
    ASSERT_TRUE(BuildPcFile());
    const std::vector<unsigned char> bytes = ReadBytes("base/pc.inf");
    // 66 premium records and 26 appended ones. The cars from slots 0, 2 and 5 move together to 66,
    // 67 and 68; the record after them is empty, so the car in slot 30 was not taken.
    ASSERT_EQ(bytes.size(), 92u * sizeof(CarRecord));
    CarRecord appended[4];
    std::memcpy(appended, bytes.data() + 66 * sizeof(CarRecord), sizeof appended);
    EXPECT_EQ(GetMaskedInt(&appended[0].ModelId), 5);
    EXPECT_EQ(GetMaskedInt(&appended[1].ModelId), 6);
    EXPECT_EQ(GetMaskedInt(&appended[2].ModelId), 7);
    EXPECT_TRUE(IsEmptyCarSlot(appended[3]));
}
