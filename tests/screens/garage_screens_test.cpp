// The garage family without drawing: prices and the purchase rule, the garage and store keys,
// the hub's tiles, the pickers' and upgrades' notes and the tuning rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/clocks.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/car_record_files.h"
#include "career/money.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "screens/garage_stores.h"
#include "screens/modification.h"
#include "screens/navigation.h"
#include "screens/paint_vinyls.h"
#include "screens/part_pickers.h"
#include "screens/screen_driver.h"
#include "screens/tuning.h"
#include "screens/upgrades.h"
#include "tests/support/test_home.h"
#include "ui/message_box.h"

namespace {

// Drives the key handlers of the garage screens one frame at a time, with no window. A case puts
// the selection in place, runs the handler once so that it refreshes ListCount and ActiveCar, and
// then presses a key. ENTER may raise a box through MessageBoxRequest, which PressBox answers; a
// confirmed purchase then changes PlayerProfile. ActiveCar is the car on show, previews included,
// while PlayerProfile.GarageCars holds what is really owned, and many checks turn on that
// difference. All of this is global state, so SetUp resets it for each case.
class GarageScreens : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        InitCarCatalogue();
        ResetProfile();
        Language = 1;
        SoundVolume = 0.0f;
        std::fill(std::begin(Keys), std::end(Keys), 0);
        KeyLatch = 0;
        LoadStage.store(LoadMenuReady);
        ScreenFade.store(1.0f);
        MessageBoxRequest = 0;
        MessageBoxSlide = 0.0f;
        FrameTime = 1.0;
        SelectedRow = SelectedColumn = 0;
        Show(ScreenGarage);
    }
    // Equal ids mean a settled screen with no change under way, so a later difference in
    // TargetScreen shows that a handler asked to leave.
    static void Show(int32_t screen)
    {
        CurrentScreen.store(screen);
        TargetScreen.store(screen);
    }
    // The key is down for exactly one run of the handler. The latch is cleared by hand because no
    // frame runs with the key up, and the next press has to count as a new one.
    static void Press(uint8_t key, void (*run)())
    {
        Keys[key] = 1;
        run();
        Keys[key] = 0;
        KeyLatch = 0;
    }
    // The box is put fully in first, since no frames pass here in which it could slide. The key
    // goes to UpdateMessageBox and not to the screen's own handler.
    static void PressBox(uint8_t key)
    {
        MessageBoxSlide = 1.0f;
        Keys[key] = 1;
        UpdateMessageBox();
        Keys[key] = 0;
        KeyLatch = 0;
    }
    static void SetMoney(uint32_t dollars) { SetMaskedInt2(&PlayerProfile.Money, static_cast<int32_t>(dollars)); }
    static uint32_t Money() { return GetMaskedInt2(&PlayerProfile.Money); }
    // Row 0 is the strip of cards and row 1 the buttons below it. OnButton leaves ListPosition
    // alone, so a button acts on the card chosen before it.
    static void OnStrip(int position)
    {
        SetMaskedInt(&ListPosition, position);
        SelectedRow = SelectedColumn = 0;
    }
    static void OnButton(int column)
    {
        SelectedRow = 1;
        SelectedColumn = column;
    }
};

void RunGarage()
{
    RunGarageKeys();
}
// Press takes a function without arguments, so small wrappers like this one fix the screen that
// the shared handler works for.
void RunStockStore()
{
    RunCarStoreKeys(ScreenStockCarStore);
}
void RunPremiumStore()
{
    RunCarStoreKeys(ScreenPremiumCarStore);
}

