// The career's content files: the shipped settings, the premium store's cars and the ten cars
// of opc.inf, written with the game's own writers.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/car_record_files.h"
#include "career/settings_file.h"
#include "tools/content_builder.h"

namespace {

// Raises a slot to a level and marks that level and every lower one, 0 included, as owned. Level
// 3, for example, marks 0, 1, 2 and 3.
void FitLevel(CarRecord& car, int slot, int level)
{
    SetMaskedInt(&car.PartLevels[slot], level);
    for (int owned = 0; owned <= level; ++owned)
        MarkPartOwned(car, slot, owned);
}

void FitEngine(CarRecord& car, int engineRow)
{
    FitLevel(car, Engine, engineRow);
    // SpeedScale is computed last because it divides by the MaxEngineSpeed these steps leave
    // behind. A maximum of 1162 gives 200, and half of that, 581, gives 400.
    ApplyEngineSpecs(car, engineRow);
    RederiveEngineValues(car);
    car.SpeedScale = 1162.0f / car.MaxEngineSpeed * 200.0f;
}

// The body paint of another model's new car, so colour and colour-wheel settings agree.
void PaintLike(CarRecord& car, int otherModel)
{
    CarRecord other;
    SetupNewCar(otherModel, other);
    std::copy_n(other.ZoneColor[ZoneBody], 3, car.ZoneColor[ZoneBody]);
    std::copy_n(other.ZoneColorWheel[ZoneBody], 3, car.ZoneColorWheel[ZoneBody]);
    car.ZoneMaterial[ZoneBody] = other.ZoneMaterial[ZoneBody];
}

// Premium car i: every model in turn, each round better equipped than the one before.
CarRecord PremiumCar(int i)
{
    const int model = i % kCarModelCount;
    const int tier = i / kCarModelCount;   // 0..3
    const int odd = i % 2;
    CarRecord car;
    SetupNewCar(model, car);
    // Each round moves the paint donor on by one model: model 0 borrows from model 3 in tier 0 and
    // from model 4 in tier 1, before wrapping.
    PaintLike(car, (model * 7 + 3 + tier) % kCarModelCount);
    const int wheelRow = (i * 13 + 5) % PartTableRowCount(FrontWheels);
    FitLevel(car, FrontWheels, wheelRow);
    FitLevel(car, RearWheels, wheelRow);
    // Tier 0 keeps the engine SetupNewCar chose. Later tiers step three rows per tier from the
    // model's default and wrap at kEngineCount, so the row number can also fall.
    if (tier > 0)
        FitEngine(car, (CarCatalogue[model].DefaultEngine + 3 * tier) % kEngineCount);
    FitLevel(car, ExhaustSystem, (i * 3) % PartTableRowCount(ExhaustSystem));
    FitLevel(car, TurboKit, tier % PartTableRowCount(TurboKit));
    // The best case just reaches the cap: tier 3 with an odd i gives 2 * 3 + 1 = 7.
    FitLevel(car, Tires, std::min(7, 2 * tier + odd));
    FitLevel(car, EngineUpgrade, std::min(5, tier + 1 + (i % 3 == 0 ? 1 : 0)));
    FitLevel(car, SuspensionUpgrade, std::min(3, tier + odd));
    FitLevel(car, SteeringUpgrade, std::min(3, tier));
    // Integer division makes the tier's share 0, 1, 1, 2 for tiers 0 to 3, before the extra level
    // for odd cars.
    FitLevel(car, WeightReduction, std::min(3, (tier + 1) / 2 + odd));
    FitLevel(car, ClutchTransmission, std::min(3, tier));
    FitLevel(car, BodyStiffness, std::min(4, tier + odd));
    return car;
}

bool WriteCars(const std::string& path, const std::vector<CarRecord>& cars)
{
    if (WriteCarRecordFile(path, cars.data(), static_cast<int>(cars.size())))
        return true;
    std::fprintf(stderr, "build_content: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

bool BuildCareerContent(const std::string& baseDir)
{
    // Must come before the cars are built, since PremiumCar reads default engines from
    // CarCatalogue.
    InitCarCatalogue();
    ApplyDefaultSettings();
    if (!WriteSettingsFile(baseDir + "/menu24.inf")) {
        std::fprintf(stderr, "build_content: cannot write %s/menu24.inf\n", baseDir.c_str());
        return false;
    }
    std::vector<CarRecord> premium(PcCarCount);
    for (int i = 0; i < PcCarCount; ++i)
        premium[i] = PremiumCar(i);
    std::vector<CarRecord> others(kOpcCarCount);
    for (int i = 0; i < kOpcCarCount; ++i)
        SetupNewCar(i, others[i]);
    // A failed pc.inf skips opc.inf, and files already written stay on disk.
    return WriteCars(baseDir + "/pc.inf", premium) && WriteCars(baseDir + "/opc.inf", others);
}
