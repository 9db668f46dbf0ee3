/*
 * Tests the check that decides whether a car record can be used. CheckCarRecord only judges and
 * leaves the record as it was, ClampCarTuning pulls tuning values into range, and
 * EmptyDamagedCarRecords applies both to a list, emptying the records that fail. A bad index or a
 * number that is not finite is refused, while a finite tuning value out of range passes and is
 * clamped afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "career/car_record_check.h"

class CarRecordCheckTest : public ::testing::Test {
protected:
    void SetUp() override { InitCarCatalogue(); }
};

TEST_F(CarRecordCheckTest, NewCarsPassUnchanged)
{
    for (int model = 0; model < kCarModelCount; ++model) {
        CarRecord car;
        SetupNewCar(model, car);
        // Kept to show that the check returns true without altering a byte.
        const CarRecord before = car;
        EXPECT_TRUE(CheckCarRecord(car)) << model;
        EXPECT_EQ(std::memcmp(&car, &before, sizeof car), 0) << model;
    }
}

TEST_F(CarRecordCheckTest, DamagedIndicesAndNumbersAreRefused)
{
    // A NaN compares false with both ends of a range, so a plain "below the minimum or above the
    // maximum" test would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* What;
        std::function<void(CarRecord&)> Damage;
    };
    // Each case damages one thing in an otherwise valid car, so a refusal can only come from that.
    // Several sit right at the edge: tires have rows 0 to 7 and wheels 0 to 39, so 8 and 40 are
    // the first bad levels. The vinyl kind is the code divided by 1000: 13001 / 1000 = 13.
    const Case cases[] = {
        {"model 20", [](CarRecord& c) { SetMaskedInt(&c.ModelId, 20); }},
        {"model -2", [](CarRecord& c) { SetMaskedInt(&c.ModelId, -2); }},
        {"zero-filled model word", [](CarRecord& c) { c.ModelId.Stored = 0; }},
        {"tire row 8", [](CarRecord& c) { SetMaskedInt(&c.PartLevels[Tires], 8); }},
        {"wheel row 40", [](CarRecord& c) { SetMaskedInt(&c.PartLevels[RearWheels], 40); }},
        {"engine row 10", [](CarRecord& c) { SetMaskedInt(&c.PartLevels[Engine], 10); }},
        {"negative level", [](CarRecord& c) { SetMaskedInt(&c.PartLevels[TurboKit], -1); }},
        {"level in a slot without a table", [](CarRecord& c) { SetMaskedInt(&c.PartLevels[14], 3); }},
        {"exhaust layout 3", [](CarRecord& c) { c.ExhaustLayout = 3; }},
        {"vinyl kind 13", [](CarRecord& c) { c.VinylLayers[40].VinylCode = 13001; }},
        {"negative vinyl code", [](CarRecord& c) { c.VinylLayers[0].VinylCode = -5; }},
        {"reflect mode 3", [](CarRecord& c) { c.VinylLayers[1].ReflectMode = 3; }},
        {"vinyl rotation NaN", [=](CarRecord& c) { c.VinylLayers[2].Rotation = nan; }},
        {"glass overlay inf", [=](CarRecord& c) { c.VinylLayers[2].GlassOverlay = inf; }},
        {"paint NaN", [=](CarRecord& c) { c.ZoneMaterial[3] = nan; }},
        {"torque inf", [=](CarRecord& c) { c.EngineTorque = inf; }},
        {"gear NaN", [=](CarRecord& c) { c.GearRatios[7] = nan; }},
        {"ride height NaN", [=](CarRecord& c) { c.RearRideHeight = nan; }},
        {"diff coast inf", [=](CarRecord& c) { c.DiffCoast = -inf; }},
        {"no top engine speed", [](CarRecord& c) { c.MaxEngineSpeed = 0.0f; }},
    };
    for (const Case& c : cases) {
        CarRecord car;
        SetupNewCar(3, car);
        c.Damage(car);
        EXPECT_FALSE(CheckCarRecord(car)) << c.What;
    }
}

TEST_F(CarRecordCheckTest, EmptySlotsPassAndTuningIsPulledIntoRange)
{
    CarRecord empty;
    // Bytes of 0xFF make NaN floats and negative integers, so a checked field that EmptyCarRecord
    // forgot to set would make the check fail.
    std::memset(&empty, 0xFF, sizeof empty);
    EmptyCarRecord(empty);
    EXPECT_TRUE(CheckCarRecord(empty));
    EXPECT_TRUE(IsEmptyCarSlot(empty));

    CarRecord car;
    SetupNewCar(0, car);
    car.FrontRideHeight = 7.0f;   // would turn the suspension travel negative
    car.FrontTirePressure = 0.0f;
    // Kind 12, the last one accepted: codes from 13000 on belong to kind 13.
    car.VinylLayers[0].VinylCode = 12999;
    std::memset(car.VinylLayers[0].Text, 'A', sizeof car.VinylLayers[0].Text);   // no NUL: allowed
    const CarRecord before = car;
    EXPECT_TRUE(CheckCarRecord(car));
    EXPECT_EQ(std::memcmp(&car, &before, sizeof car), 0);   // the check writes nothing
    ClampCarTuning(car);
    EXPECT_EQ(car.FrontRideHeight, 1.0f);
    EXPECT_EQ(car.FrontTirePressure, 1.8f);
    // A list's usable records are clamped with the check.
    CarRecord list[1] = {before};
    EXPECT_EQ(EmptyDamagedCarRecords(list, 1), 0);
    EXPECT_EQ(list[0].FrontRideHeight, 1.0f);
}

TEST_F(CarRecordCheckTest, DamagedRecordsOfAListAreEmptied)
{
    CarRecord cars[3];
    for (CarRecord& car : cars)
        SetupNewCar(1, car);
    // Only the middle car is damaged. It is emptied where it stands and the others keep their
    // indices, so the list is not closed up.
    SetMaskedInt(&cars[1].PartLevels[Engine], 77);
    EXPECT_EQ(EmptyDamagedCarRecords(cars, 3), 1);
    EXPECT_FALSE(IsEmptyCarSlot(cars[0]));
    EXPECT_TRUE(IsEmptyCarSlot(cars[1]));
    EXPECT_FALSE(IsEmptyCarSlot(cars[2]));
}