TEST_F(GarageScreens, PricesAndThePurchaseRule)
{
    struct Slots {
        int32_t Usable;
        uint32_t Parking;
        int32_t StripLast;
    };
    // A further parking place costs 25,000 for each usable slot beyond the first: 39 slots give 38
    // x 25,000 = 950,000. The strip's last index equals the number of slots, because the parking
    // card follows the cars. At 40 slots there is nothing left to buy, so the price is 0 and the
    // strip ends on car 39.
    for (const Slots& c : {Slots{2, 25000, 2}, Slots{3, 50000, 3}, Slots{39, 950000, 39}, Slots{40, 0, 39}}) {
        EXPECT_EQ(ParkingPlacePrice(c.Usable), c.Parking) << c.Usable;
        EXPECT_EQ(GarageStripLast(c.Usable), c.StripLast) << c.Usable;
    }
    struct Buy {
        uint32_t Price, Money;
        PurchaseCheck Want;
    };
    // Exactly the price is enough and one dollar less is not; a price of 0 gives Nothing whatever
    // the money. The last two rows use amounts above 2,147,483,647, which a signed type would read
    // as negative.
    for (const Buy& c : {Buy{0, 5, PurchaseCheck::Nothing}, Buy{100, 100, PurchaseCheck::Confirm},
                         Buy{100, 99, PurchaseCheck::NotEnoughMoney},
                         Buy{0x90000000u, 0x80000000u, PurchaseCheck::NotEnoughMoney},   // unsigned, not negative
                         Buy{0x80000000u, 0x90000000u, PurchaseCheck::Confirm}})
        EXPECT_EQ(CheckPurchase(c.Price, c.Money), c.Want) << c.Price << " " << c.Money;
    CarRecord car;
    SetupNewCar(0, car);
    // A quarter of the 350,000 that this car costs in the stock store. A car of kind 2 sells for
    // nothing.
    EXPECT_EQ(CarSalePrice(car), 87500u);
    SetMaskedInt(&car.CarKind, 2);
    EXPECT_EQ(CarSalePrice(car), 0u);
    // The sum would pass the limit by 99,995, so it stops at the limit.
    EXPECT_EQ(SaturatingMoneyAdd(kMoneyLimit - 5, 100000u), kMoneyLimit);
}

TEST_F(GarageScreens, GarageBoxesForEmptySlotsTheOnlyCarAndOccupiedSlots)
{
    RunGarage();
    // ListCount holds the index of the last card, not the number of cards: three cards stand at
    // positions 0 to 2.
    EXPECT_EQ(GetMaskedInt(&ListCount), 2);   // slots 0, 1 and the parking place
    OnStrip(1);
    Press(kKeyEnter, RunGarage);
    EXPECT_EQ(MessageBoxRequest, 19);
    MessageBoxRequest = 0;
    OnStrip(0);
    RunGarage();   // the strip's slot becomes the current car
    OnButton(2);
    Press(kKeyEnter, RunGarage);
    EXPECT_EQ(MessageBoxRequest, 15);
    MessageBoxRequest = 0;
    OnButton(1);
    Press(kKeyEnter, RunGarage);
    EXPECT_EQ(MessageBoxRequest, 16);
    // The slot is occupied, so the store does not open at once. It waits in ReturnScreen while the
    // box asks, and CONTINUE goes there; RIGHT then ENTER picks CANCEL and stays in the garage.
    EXPECT_EQ(ReturnScreen, ScreenStockCarStore);
    PressBox(kKeyRight);
    PressBox(kKeyEnter);   // CANCEL
    EXPECT_EQ(TargetScreen.load(), ScreenGarage);
    OnButton(1);
    Press(kKeyEnter, RunGarage);
    PressBox(kKeyEnter);   // CONTINUE
    EXPECT_EQ(TargetScreen.load(), ScreenStockCarStore);
}

TEST_F(GarageScreens, ParkingPlaceIsBoughtSavedAndAFullGarageSurvivesLoading)
{
    SetMoney(25000);
    SetMaskedInt(&ListPosition, 2);
    RunGarage();
    OnButton(0);
    Press(kKeyEnter, RunGarage);
    ASSERT_EQ(MessageBoxRequest, 22);
    PressBox(kKeyEnter);
    // In spite of its name the field counts the usable slots: it was 2 with slots 0 and 1, and one
    // purchase makes it 3. The price of the next place rises with it.
    EXPECT_EQ(PlayerProfile.LastGarageSlot, 3);
    EXPECT_EQ(Money(), 0u);
    OnButton(0);
    SetMaskedInt(&ListPosition, 3);
    Press(kKeyEnter, RunGarage);
    EXPECT_EQ(MessageBoxRequest, 4);   // 50,000 needed
    MessageBoxRequest = 0;

    // A full garage stores 40, one more than its last index 39, so loading has to accept that
    // value. A car in slot 39 shows that the last slot survives the round trip as well.
    PlayerProfile.LastGarageSlot = kGarageSlots;
    SetupNewCar(5, PlayerProfile.GarageCars[39]);
    ASSERT_TRUE(SaveProfile());
    LoadProfile();
    EXPECT_EQ(PlayerProfile.LastGarageSlot, kGarageSlots);
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.GarageCars[39].ModelId), 5);
    Show(ScreenGarage);
    RunGarage();
    EXPECT_EQ(GetMaskedInt(&ListCount), 39);   // no parking card
    // The starting car in slot 0 and the one just put in slot 39; the empty slots between them do
    // not count.
    EXPECT_EQ(CountGarageCars(), 2);
}

