/*
 * Settles what a menu box confirmed against the profile and ActiveCar. A purchase checks and takes
 * the money first, then uses the asking screen to choose what is committed, and saves the profile
 * last; a sale empties the slot, adds the price and saves. Committing and reverting copy between
 * ActiveCar and the current garage slot in memory, and neither of them saves by itself.
 */
#include "career/purchases.h"

#include <algorithm>

#include "career/car_catalogue.h"
#include "career/money.h"
#include "career/profile_file.h"
#include "screens/screen_state.h"

namespace {

// CurrentCar is clamped, so a value of -1 gives slot 0 and the reference stays inside GarageCars.
CarRecord& CurrentGarageCar()
{
    return PlayerProfile.GarageCars[std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1)];
}

// The engine row's top speed, or otherwise for a row outside the table.
float EngineBaseOf(const CarRecord& record, float otherwise)
{
    const int32_t engine = GetMaskedInt(&record.PartLevels[Engine]);
    return engine >= 0 && engine < kEngineCount ? EngineSpecs[engine].MaxEngineSpeed : otherwise;
}

// A swapped engine keeps the car's wheel speed per engine turn in proportion.
void RecomputeSwappedEngine(CarRecord& record)
{
    const float before = record.MaxEngineSpeed;
    record.MaxEngineSpeed = EngineBaseOf(record, before);
    // An engine going from 6000 to 9000 makes FinalDrive half as large again. A record without a
    // speed keeps its FinalDrive, as there is no ratio to take.
    if (before != 0.0f)
        record.FinalDrive *= record.MaxEngineSpeed / before;
    DeriveEngineTorque(record);
}

bool IsUpgradeScreen(int32_t screen)
{
    return screen >= ScreenEngineUpgrades && screen <= ScreenBodyStiffness;
}

void KeepWhatIsBought(const PurchaseOrder& order)
{
    const int32_t back = order.AskingScreen;
    if (IsUpgradeScreen(back)) {
        MarkPartOwned(ActiveCar, order.PartSlot, order.PartLevel);
        CommitActiveCar();
    } else if (back == ScreenGarage) {
        PlayerProfile.LastGarageSlot += 1;
    } else if (back == ScreenStockCarStore) {
        CommitActiveCar();
    } else if (IsModificationScreen(back)) {
        CommitActiveCar();
        if (back == ScreenEngineSwap) {
            RecomputeSwappedEngine(ActiveCar);
            // The first commit copied the car before its speed and gearing were recomputed, so the
            // slot needs this second copy.
            CommitActiveCar();
        }
    }
}

} // namespace

bool IsModificationScreen(int32_t screen)
{
    return screen >= ScreenPaint && screen <= ScreenRearWheels;
}

bool BuyWithDollars(const PurchaseOrder& order)
{
    const uint32_t money = GetMaskedInt2(&PlayerProfile.Money);
    // Tested before the subtraction, because the unsigned difference would wrap to a huge sum.
    if (order.Price == 0 || order.Price > money)
        return false;
    SetMaskedInt2(&PlayerProfile.Money, static_cast<int32_t>(money - order.Price));
    KeepWhatIsBought(order);
    SaveProfile();
    return true;
}

void SellGarageCar(int32_t slot, uint32_t price)
{
    SetMaskedInt(&PlayerProfile.GarageCars[std::clamp(slot, 0, kGarageSlots - 1)].ModelId, -1);
    SetMaskedInt(&ActiveCar.ModelId, -1);
    AddMoney(&PlayerProfile.Money, price);
    SaveProfile();
}

void CommitActiveCar()
{
    CopyCarRecord(CurrentGarageCar(), ActiveCar);
}

void RevertActiveCar()
{
    CopyCarRecord(ActiveCar, CurrentGarageCar());
}

void ResetTuning(CarRecord& record)
{
    record.MaxEngineSpeed = EngineBaseOf(record, record.MaxEngineSpeed);
    ApplyDefaultGearing(record);
    DeriveEngineTorque(record);
    ApplyDefaultTuning(record);
}
