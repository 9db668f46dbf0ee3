/*
 * Rates a car by looking up its fitted part levels in the catalogue rows. Mass starts from the
 * body, removes the stock parts and adds the fitted ones; power scales the engine and its upgrade
 * by the base weight. Both need InitCarCatalogue to have filled the part tables.
 */
#include "career/car_ratings.h"

namespace {

int Level(const CarRecord& record, int slot)
{
    return GetMaskedInt(&record.PartLevels[slot]);
}

float Factor1(int slot, int level)
{
    return PartRowAt(slot, level).Factor1;
}

float Factor2(int slot, int level)
{
    return PartRowAt(slot, level).Factor2;
}

// The share of the body an upgrade row weighs: ((factor × share) × W) × 10.
float UpgradeMass(int slot, int level, float share, float weight)
{
    return ((Factor2(slot, level) * share) * weight) * 10.0f;
}

struct MassShare {
    int Slot;
    float Share;
};

// Both loops in ComputeCarMass walk this table, so a part left at level 0 adds back what was
// removed.
const MassShare kMassShares[] = {
    {SuspensionUpgrade, 0.075f}, {SteeringUpgrade, 0.06f}, {ClutchTransmission, 0.05f}, {BodyStiffness, 0.04f},
};

}  // namespace

float ComputeCarMass(const CarRecord& record)
{
    const float weight = record.BaseWeight;
    // Take the stock engine, upgrades and wheels out of the body first...
    float a = weight * 10.0f;
    a = a - Factor2(Engine, 0);
    a = a - Factor2(EngineUpgrade, 0) * Factor2(Engine, 0);
    for (const MassShare& share : kMassShares)
        a = a - UpgradeMass(share.Slot, 0, share.Share, weight);
    // Scales the body before the stock wheels come off, so wheel mass is subtracted unscaled.
    a = a * Factor1(WeightReduction, Level(record, WeightReduction));
    a = a - 2.0f * Factor1(FrontWheels, 0);
    a = a - 2.0f * Factor1(RearWheels, 0);
    // ...then add what is fitted.
    const int engine = Level(record, Engine);
    a = a + Factor2(Engine, engine);
    a = a + Factor2(EngineUpgrade, Level(record, EngineUpgrade)) * Factor2(Engine, engine);
    for (const MassShare& share : kMassShares)
        a = a + UpgradeMass(share.Slot, Level(record, share.Slot), share.Share, weight);
    a = a + 2.0f * Factor1(FrontWheels, Level(record, FrontWheels));
    a = a + 2.0f * Factor1(RearWheels, Level(record, RearWheels));
    // With every part at level 0 the steps cancel, up to rounding: a base weight of 130 gives 0.82
    // × 1300 = 1066 kg.
    return 0.82f * a;
}

float ComputeCarPower(const CarRecord& record)
{
    const float weight = record.BaseWeight;
    const float engine = weight * 0.01f * Factor1(Engine, Level(record, Engine));
    // The stock factor of 1 adds nothing. Base weight 130 with engine row 1 gives 1.3 × 210 = 273
    // HP, and upgrade row 1 adds 1.3 × 0.1 × 400 = 52.
    const float upgrade = weight * 0.01f * (Factor1(EngineUpgrade, Level(record, EngineUpgrade)) - 1.0f) * 400.0f;
    return engine + upgrade;
}