TEST_F(GarageScreens, StockStoreSellsForTheWholePriceAndEscapeShowsTheGarageCarAgain)
{
    PlayerProfile.CurrentCar = 1;
    Show(ScreenStockCarStore);
    SetMaskedInt(&ListPosition, 0);
    // One dollar short of the price, so ENTER gives box 4; with the exact sum it gives the
    // purchase box 22 instead.
    SetMoney(349999);
    RunStockStore();
    EXPECT_EQ(GetMaskedInt(&ActiveCar.ModelId), 0);   // the highlighted store car is shown
    Press(kKeyEnter, RunStockStore);
    EXPECT_EQ(MessageBoxRequest, 4);
    MessageBoxRequest = 0;
    SetMoney(350000);
    Press(kKeyEnter, RunStockStore);
    ASSERT_EQ(MessageBoxRequest, 22);
    PressBox(kKeyEnter);
    EXPECT_EQ(Money(), 0u);
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.GarageCars[1].ModelId), 0);
    EXPECT_EQ(TargetScreen.load(), ScreenGarage);
    // The garage opens on slot 1, the current slot, where the bought car was put.
    EXPECT_EQ(EntryScroll, 1);

    Show(ScreenStockCarStore);
    PlayerProfile.CurrentCar = 0;
    SetMaskedInt(&ListPosition, 7);
    RunStockStore();
    EXPECT_EQ(GetMaskedInt(&ActiveCar.ModelId), 7);
    Press(kKeyEscape, RunStockStore);
    // Browsing had put model 7 into ActiveCar. ESCAPE loads the current garage car back, here slot
    // 0 with model 0, so the preview does not follow the player out of the store.
    EXPECT_EQ(GetMaskedInt(&ActiveCar.ModelId), 0);
    EXPECT_EQ(TargetScreen.load(), ScreenGarage);
}

TEST_F(GarageScreens, PremiumCarIsTakenFreeAndSellsForNothing)
{
    SetupNewCar(3, PcCars[0]);
    SetMaskedInt(&PcCars[0].CarKind, 2);
    SetMaskedInt(&PcCars[1].ModelId, -1);   // a damaged record: no card, no ENTER
    PlayerProfile.CurrentCar = 1;
    Show(ScreenPremiumCarStore);
    SetMaskedInt(&ListPosition, 1);
    EXPECT_EQ(StoreCarAt(ScreenPremiumCarStore, 1), nullptr);
    Press(kKeyEnter, RunPremiumStore);
    EXPECT_TRUE(IsEmptyCarSlot(PlayerProfile.GarageCars[1]));
    SetMaskedInt(&ListPosition, 0);
    SetMoney(10);
    RunPremiumStore();
    // No box is answered here: ENTER alone moves the car into the current slot and the money stays
    // at 10. The record keeps its kind 2, which makes the sale price 0.
    Press(kKeyEnter, RunPremiumStore);
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.GarageCars[1].ModelId), 3);
    EXPECT_EQ(Money(), 10u);
    EXPECT_EQ(CarSalePrice(PlayerProfile.GarageCars[1]), 0u);
    EXPECT_EQ(TargetScreen.load(), ScreenGarage);
}

