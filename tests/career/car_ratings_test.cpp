/*
 * Checks the mass and power computed from a car's fitted parts. Each test starts from a new car of
 * model 0, changes part levels through Fit and compares the results with values worked out from
 * the part tables.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "career/car_ratings.h"

class CarRatingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCarCatalogue();
        SetupNewCar(0, Car);
    }
    // Stores the level without a range check, which lets the tests fit levels such as 1000000 or
    // -7.
    void Fit(int slot, int level) { SetMaskedInt(&Car.PartLevels[slot], level); }
    CarRecord Car;
};

TEST_F(CarRatingsTest, StockModelZero)
{
    EXPECT_FLOAT_EQ(ComputeCarMass(Car), 0.82f * 1288.0f);
    EXPECT_FLOAT_EQ(ComputeCarPower(Car), 273.0f);
}

TEST_F(CarRatingsTest, FittedPartsChangeTheRatings)
{
    const float stockMass = ComputeCarMass(Car);
    struct Case {
        int Slot, Level;
        float Mass, Power;
    };
    // Engine row 9 has a Factor2 of 240 against 190 for the stock row 1, so it adds 0.82 x 2 x 50
    // = 82 to the mass. A zero weight row leaves 0.82 x (762.5 - 82) = 558.01.
    const Case cases[] = {
        {WeightReduction, 3, 0.82f * (607.5f * 0.9f - 82.0f + 762.5f), 273.0f},
        {EngineUpgrade, 5, stockMass + 0.82f * 0.28f * 190.0f, 533.0f},
        {Engine, 9, stockMass + 0.82f * 2.0f * 50.0f, 299.0f},
        // Zero rows past the table's end strip the body's mass entirely.
        {WeightReduction, 4, 558.01f, 273.0f},
        {WeightReduction, 49, 558.01f, 273.0f},
        // Exhaust and turbo rows change neither rating.
        {ExhaustSystem, 4, stockMass, 273.0f},
        {TurboKit, 2, stockMass, 273.0f},
        {Tires, 7, stockMass, 273.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.Slot << " level " << c.Level);
        // A fresh car for each case keeps the parts from adding up.
        SetupNewCar(0, Car);
        Fit(c.Slot, c.Level);
        EXPECT_NEAR(ComputeCarMass(Car), c.Mass, 0.01f);
        EXPECT_NEAR(ComputeCarPower(Car), c.Power, 0.001f);
    }
}

TEST_F(CarRatingsTest, GarbageLevelsReadZeroRows)
{
    Fit(Engine, 1000000);
    Fit(FrontWheels, -7);
    EXPECT_TRUE(std::isfinite(ComputeCarMass(Car)));
    // A zero engine row makes the power exactly 0.
    EXPECT_FLOAT_EQ(ComputeCarPower(Car), 0.0f);
}
