// The 20 car models the stores sell and the price tables of every part slot. Fixed game data,
// filled once at start-up and never saved: car records refer to it by model index and level.
#pragma once
#include <cstdint>

#include "foundation/masked_int.h"

constexpr int kCarModelCount = 20;
constexpr int kPartSlotCount = 15;    // level numbers kept per car record
constexpr int kPartTableCount = 14;   // slots 0..13 have a table (2 and 3 stay all zero)
constexpr int kPartTableRows = 50;
constexpr int kEngineCount = 10;

struct CarModel {
    char Name[16];            // names repeat across models: the index is the identity
    int32_t Year;
    int32_t WheelbaseMm;
    MaskedInt Price;          // dollars; a garage sale pays a quarter
    int32_t ExhaustLayout;    // 0 and 1 one outlet, 2 two mirrored outlets
    int32_t DefaultEngine;    // engine row (and exhaust row) of a new car
    float BaseWeight;         // ×10 is the body's base mass in kg; ÷100 scales engine power
    float CentreOfMassLift;   // centre of mass sits 0.5 + this above the body origin
};

struct PartRow {
    MaskedInt Price;   // dollars, read unsigned
    float Factor1;
    float Factor2;
};
static_assert(sizeof(PartRow) == 12);

enum PartSlot {
    FrontWheels = 0,
    RearWheels = 1,
    Tires = 4,
    Engine = 5,
    EngineUpgrade = 6,
    SuspensionUpgrade = 7,
    SteeringUpgrade = 8,
    WeightReduction = 9,
    ClutchTransmission = 10,
    BodyStiffness = 11,
    ExhaustSystem = 12,
    TurboKit = 13,
};

// The constants an engine row brings into a car record. Engine speeds are rpm ÷ 6.
struct EngineSpec {
    int32_t SampleCount;      // engine-sound recordings
    int32_t FirstSampleRpm;   // rpm of the lowest recording
    float IdleSpeed;
    float MaxEngineSpeed;
};

extern CarModel CarCatalogue[kCarModelCount];
extern PartRow PartCatalog[kPartTableCount][kPartTableRows];
extern const EngineSpec EngineSpecs[kEngineCount];

// The cars of the stores, one new car of every model, made with the career tables.
struct CarRecord;
extern CarRecord StoreCars[kCarModelCount];
extern int32_t CarModelCount;

void InitCarCatalogue();

// Rows a slot's table really has (40 wheels, 8 tires, ...); 0 for the slots without a table.
int PartTableRowCount(int slot);

// A slot's row, or an all-zero row for a slot or level outside the stored tables.
const PartRow& PartRowAt(int slot, int level);

// ---- The garage's prices and the purchase rule ----

constexpr int32_t kFirstGarageSlots = 2;       // usable slots of a new career
constexpr uint32_t kParkingPlaceStep = 25000;  // each further place costs this much more

// The next parking place of a garage with usableSlots places (2..40); 0 once all 40 are usable.
uint32_t ParkingPlacePrice(int32_t usableSlots);
// The last position of the garage strip: every usable slot plus the place for sale, at most 39.
int32_t GarageStripLast(int32_t usableSlots);
// A quarter of the model's catalogue price, truncated; 0 for a premium or an empty car.
uint32_t CarSalePrice(const CarRecord& record);
// A catalogue model's price, 0 outside 0..19.
uint32_t CarModelPrice(int32_t model);

// What a purchase key does with a price: a price of 0 does nothing, money below it refuses.
enum class PurchaseCheck { Nothing, NotEnoughMoney, Confirm };
PurchaseCheck CheckPurchase(uint32_t price, uint32_t money);