TEST_F(GarageScreens, HubScansAndEveryScreenComesBackToItsTile)
{
    Show(ScreenModification);
    struct Move {
        int Row, Column;
        uint8_t Key;
        int WantRow, WantColumn;
    };
    // The rows are not equally wide, so a sideways move may land in another row: RIGHT from row 5
    // goes to row 3, column 1. At the outer edges of row 0 the selection stays where it is.
    const Move moves[] = {
        {5, 0, kKeyRight, 3, 1}, {3, 2, kKeyLeft, 3, 1}, {3, 1, kKeyDown, 4, 0},
        {4, 0, kKeyUp, 3, 0},    {0, 0, kKeyLeft, 0, 0}, {0, 2, kKeyRight, 0, 2},
    };
    for (const Move& m : moves) {
        SelectedRow = m.Row;
        SelectedColumn = m.Column;
        Press(m.Key, RunModificationKeys);
        EXPECT_EQ(SelectedRow, m.WantRow) << m.Row << "," << m.Column;
        EXPECT_EQ(SelectedColumn, m.WantColumn) << m.Row << "," << m.Column;
    }
    struct Back {
        int32_t Screen;
        int Row, Column;
    };
    for (const Back& b : {Back{52, 3, 2}, Back{59, 3, 1}, Back{56, 4, 0}, Back{63, 1, 0}, Back{66, 0, 2}}) {
        // ReturnToHub leaves the tile of the closed screen in EntryRow and EntryColumn. It is the
        // tile that opens the screen: 52 comes back to row 3, column 2, where ENTER opens 52
        // further down.
        ReturnToHub(b.Screen, NavigationSoundMoney);
        EXPECT_EQ(EntryRow, b.Row) << b.Screen;
        EXPECT_EQ(EntryColumn, b.Column) << b.Screen;
    }
    // The installed level is passed on as EntryScroll, so the picker opens on the fitted part.
    SetMaskedInt(&ActiveCar.PartLevels[Tires], 3);
    SelectedRow = 3;
    SelectedColumn = 2;
    Press(kKeyEnter, RunModificationKeys);
    EXPECT_EQ(TargetScreen.load(), 52);
    EXPECT_EQ(EntryScroll, 3);
    Show(ScreenModification);
    SelectedRow = SelectedColumn = 0;
    ActiveCar.ZoneColorWheel[0][0] = 40.0f;
    ActiveCar.ZoneMaterial[0] = 1.0f;
    // Zone 2 is marked beforehand to show that opening the paint screen clears older choices; the
    // sum of 1 below leaves zone 0 as the only one selected.
    PaintZoneSelected[2] = 1;
    Press(kKeyEnter, RunModificationKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenPaint);   // on the body's colour, the body alone selected
    EXPECT_EQ(PaintHue, 40.0f);
    EXPECT_EQ(PaintFinish, 1.0f);
    EXPECT_EQ(PaintZoneSelected[0] + PaintZoneSelected[1] + PaintZoneSelected[2] + PaintZoneSelected[3], 1);
    EXPECT_EQ(PaintZoneSelected[0], 1);
    Show(ScreenModification);
    SelectedColumn = 1;
    // A vinyl code is the category times 1000 plus the picture: 3012 is category 3, picture 12.
    ActiveCar.VinylLayers[0].VinylCode = 3012;
    Press(kKeyEnter, RunModificationKeys);
    EXPECT_EQ(TargetScreen.load(), ScreenVinylLayers);   // on the first layer's picture
    EXPECT_EQ(VinylCategory, 3);
    EXPECT_EQ(VinylPictureIndex, 12);
    EXPECT_EQ(SelectedVinylLayer, 0);
}

TEST_F(GarageScreens, PickerNotesCompareWithTheInstalledPart)
{
    const CarRecord& car = PlayerProfile.GarageCars[0];
    struct Note {
        CardNote Got;
        const char* Want;
        int Style;
    };
    // Style 7 marks a change for the better and 4 one for the worse, so more weight gets 4 while
    // more power or grip gets 7. The first level is the installed one and the second the card's;
    // swapping them turns the sign. With no difference to show, the text is empty and the style 0.
    const Note notes[] = {
        {WheelMassNote(FrontWheels, 1, 2), "+10 KG", 4},
        {WheelMassNote(FrontWheels, 2, 1), "-10 KG", 7},
        {GripNote(0, 7), "+16^ GRIP", 7},
        {GripNote(7, 0), "-16^ GRIP", 4},
        {GripNote(3, 3), "", 0},
        {PowerNote(car, ExhaustSystem, 4), "", 0},
        {MassNote(car, TurboKit, 2), "", 0},
        {PowerNote(car, Engine, 5), "+13 HP", 7},
        {MassNote(car, Engine, 5), "+66 KG", 4},
    };
    for (const Note& n : notes) {
        EXPECT_STREQ(n.Got.Text, n.Want);
        EXPECT_EQ(n.Got.Style, n.Style) << n.Want;
    }
    EXPECT_STREQ(PartCardNameOf(FrontWheels, 39).Title, "TOR 68");
    EXPECT_STREQ(PartCardNameOf(RearWheels, 13).Subtitle, "SUPER STRETCHED");
}

