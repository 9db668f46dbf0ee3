/*
 * Pins the car record's layout and derived values with worked-out numbers: what a new car of a
 * model holds, which bytes a copy skips, where the older layout's fields land, where purchase
 * flags end and what rederiving computes. The fixture builds the car catalogue before each test,
 * ahead of any SetupNewCar call. Part levels and model ids are stored masked, so the tests go
 * through GetMaskedInt and SetMaskedInt for them. Offsets are written as plain numbers, so moving
 * a field fails here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "career/car_record.h"

namespace {

// Unmasks the stored level; the raw field cannot be compared with a plain number.
int Level(const CarRecord& car, int slot)
{
    return GetMaskedInt(&car.PartLevels[slot]);
}

// The reserved byte ranges that CopyCarRecord leaves to the destination.
bool IsReservedByte(size_t offset)
{
    // Each pair is half-open: {218, 220} covers bytes 218 and 219, while 220 already belongs to
    // the next field. The six ranges hold 70 bytes together.
    const size_t ranges[][2] = {{218, 220}, {3428, 3432}, {3480, 3496}, {3500, 3512}, {3516, 3540}, {3584, 3596}};
    for (const auto& range : ranges)
        if (offset >= range[0] && offset < range[1])
            return true;
    return false;
}

}  // namespace

class CarRecordTest : public ::testing::Test {
protected:
    void SetUp() override { InitCarCatalogue(); }
};

TEST_F(CarRecordTest, NewCarOfModelZeroMatchesItsEngine)
{
    CarRecord car;
    // A non-zero fill makes any byte that SetupNewCar leaves unwritten show up, above all in the
    // reserved ranges, which must read 0 at the end.
    std::memset(&car, 0xAB, sizeof car);
    SetupNewCar(0, car);
    EXPECT_EQ(GetMaskedInt(&car.ModelId), 0);
    EXPECT_EQ(GetMaskedInt(&car.CarKind), 0);
    EXPECT_EQ(car.EngineSampleCount, 29);
    EXPECT_EQ(car.EngineSampleRpm, 1200);
    EXPECT_FLOAT_EQ(car.IdleSpeed, 200.0f);
    EXPECT_FLOAT_EQ(car.MaxEngineSpeed, 1329.8334f);
    // These values hang together: 19.5 * 1162 / 1329.8334 gives the torque 17.038977, and dividing
    // that by -8 gives the drag torque -2.129872.
    EXPECT_FLOAT_EQ(car.EngineTorque, 17.038977f);
    EXPECT_FLOAT_EQ(car.EngineDragTorque, -2.129872f);
    // Both scale with the top engine speed. 1329.8334 / 1162 is about 1.14443; 2.4829998 times
    // that gives 2.84163, and 200 divided by it gives 174.759.
    EXPECT_FLOAT_EQ(car.FinalDrive, 2.8416317f);
    EXPECT_FLOAT_EQ(car.SpeedScale, 174.75873f);
    EXPECT_EQ(car.ExhaustLayout, 2);
    EXPECT_FLOAT_EQ(car.BaseWeight, 130.0f);
    // Index 0 has ratio 0, so first gear is index 1; the negative ratio comes last.
    const float gears[kGearCount] = {0, 4.9f, 3, 2.1f, 1.4f, 1, 0.8f, -4.75f};
    for (int gear = 0; gear < kGearCount; ++gear)
        EXPECT_FLOAT_EQ(car.GearRatios[gear], gears[gear]);
    EXPECT_FLOAT_EQ(car.BrakeBalance, 0.7f);
    EXPECT_FLOAT_EQ(car.RearCamber, -2.0f);
    EXPECT_FLOAT_EQ(car.DiffCoast, 0.6f);
    EXPECT_FLOAT_EQ(car.ZoneColor[ZoneBody][0], 1.0f);
    EXPECT_FLOAT_EQ(car.ZoneColorWheel[ZoneFrontRims][2], 1.0f) << "model 0's rims differ from the rest";
    EXPECT_EQ(Level(car, FrontWheels), 11);
    EXPECT_EQ(Level(car, Engine), 1);
    EXPECT_EQ(Level(car, ExhaustSystem), 1);
    // A layer without a vinyl is not all zeros: scale, material and glass overlay have defaults of
    // their own.
    const VinylLayer& layer = car.VinylLayers[44];
    EXPECT_EQ(layer.VinylCode, 0);
    EXPECT_FLOAT_EQ(layer.Scale, 1.0f);
    EXPECT_FLOAT_EQ(layer.Saturation, 0.0f);
    EXPECT_FLOAT_EQ(layer.Material, 0.5f);
    EXPECT_FLOAT_EQ(layer.GlassOverlay, 1.0f);
    // New cars carry no stale memory in their reserved bytes.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&car);
    for (size_t offset = 0; offset < sizeof car; ++offset) {
        if (IsReservedByte(offset)) {
            ASSERT_EQ(bytes[offset], 0) << offset;
        }
    }
}

TEST_F(CarRecordTest, NewCarsFollowTheirModel)
{
    struct Case {
        int Model, Front, Rear, Engine;
    };
    // Models 7 and 10 have different front and rear levels, so swapping the axles would fail. The
    // last column serves for both the engine and the exhaust.
    for (const Case& c : {Case{16, 0, 0, 0}, Case{7, 2, 3, 7}, Case{10, 5, 4, 6}, Case{1, 22, 22, 6}}) {
        SCOPED_TRACE(c.Model);
        CarRecord car;
        SetupNewCar(c.Model, car);
        EXPECT_EQ(Level(car, FrontWheels), c.Front);
        EXPECT_EQ(Level(car, RearWheels), c.Rear);
        EXPECT_EQ(Level(car, Engine), c.Engine);
        EXPECT_EQ(Level(car, ExhaustSystem), c.Engine);
        EXPECT_EQ(Level(car, TurboKit), 0);
        // Ownership does not follow the fitted parts: model 1 starts on wheels of level 22, yet
        // each row flags level 0 alone.
        for (int slot = 0; slot < kPartSlotCount; ++slot)
            for (int level = 0; level < kOwnedLevels; ++level)
                EXPECT_EQ(car.PartOwned[slot][level], level == 0 ? 1 : 0);
    }
    for (int model : {7, 13, 6, 8, 9, 11}) {   // engines 7 and 8 turn at exactly 1162
        CarRecord car;
        SetupNewCar(model, car);
        // Compared exactly, not approximately: at a top speed of 1162 the scaling factor is 1, so
        // the base values must come through without rounding.
        EXPECT_EQ(car.FinalDrive, 2.4829998f) << model;
        EXPECT_EQ(car.SpeedScale, 200.0f) << model;
    }
}

TEST_F(CarRecordTest, CopyKeepsOnlyTheDestinationsReservedBytes)
{
    CarRecord source, destination;
    // The two records get different fills, so a reserved byte that was wrongly copied cannot pass
    // for the destination's own 0x77.
    std::memset(&source, 0x11, sizeof source);
    std::memset(&destination, 0x77, sizeof destination);
    SetupNewCar(5, source);
    std::memset(source.Reserved3516, 0x5C, sizeof source.Reserved3516);
    source.VinylLayers[3].VinylCode = 4012;
    std::memcpy(source.VinylLayers[3].Text, "FIFTEEN_CHARS!!", 15);
    source.ReservedRatios[1] = 9.5f;
    source.ReservedScale = -3.0f;
    CopyCarRecord(destination, source);
    const unsigned char* from = reinterpret_cast<const unsigned char*>(&source);
    const unsigned char* to = reinterpret_cast<const unsigned char*>(&destination);
    for (size_t offset = 0; offset < sizeof source; ++offset) {
        // Offset 218 must still read 0x77, while offset 220 must hold whatever the source has
        // there.
        const unsigned char expected = IsReservedByte(offset) ? 0x77 : from[offset];
        ASSERT_EQ(to[offset], expected) << offset;
    }
}

TEST_F(CarRecordTest, OldLayoutMapsOntoTheRecord)
{
    std::vector<uint8_t> old(kOldCarRecordSize, 0);
    // Writes the raw bytes of a value at any offset, aligned or not. The argument's type sets the
    // width: 0.25f fills 4 bytes, whereas a plain 0.25 would fill 8 and run into the next field.
    auto put = [&](size_t offset, auto value) { std::memcpy(old.data() + offset, &value, sizeof value); };
    MaskedInt masked;
    SetMaskedInt(&masked, 7);
    put(0, masked);
    SetMaskedInt(&masked, 9);
    put(20 + 4 * Engine, masked);
    // Flags start at byte 80 with ten levels to a row, so row 6, level 2 is byte 142.
    old[80 + 10 * 6 + 2] = 1;                       // owned engine upgrade 2
    put(232, 0.25f);                                // body red
    // Layers start at 344 and take 100 bytes each, which puts layer 2 at 544.
    const size_t layer2 = 344 + 100 * 2;
    put(layer2, int32_t(3005));
    put(layer2 + 28, 12.0f);                        // skew
    put(layer2 + 32, 99.0f);                        // dropped
    put(layer2 + 44, 0.6f);                         // hue
    put(layer2 + 56, 1.0f);                         // material
    old[layer2 + 60] = 2;
    // Copies no terminator; the zeroed buffer supplies the one that the string comparison needs.
    std::memcpy(old.data() + layer2 + 64, "OLD TEXT", 8);
    put(layer2 + 92, 0.0f);                         // not on the glass
    put(4964, int32_t(33));
    put(4980, 1162.0f);                             // MaxEngineSpeed
    // The ratios start at 5004, 4 bytes each, so index 1 is at 5008.
    put(5004 + 4, 4.5f);                            // first gear
    put(5068, 0.8f);
    put(5084, 0.55f);
    put(5112, -0.15f);
    put(5176, 0.33f);                               // DiffCoast
    CarRecord car;
    // From a zeroed record, the non-zero values expected below can come only from the conversion.
    std::memset(&car, 0, sizeof car);
    EXPECT_EQ(&ConvertOldGarageCar(car, old.data()), &car);
    EXPECT_EQ(GetMaskedInt(&car.ModelId), 7);
    EXPECT_EQ(GetMaskedInt(&car.PartLevels[Engine]), 9);
    EXPECT_EQ(car.PartOwned[EngineUpgrade][2], 1);
    EXPECT_FLOAT_EQ(car.ZoneColor[ZoneBody][0], 0.25f);
    const VinylLayer& layer = car.VinylLayers[2];
    EXPECT_EQ(layer.VinylCode, 3005);
    EXPECT_FLOAT_EQ(layer.Skew, 12.0f);
    EXPECT_FLOAT_EQ(layer.Hue, 0.6f);
    EXPECT_FLOAT_EQ(layer.Material, 1.0f);
    EXPECT_EQ(layer.ReflectMode, 2);
    EXPECT_STREQ(layer.Text, "OLD TEXT");
    EXPECT_FLOAT_EQ(layer.GlassOverlay, 0.0f);
    EXPECT_EQ(car.EngineSampleCount, 33);
    EXPECT_FLOAT_EQ(car.MaxEngineSpeed, 1162.0f);
    EXPECT_FLOAT_EQ(car.GearRatios[1], 4.5f);
    EXPECT_FLOAT_EQ(car.SteeringRange, 0.8f);
    EXPECT_FLOAT_EQ(car.BrakeBalance, 0.55f);
    EXPECT_FLOAT_EQ(car.WeightDistribution, -0.15f);
    EXPECT_FLOAT_EQ(car.DiffCoast, 0.33f);
}

TEST_F(CarRecordTest, PurchaseFlagsStopAtLevelNine)
{
    CarRecord car;
    SetupNewCar(0, car);
    const CarRecord before = car;
    // Wheel rows reach 39, but only levels 0..9 have a flag; level 12 of the front wheels
    // would otherwise mark the rear wheels' level 2.
    MarkPartOwned(car, FrontWheels, 12);
    // Level 10 is the first one without a flag, and kPartSlotCount below is the first row past the
    // end.
    MarkPartOwned(car, TurboKit + 1, 10);
    MarkPartOwned(car, kPartSlotCount, 0);
    // Compares the whole record, so a flag written into any neighbouring row or field is caught
    // too.
    EXPECT_EQ(std::memcmp(&car, &before, sizeof car), 0);
    EXPECT_FALSE(IsPartOwned(car, FrontWheels, 12));
    MarkPartOwned(car, RearWheels, 9);
    EXPECT_TRUE(IsPartOwned(car, RearWheels, 9));
    EXPECT_EQ(car.PartOwned[RearWheels][9], 1);
}

TEST_F(CarRecordTest, RederivingTakesTorqueFromTheStoredSpeed)
{
    CarRecord car;
    SetupNewCar(0, car);
    car.MaxEngineSpeed = 1000.0f;   // a speed from an older engine table
    car.GearRatios[3] = 7.0f;
    RederiveEngineValues(car);
    // 19.5 * 1162 / 1000 is 22.659, not the 17.039 of a new car. Torque therefore has to be worked
    // out from the stored speed before that speed is replaced by 1329.8334.
    EXPECT_FLOAT_EQ(car.EngineTorque, 19.5f * 1162.0f / 1000.0f);
    EXPECT_FLOAT_EQ(car.EngineDragTorque, car.EngineTorque / -8.0f);
    EXPECT_FLOAT_EQ(car.MaxEngineSpeed, 1329.8334f);
    EXPECT_FLOAT_EQ(car.FinalDrive, 2.8416317f);
    EXPECT_FLOAT_EQ(car.GearRatios[3], 2.1f);
}
