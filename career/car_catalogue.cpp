/*
 * Expands compact constant rows into the masked catalogue arrays and answers price and row queries
 * from them. InitCarCatalogue must run first: it fills the models, then the part tables, and last
 * builds one store car per model with SetupNewCar, which reads the filled models. The part, model
 * and parking lookups check their index and answer zero outside the range, so callers can pass an
 * empty car's model or an unused slot. Sale prices and car ratings build on those lookups.
 */
#include "career/car_catalogue.h"

#include "career/car_record.h"

#include <algorithm>
#include <cstring>

CarModel CarCatalogue[kCarModelCount];
CarRecord StoreCars[kCarModelCount];
// Bounds the store-car loop in InitCarCatalogue, which indexes both CarCatalogue and StoreCars, so
// it must not exceed kCarModelCount.
int32_t CarModelCount = kCarModelCount;
// Each table has the same fixed number of rows; the rows past a slot's real count hold price 0 and
// zero factors.
PartRow PartCatalog[kPartTableCount][kPartTableRows];

// Indexed by the same engine row as kEngines, so the two tables must keep one order. The idle
// speed is the lowest recording's rpm ÷ 6: row 0 has 977 ÷ 6 = 162.83.
const EngineSpec EngineSpecs[kEngineCount] = {
    {29, 977, 162.83333f, 1082.6666f},  {29, 1200, 200.0f, 1329.8334f},
    {27, 1200, 200.0f, 1161.5f},        {27, 1122, 187.0f, 1086.0f},
    {32, 950, 158.33333f, 1289.6666f},  {32, 950, 158.33333f, 1289.6666f},
    {29, 750, 125.0f, 831.1667f},       {33, 800, 133.33333f, 1162.0f},
    {33, 800, 133.33333f, 1162.0f},     {34, 800, 133.33333f, 1243.3334f},
};