void RunEnginePicker()
{
    RunPartPickerKeys(ScreenEngineSwap);
}

TEST_F(GarageScreens, PickerBuysKeepsThePickerAndEscapeDropsThePreview)
{
    Show(ScreenEngineSwap);
    const int32_t installed = GetMaskedInt(&ActiveCar.PartLevels[Engine]);
    SetMaskedInt(&ListPosition, installed);
    Press(kKeyEnter, RunEnginePicker);
    EXPECT_EQ(TargetScreen.load(), ScreenModification);   // the installed part: straight back
    EXPECT_EQ(MessageBoxRequest, 0);
    Show(ScreenEngineSwap);
    SetMaskedInt(&ListPosition, 5);
    RunEnginePicker();
    // The highlighted engine is fitted to ActiveCar only. ESCAPE puts the installed level back, so
    // looking at a part costs nothing.
    EXPECT_EQ(GetMaskedInt(&ActiveCar.PartLevels[Engine]), 5);   // previewed
    Press(kKeyEscape, RunEnginePicker);
    EXPECT_EQ(GetMaskedInt(&ActiveCar.PartLevels[Engine]), installed);
    Show(ScreenEngineSwap);
    SetMaskedInt(&ListPosition, 5);
    RunEnginePicker();
    SetMoney(110000);
    Press(kKeyEnter, RunEnginePicker);
    ASSERT_EQ(MessageBoxRequest, 22);
    PressBox(kKeyEnter);
    EXPECT_EQ(Money(), 0u);
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.GarageCars[0].PartLevels[Engine]), 5);
    // After a purchase the picker stays open, unlike the car store, which returns to the garage.
    EXPECT_EQ(TargetScreen.load(), ScreenEngineSwap);
    // The engine swap must not leave an infinity or a NaN in the saved final drive.
    EXPECT_TRUE(std::isfinite(PlayerProfile.GarageCars[0].FinalDrive));
}

void RunEngineUpgrades()
{
    RunUpgradeKeys(63);
}

TEST_F(GarageScreens, UpgradesAreBoughtInOrderAndOwnedLevelsReinstallFree)
{
    Show(63);
    SetMoney(20000);
    SetMaskedInt(&ListPosition, 2);
    RunEngineUpgrades();
    Press(kKeyEnter, RunEngineUpgrades);
    EXPECT_EQ(MessageBoxRequest, 20);   // STAGE 1 not owned
    MessageBoxRequest = 0;
    SetMaskedInt(&ListPosition, 1);
    RunEngineUpgrades();
    Press(kKeyEnter, RunEngineUpgrades);
    ASSERT_EQ(MessageBoxRequest, 22);
    PressBox(kKeyEnter);
    // STAGE 1 cost 15,000 of the 20,000. What is left does not cover STAGE 2, so the next ENTER
    // gets box 4; owning STAGE 1 has removed the earlier refusal with box 20.
    EXPECT_EQ(Money(), 5000u);
    EXPECT_TRUE(IsPartOwned(PlayerProfile.GarageCars[0], EngineUpgrade, 1));
    SetMaskedInt(&ListPosition, 2);
    RunEngineUpgrades();
    Press(kKeyEnter, RunEngineUpgrades);
    EXPECT_EQ(MessageBoxRequest, 4);
    MessageBoxRequest = 0;
    SetMaskedInt(&ListPosition, 0);
    RunEngineUpgrades();
    Press(kKeyEnter, RunEngineUpgrades);   // STOCK is owned: installed for nothing
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.GarageCars[0].PartLevels[EngineUpgrade]), 0);
    EXPECT_EQ(Money(), 5000u);
    EXPECT_EQ(TargetScreen.load(), 63);
    // STOCK is now the installed level, and ENTER on an installed level goes back to the hub, as
    // in the part pickers.
    Press(kKeyEnter, RunEngineUpgrades);
    EXPECT_EQ(TargetScreen.load(), ScreenModification);
}

