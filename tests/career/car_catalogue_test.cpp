/*
 * Pins the catalogue of cars, parts and engines to known values. InitCarCatalogue fills the tables
 * before each test; the tests then read cars by model index, part rows by slot and level, and
 * engines by row. Prices are stored masked and have to be read through GetMaskedInt2, while the
 * other values are plain. Levels without a part hold zero rows, and the lookup function gives a
 * zero row for indices outside the tables as well.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "career/car_catalogue.h"

// The tables are set up again before each test, so calling InitCarCatalogue repeatedly in one
// process has to give the same contents.
class CarCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { InitCarCatalogue(); }
};

TEST_F(CarCatalogueTest, ModelsMatchTheStoreList)
{
    const int prices[kCarModelCount] = {350000, 420000, 375000, 280000, 245000, 480000, 325000,
                                        305000, 370000, 385000, 280000, 265000, 310000, 365000,
                                        450000, 300000, 340000, 350000, 420000, 470000};
    for (int model = 0; model < kCarModelCount; ++model) {
        SCOPED_TRACE(model);
        EXPECT_EQ(GetMaskedInt2(&CarCatalogue[model].Price), uint32_t(prices[model]));
        EXPECT_NE(CarCatalogue[model].Price.Stored, uint32_t(prices[model])) << "prices are held masked";
        // A NUL in byte 15 makes each name end inside its array, which the string comparison below
        // depends on.
        EXPECT_EQ(CarCatalogue[model].Name[15], '\0');
    }
    struct Row {
        int Model;
        const char* Name;
        int Year, Wheelbase, Exhaust, Engine;
        float Weight, Lift;
    };
    // Two names occur twice: DRX-7 is both model 2 and model 12, and 3S COUPE is both 7 and 11. A
    // name therefore does not identify a model; the index does.
    const Row rows[] = {
        {0, "NS15", 1999, 2525, 2, 1, 130, 0.1f},     {2, "DRX-7", 1999, 2425, 1, 0, 128, 0.12f},
        {12, "DRX-7", 1986, 2430, 0, 2, 125, 0.05f},  {7, "3S COUPE", 1989, 2560, 2, 7, 112, 0.04f},
        {11, "3S COUPE", 2010, 2760, 2, 8, 142, 0.14f}, {16, "AE-86S", 1986, 2400, 0, 0, 115, 0.0f},
        {19, "NS13", 1988, 2475, 0, 3, 122, 0.1f},
    };
    for (const Row& row : rows) {
        const CarModel& model = CarCatalogue[row.Model];
        SCOPED_TRACE(row.Model);
        EXPECT_STREQ(model.Name, row.Name);
        EXPECT_EQ(model.Year, row.Year);
        EXPECT_EQ(model.WheelbaseMm, row.Wheelbase);
        EXPECT_EQ(model.ExhaustLayout, row.Exhaust);
        EXPECT_EQ(model.DefaultEngine, row.Engine);
        EXPECT_FLOAT_EQ(model.BaseWeight, row.Weight);
        EXPECT_FLOAT_EQ(model.CentreOfMassLift, row.Lift);
    }
}

TEST_F(CarCatalogueTest, PartTablesHoldTheirRowsAndZerosBeyond)
{
    struct Row {
        int Slot, Level;
        uint32_t Price;
        float Factor1, Factor2;
    };
    // The last four rows test the empty part of the tables: the first level past the tires (8) and
    // past the front wheels (40), and two slots that hold no parts.
    const Row rows[] = {
        {FrontWheels, 0, 15000, 20.5f, 0},    {FrontWheels, 7, 32500, 19, 0},
        {RearWheels, 39, 58000, 19, 0},       {Tires, 7, 36000, 1.16f, 0},
        {Engine, 1, 130000, 210, 190},        {Engine, 9, 140000, 230, 240},
        {EngineUpgrade, 5, 250000, 1.5f, 1.28f}, {SuspensionUpgrade, 3, 230000, 1, 0.68f},
        {SteeringUpgrade, 1, 5000, 0.4f, 1.35f}, {WeightReduction, 3, 75000, 0.9f, 0},
        {ClutchTransmission, 2, 55000, 0.9f, 0.86f}, {BodyStiffness, 4, 135000, 1.11f, 1.52f},
        {ExhaustSystem, 9, 70000, 1.11f, 1.52f}, {TurboKit, 2, 45000, 1.05f, 1.24f},
        {Tires, 8, 0, 0, 0},                  {FrontWheels, 40, 0, 0, 0},
        {2, 0, 0, 0, 0},                      {3, 49, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "slot " << row.Slot << " level " << row.Level);
        const PartRow& part = PartCatalog[row.Slot][row.Level];
        EXPECT_EQ(GetMaskedInt2(&part.Price), row.Price);
        EXPECT_FLOAT_EQ(part.Factor1, row.Factor1);
        EXPECT_FLOAT_EQ(part.Factor2, row.Factor2);
    }
    // Compared byte by byte, masked prices included, so equal prices must also be stored as equal
    // words in both tables.
    EXPECT_EQ(std::memcmp(PartCatalog[FrontWheels], PartCatalog[RearWheels], sizeof PartCatalog[0]), 0);
    // Level 0 is the stock part and costs nothing. The loop relies on the slots from EngineUpgrade
    // to BodyStiffness having consecutive numbers.
    for (int slot = EngineUpgrade; slot <= BodyStiffness; ++slot)
        EXPECT_EQ(GetMaskedInt2(&PartCatalog[slot][0].Price), 0u) << "stock row of slot " << slot;
    // The screens index the tables as table × 50 + row.
    EXPECT_EQ(&PartCatalog[0][0] + Tires * kPartTableRows + 3, &PartCatalog[Tires][3]);
}

TEST_F(CarCatalogueTest, RowLookupNeverLeavesTheTables)
{
    // Counts the rows in use, not the 50 a table has room for: front wheels use levels 0 to 39. A
    // slot without a table counts 0.
    EXPECT_EQ(PartTableRowCount(FrontWheels), 40);
    EXPECT_EQ(PartTableRowCount(BodyStiffness), 5);
    EXPECT_EQ(PartTableRowCount(14), 0);
    EXPECT_EQ(PartTableRowCount(99), 0);
    // Each pair breaks one bound: a slot without a table, a slot below 0, the first level past 49
    // and a level below 0.
    for (const auto& [slot, level] : {std::pair{14, 0}, {-1, 0}, {Engine, 50}, {Engine, -1}}) {
        const PartRow& row = PartRowAt(slot, level);
        EXPECT_EQ(row.Factor1, 0.0f);
        EXPECT_EQ(GetMaskedInt2(&row.Price), 0u);
    }
    // The addresses are compared, so a valid lookup has to return the table's own row and not a
    // copy.
    EXPECT_EQ(&PartRowAt(Engine, 3), &PartCatalog[Engine][3]);
}

TEST_F(CarCatalogueTest, EngineSpecsGiveEachEnginesSpeeds)
{
    // These are rpm / 6: 1161.5 stands for 6969 rpm.
    const float maxSpeeds[kEngineCount] = {1082.6666f, 1329.8334f, 1161.5f, 1086.0f, 1289.6666f,
                                           1289.6666f, 831.1667f, 1162.0f, 1162.0f, 1243.3334f};
    for (int engine = 0; engine < kEngineCount; ++engine) {
        EXPECT_FLOAT_EQ(EngineSpecs[engine].MaxEngineSpeed, maxSpeeds[engine]) << engine;
        EXPECT_NEAR(EngineSpecs[engine].IdleSpeed, EngineSpecs[engine].FirstSampleRpm / 6.0f, 1e-3f) << engine;
    }
    EXPECT_EQ(EngineSpecs[9].SampleCount, 34);
}