namespace {

struct ModelRow {
    const char* Name;
    int32_t Year, WheelbaseMm, Price, ExhaustLayout, DefaultEngine;
    float BaseWeight, CentreOfMassLift;
};

// The position is the model index stored in car records and also selects the row of kNewCarPaint,
// so rows must not be reordered. DefaultEngine picks a row in both the engine and the exhaust
// table and has to exist in each.
const ModelRow kModels[kCarModelCount] = {
    {"NS15", 1999, 2525, 350000, 2, 1, 130, 0.1f},
    {"PRETENDER", 2016, 2946, 420000, 2, 6, 165, 0.17f},
    {"DRX-7", 1999, 2425, 375000, 1, 0, 128, 0.12f},
    {"V 2105", 1980, 2425, 280000, 1, 2, 110, 0.05f},
    {"4S COUPE", 2013, 2810, 245000, 2, 4, 138, 0.14f},
    {"GTR-34", 2002, 2665, 480000, 2, 3, 142, 0.04f},
    {"STRONGER", 2015, 2720, 325000, 2, 8, 158, 0.1f},
    {"3S COUPE", 1989, 2560, 305000, 2, 7, 112, 0.04f},
    {"MRK II", 1995, 2730, 370000, 1, 8, 146, 0.15f},
    {"GTR-35", 2014, 2780, 385000, 2, 8, 148, 0.16f},
    {"KGB-2424", 1970, 2800, 280000, 2, 6, 155, 0.15f},
    {"3S COUPE", 2010, 2760, 265000, 2, 8, 142, 0.14f},
    {"DRX-7", 1986, 2430, 310000, 0, 2, 125, 0.05f},
    {"STRONGER", 1969, 2743, 365000, 2, 7, 149, 0.1f},
    {"V 2101", 1970, 2425, 450000, 2, 0, 114, 0.03f},
    {"DRX-8", 2008, 2700, 300000, 2, 0, 136, 0.12f},
    {"AE-86S", 1986, 2400, 340000, 0, 0, 115, 0.0f},
    {"NS14", 1995, 2525, 350000, 2, 1, 126, 0.1f},
    {"AE-86S", 2013, 2570, 420000, 0, 1, 123, 0.15f},
    {"NS13", 1988, 2475, 470000, 0, 3, 122, 0.1f},
};

struct PriceRow {
    int32_t Price;
    float Factor1, Factor2;
};

// The 40 wheel rows: a rim in two tire styles each; Factor1 is one wheel's mass.
const PriceRow kWheels[40] = {
    {15000, 20.5f, 0}, {15000, 17.5f, 0}, {15000, 22.5f, 0}, {15000, 19, 0},
    {20000, 17.5f, 0}, {20000, 20.5f, 0}, {30500, 22.5f, 0}, {32500, 19, 0},
    {25000, 20.5f, 0}, {25000, 17.5f, 0}, {25500, 19, 0},    {27500, 22.5f, 0},
    {20000, 20.5f, 0}, {18500, 17.5f, 0}, {30000, 22.5f, 0}, {27500, 17.5f, 0},
    {35000, 17.5f, 0}, {37500, 20.5f, 0}, {20000, 22.5f, 0}, {25000, 19, 0},
    {30000, 20.5f, 0}, {35000, 17.5f, 0}, {20000, 19, 0},    {25000, 22.5f, 0},
    {27500, 17.5f, 0}, {35000, 20.5f, 0}, {30000, 17.5f, 0}, {34000, 20.5f, 0},
    {30000, 22.5f, 0}, {36000, 17.5f, 0}, {43000, 22.5f, 0}, {46000, 17.5f, 0},
    {52000, 20.5f, 0}, {58000, 19, 0},    {58000, 19, 0},    {64000, 22.5f, 0},
    {45000, 17.5f, 0}, {40000, 20.5f, 0}, {52000, 22.5f, 0}, {58000, 19, 0},
};

const PriceRow kTires[8] = {
    {10000, 1, 0},     {12000, 1.02f, 0}, {15000, 1.04f, 0}, {18000, 1.06f, 0},
    {20000, 1.09f, 0}, {25000, 1.11f, 0}, {32000, 1.14f, 0}, {36000, 1.16f, 0},
};

// Factor1 base power in HP at BaseWeight 100, Factor2 the engine's mass in kg.
const PriceRow kEngines[kEngineCount] = {
    {120000, 200, 200}, {130000, 210, 190}, {115000, 215, 215}, {140000, 210, 207},
    {125000, 225, 220}, {110000, 220, 230}, {150000, 230, 225}, {130000, 220, 232},
    {125000, 225, 227}, {140000, 230, 240},
};

// Row 0 is the stock state. Factor1 above 1 becomes extra power in ComputeCarPower, and Factor2 is
// the upgrade's mass as a multiple of the fitted engine's mass: row 1 on a 200 kg engine counts
// 1.05 × 200 = 210.
const PriceRow kEngineUpgrades[6] = {
    {0, 1, 1}, {15000, 1.1f, 1.05f}, {65000, 1.2f, 1.12f}, {100000, 1.3f, 1.08f},
    {150000, 1.4f, 1.18f}, {250000, 1.5f, 1.28f},
};
const PriceRow kSuspensionUpgrades[4] = {
    {0, 0, 1}, {45000, 0.333f, 0.93f}, {180000, 0.666f, 1.18f}, {230000, 1, 0.68f},
};
const PriceRow kSteeringUpgrades[4] = {
    {0, 0, 1}, {5000, 0.4f, 1.35f}, {40000, 0.75f, 1.15f}, {80000, 1, 0.8f},
};
// Factor1 scales the body that is left once ComputeCarMass has taken out the stock engine and
// upgrades; row 0 leaves it unchanged.
const PriceRow kWeightReductions[4] = {
    {0, 1, 0}, {10000, 0.965f, 0}, {35000, 0.92f, 0}, {75000, 0.9f, 0},
};
const PriceRow kClutchUpgrades[4] = {
    {0, 1, 1}, {20000, 0.96f, 0.9f}, {55000, 0.9f, 0.86f}, {95000, 0.84f, 0.8f},
};
const PriceRow kBodyStiffness[5] = {
    {0, 1, 1}, {10000, 1.02f, 1.15f}, {20000, 1.05f, 1.24f}, {75000, 1.08f, 1.38f},
    {135000, 1.11f, 1.52f},
};
const PriceRow kExhausts[10] = {
    {50000, 1, 1},        {45000, 1.02f, 1.15f}, {60000, 1.05f, 1.24f}, {75000, 1.08f, 1.38f},
    {55000, 1.11f, 1.52f}, {60000, 1.11f, 1.52f}, {45000, 1.11f, 1.52f}, {50000, 1.11f, 1.52f},
    {55000, 1.11f, 1.52f}, {70000, 1.11f, 1.52f},
};
const PriceRow kTurboKits[3] = {
    {35000, 1, 1}, {40000, 1.02f, 1.15f}, {45000, 1.05f, 1.24f},
};

struct SlotTable {
    const PriceRow* Rows;
    int Count;
};

// Indexed by PartSlot, so the order is fixed. Both axles share the wheel rows, and the fifteenth
// entry exists for PartTableRowCount, since PartCatalog stores one table fewer.
const SlotTable kSlotTables[kPartSlotCount] = {
    {kWheels, 40},         {kWheels, 40},          {nullptr, 0},
    {nullptr, 0},          {kTires, 8},            {kEngines, kEngineCount},
    {kEngineUpgrades, 6},  {kSuspensionUpgrades, 4}, {kSteeringUpgrades, 4},
    {kWeightReductions, 4}, {kClutchUpgrades, 4},   {kBodyStiffness, 5},
    {kExhausts, 10},       {kTurboKits, 3},        {nullptr, 0},
};

const PartRow kZeroRow = {{kIntegerMask}, 0.0f, 0.0f};   // price reads 0

void FillModel(CarModel* model, const ModelRow& row)
{
    std::memset(model->Name, 0, sizeof model->Name);
    // Copying at most 15 characters into the cleared 16-byte field keeps the last byte as the
    // terminator.
    std::strncpy(model->Name, row.Name, sizeof model->Name - 1);
    model->Year = row.Year;
    model->WheelbaseMm = row.WheelbaseMm;
    SetMaskedInt(&model->Price, row.Price);
    model->ExhaustLayout = row.ExhaustLayout;
    model->DefaultEngine = row.DefaultEngine;
    model->BaseWeight = row.BaseWeight;
    model->CentreOfMassLift = row.CentreOfMassLift;
}

void FillPartTable(PartRow* table, const SlotTable& source)
{
    for (int row = 0; row < kPartTableRows; ++row) {
        // For a slot without a table the count is 0, so the null row pointer is never read and the
        // table is filled with zeros.
        const bool present = row < source.Count;
        SetMaskedInt2(&table[row].Price, present ? source.Rows[row].Price : 0);
        table[row].Factor1 = present ? source.Rows[row].Factor1 : 0.0f;
        table[row].Factor2 = present ? source.Rows[row].Factor2 : 0.0f;
    }
}

}  // namespace