TEST_F(GarageScreens, UpgradeNotes)
{
    const CarRecord& car = PlayerProfile.GarageCars[0];
    struct Note {
        int Screen, Level, Which;
        const char* Want;
        int Style;
    };
    // Which picks the card's first or second note. Less shift time or less weight counts as better
    // and gets style 7, and level 0 has no note at all.
    const Note notes[] = {
        {65, 3, 1, "+12 \xb0", 7}, {68, 4, 1, "+11 ^", 7}, {67, 1, 1, "SHIFT -0.04 SEC", 7},
        {63, 1, 1, "+52 HP", 7},   {63, 1, 2, "+8 KG", 4},  {66, 3, 1, "-50 KG", 7},
        {63, 0, 1, "", 0},
    };
    for (const Note& n : notes) {
        const UpgradeScreen* screen = UpgradeScreenOf(n.Screen);
        ASSERT_NE(screen, nullptr);
        const CardNote got = n.Which == 1 ? UpgradeNote1(*screen, car, n.Level, 0.2f) : UpgradeNote2(*screen, car, n.Level);
        EXPECT_STREQ(got.Text, n.Want) << n.Screen << " " << n.Level;
        EXPECT_EQ(got.Style, n.Style) << n.Want;
    }
}

TEST_F(GarageScreens, TuningRowsShowTheirValuesAndStopAtTheirBounds)
{
    CarRecord car;
    SetupNewCar(0, car);
    struct Text {
        int Category, Row;
        float Value;
        const char* Want;
        float Slider;
    };
    // The slider gives the value's place between its bounds: pressure runs from 1.8 to 3.3, so 2.5
    // stands at 0.7 / 1.5 = 0.4667. A balance of -0.1 reads 55/45, and the negative ratio of row 8
    // is shown without its sign.
    const Text texts[] = {
        {0, 1, 1.8f, "< > 24 PSI", 0.0f}, {0, 1, 2.5f, "< > 35 PSI", 0.4667f}, {0, 2, 3.3f, "< > 47 PSI", 1.0f},
        {1, 1, -0.1f, "< > 55^/45^", 0.5f}, {1, 1, -0.2f, "< > 60^/40^", 0.0f}, {7, 1, 0.7f, "< > 70^/30^", 0.3f},
        {2, 8, -4.75f, "< > 4.75", 0.949f},
    };
    for (const Text& t : texts) {
        const TuningRow* row = TuningRowOf(t.Category, t.Row);
        ASSERT_NE(row, nullptr);
        row->Value(car) = t.Value;
        EXPECT_EQ(TuningValueText(*row, car, 0.2f, 0.0f), t.Want);
        EXPECT_NEAR(TuningSliderPosition(*row, car), t.Slider, 0.001f) << t.Want;
    }
    car.MaxEngineSpeed = 1162.0f;
    const TuningRow& ratio = *TuningRowOf(2, 1);
    // Far more steps than the range needs, so the value reaches its bound and has to hold there.
    for (int i = 0; i < 1000; ++i)
        ChangeTuningValue(ratio, car, -1, 1.0);
    EXPECT_NEAR(car.FinalDrive, 2.2784f, 0.0001f);
    for (int i = 0; i < 1000; ++i)
        ChangeTuningValue(ratio, car, 1, 1.0);
    EXPECT_NEAR(car.FinalDrive, 2.905f, 0.0001f);
    car.MaxEngineSpeed = 0.0f;   // a record without a rev limit: no inf, no NaN
    ChangeTuningValue(ratio, car, 1, 1.0);
    EXPECT_NEAR(car.FinalDrive, 2.905f, 0.0001f);

    SetupNewCar(0, car);
    // In category 2, row 1 is the final drive and row r after it edits GearRatios[r - 1]: row 2 is
    // first gear and row 7 sixth.
    const TuningRow& first = *TuningRowOf(2, 2);
    const TuningRow& sixth = *TuningRowOf(2, 7);
    for (int i = 0; i < 1000; ++i)
        ChangeTuningValue(first, car, -1, 1.0);
    EXPECT_NEAR(car.GearRatios[1], 3.2f, 0.0001f);
    // ChangeTuningValue returns true when the value stands at its bound. With fifth at 1.0, sixth
    // is already at its upper bound of 0.8, so the first step up reports it.
    EXPECT_TRUE(ChangeTuningValue(sixth, car, 1, 1.0));   // 6th stands 0.2 below 5th: it only falls
    EXPECT_FLOAT_EQ(car.GearRatios[6], 0.8f);
    for (int i = 0; i < 1000; ++i)
        ChangeTuningValue(sixth, car, -1, 1.0);
    EXPECT_NEAR(car.GearRatios[6], 0.1f, 0.0001f);
}

