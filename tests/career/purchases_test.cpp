// What the boxes' YES buys and sells: the dollars, the garage and the file on disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "career/car_record.h"
#include "career/profile_file.h"
#include "career/purchases.h"
#include "screens/screen_state.h"
#include "tests/career/career_test_support.h"

namespace {

class PurchasesTest : public CareerTest {
protected:
    void SetUp() override
    {
        CareerTest::SetUp();
        ResetProfile();
    }

    static uint32_t Money() { return GetMaskedInt2(&PlayerProfile.Money); }
    // Amounts above 2147483647 pass through the signed parameter as negative numbers and read back
    // unchanged as unsigned: 4294967000 travels as -296.
    static void SetMoney(uint32_t money) { SetMaskedInt2(&PlayerProfile.Money, static_cast<int32_t>(money)); }
    static const CarRecord& CurrentGarageCar() { return PlayerProfile.GarageCars[PlayerProfile.CurrentCar]; }

    // The money the saved file holds, read back through the career's own loader.
    static uint32_t SavedMoney()
    {
        // Sets the money to 1 before loading, so the answer cannot be the amount still in memory.
        // Loading also replaces the rest of the profile and the active car, and only the money is
        // put back, so callers use this after their other checks.
        const uint32_t kept = Money();
        SetMoney(1);
        LoadProfile();
        const uint32_t saved = Money();
        SetMoney(kept);
        return saved;
    }
};

TEST_F(PurchasesTest, APurchaseWithinTheDollarsTakesThemAndKeepsWhatIsBought)
{
    constexpr int kUpgradeScreen = ScreenSuspensionUpgrades;
    constexpr int kCarStore = ScreenStockCarStore;
    struct Case {
        const char* Name;
        int32_t Screen;
        uint32_t Price, Money;
        bool Bought;
    };
    // The edges are an exact match, 100 for 100, which leaves 0, and one dollar too few, which
    // must change nothing. A price of 0 is refused as well.
    const Case cases[] = {
        {"parking place", ScreenGarage, 100, 100, true},
        {"upgrade", kUpgradeScreen, 2500, 9000, true},
        {"car", kCarStore, 30000, 30001, true},
        {"short by a dollar", ScreenGarage, 101, 100, false},
        {"a car beyond the dollars", kCarStore, 30000, 29999, false},
        {"no price", ScreenGarage, 0, 100, false},
    };
    for (const Case& c : cases) {
        ResetProfile();
        SetMoney(c.Money);
        // The garage still holds model 0, so finding model 5 there later shows that the purchase
        // stored the active car.
        SetupNewCar(5, ActiveCar);
        const int32_t slots = PlayerProfile.LastGarageSlot;
        // With the file removed, its presence afterwards tells whether this case saved.
        std::filesystem::remove(ProfilePath());

        EXPECT_EQ(BuyWithDollars({c.Screen, c.Price, 2, 3}), c.Bought) << c.Name;

        EXPECT_EQ(Money(), c.Bought ? c.Money - c.Price : c.Money) << c.Name;
        const bool place = c.Bought && c.Screen == ScreenGarage;
        const bool upgrade = c.Bought && c.Screen == kUpgradeScreen;
        const bool car = c.Bought && c.Screen == kCarStore;
        EXPECT_EQ(PlayerProfile.LastGarageSlot - slots, place ? 1 : 0) << c.Name;
        EXPECT_EQ(IsPartOwned(CurrentGarageCar(), 2, 3), upgrade) << c.Name;
        // Buying an upgrade or a car stores the active car in the garage; buying a parking place
        // leaves the garage's car as it was.
        EXPECT_EQ(GetMaskedInt(&CurrentGarageCar().ModelId) == 5, upgrade || car) << c.Name;
        if (c.Bought)
            EXPECT_EQ(SavedMoney(), c.Money - c.Price) << c.Name;
        else
            EXPECT_FALSE(std::filesystem::exists(ProfilePath())) << c.Name << ": nothing saved";
    }
}

TEST_F(PurchasesTest, ASaleEmptiesTheSlotAndAddsThePriceSaturating)
{
    struct Case {
        int32_t Slot, EmptiedSlot;
        uint32_t Money, Price, WantMoney;
    };
    // In the last row the sum would be 4294977000; it stops at 4294967295, where 32-bit wrapping
    // would leave just 9704.
    const Case cases[] = {
        {0, 0, 1000, 250, 1250},
        {99, 39, 1000, 250, 1250},   // a slot past the garage sells its last car
        {0, 0, 4294967000u, 10000, 4294967295u},
    };
    for (const Case& c : cases) {
        ResetProfile();
        SetupNewCar(3, PlayerProfile.GarageCars[c.EmptiedSlot]);
        SetMoney(c.Money);
        SellGarageCar(c.Slot, c.Price);
        EXPECT_EQ(Money(), c.WantMoney) << c.Slot;
        EXPECT_TRUE(IsEmptyCarSlot(PlayerProfile.GarageCars[c.EmptiedSlot])) << c.Slot;
        // The active car is emptied also when slot 39 is sold, although a new career has slot 0
        // selected.
        EXPECT_TRUE(IsEmptyCarSlot(ActiveCar)) << c.Slot;
        EXPECT_EQ(SavedMoney(), c.WantMoney) << c.Slot;
    }
}

TEST_F(PurchasesTest, RevertingDropsWhatWasNotBought)
{
    SetupNewCar(4, ActiveCar);
    // Puts model 4 in the garage. The flag set next exists only on the active car, so reverting
    // loses it but keeps the model.
    CommitActiveCar();
    MarkPartOwned(ActiveCar, 1, 1);
    RevertActiveCar();
    EXPECT_FALSE(IsPartOwned(ActiveCar, 1, 1));
    EXPECT_EQ(GetMaskedInt(&ActiveCar.ModelId), 4);
}

} // namespace