void InitCarCatalogue()
{
    for (int model = 0; model < kCarModelCount; ++model)
        FillModel(&CarCatalogue[model], kModels[model]);
    for (int table = 0; table < kPartTableCount; ++table)
        FillPartTable(PartCatalog[table], kSlotTables[table]);
    // Has to follow the model loop: SetupNewCar takes engine, exhaust layout and base weight from
    // CarCatalogue.
    for (int model = 0; model < CarModelCount; ++model)
        SetupNewCar(model, StoreCars[model]);
}

int PartTableRowCount(int slot)
{
    return slot >= 0 && slot < kPartSlotCount ? kSlotTables[slot].Count : 0;
}

const PartRow& PartRowAt(int slot, int level)
{
    // A level inside the stored 50 rows but past the slot's real count passes this check and gets
    // a zero-filled row, so use PartTableRowCount to tell whether a row exists. Either way the
    // reference points to static data and stays valid.
    if (slot < 0 || slot >= kPartTableCount || level < 0 || level >= kPartTableRows)
        return kZeroRow;
    return PartCatalog[slot][level];
}

uint32_t ParkingPlacePrice(int32_t usableSlots)
{
    if (usableSlots < kFirstGarageSlots || usableSlots >= 40)
        return 0;
    // With 2 usable places the third costs 1 × 25000, and with 39 the last costs 38 × 25000 =
    // 950000.
    return static_cast<uint32_t>(usableSlots - 1) * kParkingPlaceStep;
}

int32_t GarageStripLast(int32_t usableSlots)
{
    // Positions count from 0, so the index equal to usableSlots is the place for sale: 2 usable
    // places give 0 and 1 plus the offer at 2. With 39 or 40 usable the result stays 39, and a
    // negative count gives 0.
    return usableSlots > 38 ? 39 : std::max(usableSlots, 0);
}

uint32_t CarModelPrice(int32_t model)
{
    if (model < 0 || model >= kCarModelCount)
        return 0;
    return GetMaskedInt2(&CarCatalogue[model].Price);
}

uint32_t CarSalePrice(const CarRecord& record)
{
    if (GetMaskedInt(&record.CarKind) == 2)
        return 0;
    // An empty slot's model of −1 is priced 0 by CarModelPrice and so sells for 0. A model priced
    // 350000 sells for 87500.
    const float quarter = static_cast<float>(CarModelPrice(GetMaskedInt(&record.ModelId))) * 0.25f;
    return static_cast<uint32_t>(quarter);
}

PurchaseCheck CheckPurchase(uint32_t price, uint32_t money)
{
    // Tested before the money, so an item without a price gives Nothing even when the player has
    // no money. Money exactly equal to the price is enough.
    if (price == 0)
        return PurchaseCheck::Nothing;
    return money < price ? PurchaseCheck::NotEnoughMoney : PurchaseCheck::Confirm;
}