TEST_F(GarageScreens, PressureReachesItsBoundInTheSameTimeAtAnyFrameRate)
{
    // FrameTime counts hundredths of a second, so these are 30 and 100 frames a second.
    for (const double frameTime : {100.0 / 30.0, 1.0}) {
        CarRecord car;
        SetupNewCar(0, car);
        const TuningRow& row = *TuningRowOf(0, 1);
        double units = 0.0;
        // The step that reaches the bound ends the loop without being counted; the limit of 1000
        // units keeps a value that never arrives from looping for ever.
        while (!ChangeTuningValue(row, car, -1, frameTime) && units < 1000.0)
            units += frameTime;
        // The pressure moves 0.0075 a unit, and from 2.5 down to 1.8 that takes 0.7 / 0.0075 =
        // 93.3 units. The tolerance covers one long frame of 3.33 units.
        EXPECT_NEAR(units, 93.3, 3.5) << frameTime;
        EXPECT_FLOAT_EQ(car.FrontTirePressure, 1.8f);
    }
}

void RunTuning()
{
    RunTuningKeys();
}

TEST_F(GarageScreens, TuningKeysAndTheBoxThatCommitsOrResets)
{
    Show(ScreenTuning);
    // Another screen is set here on purpose: the last check then shows that RESET did not follow
    // ReturnScreen.
    ReturnScreen = ScreenMainMenu;
    SetMaskedInt(&ListPosition, 6);   // ACCELERATION has no rows
    SelectedRow = 0;
    Press(kKeyDown, RunTuning);
    EXPECT_EQ(SelectedRow, 0);
    SetMaskedInt(&ListPosition, 0);
    Press(kKeyDown, RunTuning);
    EXPECT_EQ(SelectedRow, 1);
    Keys[kKeyLeft] = Keys[kKeyRight] = 1;   // both keys cancel out
    RunTuning();
    Keys[kKeyLeft] = Keys[kKeyRight] = 0;
    EXPECT_FLOAT_EQ(ActiveCar.FrontTirePressure, 2.5f);
    Keys[kKeyRight] = 1;
    // Tuning goes on while the key is held, so the loop keeps it down instead of using Press: 20
    // frames of 0.0075 raise 2.5 to 2.65.
    for (int i = 0; i < 20; ++i)
        RunTuning();
    Keys[kKeyRight] = 0;
    EXPECT_NEAR(ActiveCar.FrontTirePressure, 2.65f, 0.001f);
    Press(kKeyEscape, RunTuning);
    ASSERT_EQ(MessageBoxRequest, 33);
    PressBox(kKeyRight);
    PressBox(kKeyEnter);   // RESET: the defaults, committed; the screen stays
    // RESET writes the defaults into the garage car, not only into ActiveCar, so the 2.65 is gone
    // from both the tuning and the profile.
    EXPECT_FLOAT_EQ(PlayerProfile.GarageCars[0].FrontTirePressure, 2.5f);
    EXPECT_FLOAT_EQ(PlayerProfile.GarageCars[0].GearRatios[7], -4.75f);
    EXPECT_EQ(TargetScreen.load(), ScreenTuning);
}

}  // namespace
