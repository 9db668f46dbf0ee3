/*
 * Runs the garage and the two car stores, and supplies the scrolling strip of cards that they
 * share. Each Draw function handles the frame's keys first and then draws from the state they
 * left. ListPosition is the common cursor: the garage reads it as a slot and the stores as a list
 * index, while SlideOffsetC eases after it for drawing. The highlighted car is copied into
 * ActiveCar, but only while no screen change or load is under way. Selling and paid buying stop at
 * filling the purchase fields and asking a message box, whereas a premium car is written into the
 * slot and saved at once.
 */
#include "screens/garage_stores.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "app/hand_off_state.h"
#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/car_record_files.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "foundation/number_text.h"
#include "foundation/trace_line.h"
#include "render/text_printing.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/car_info_card.h"
#include "ui/menu_cards.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

namespace {

// The hover is reset along with the request, so a new box does not start with the hover of the one
// before it.
void AskBox(int32_t box)
{
    MessageBoxHover = 0;
    MessageBoxRequest = box;
}

int32_t Position()
{
    return GetMaskedInt(&ListPosition);
}

// A profile value outside the allowed range is pulled back to it, so that the parking price and
// the strip length are worked out from a possible slot count.
int32_t UsableSlots()
{
    return std::clamp(PlayerProfile.LastGarageSlot, kFirstGarageSlots, kGarageSlots);
}

int32_t CurrentSlot()
{
    return std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1);
}

// An out-of-range index yields the nearest end slot instead of reading past the array. Callers
// that must tell a bad index from a real slot have to test the range before calling.
CarRecord& GarageSlot(int32_t slot)
{
    return PlayerProfile.GarageCars[std::clamp(slot, 0, kGarageSlots - 1)];
}

// Back to the garage with the strip on the current slot.
void EnterGarage()
{
    EntryScroll = PlayerProfile.CurrentCar;
    RequestScreenAt(ScreenGarage, 0, 0);
    ReturnScreen = ScreenGarage;
}

// ---- 70 ----

ItemMap GarageMap()
{
    ItemMap map;
    // Row 0 holds the strip as a single item, and row 1 holds the three buttons.
    map.SetLive(0, 0);
    for (int column = 0; column < 3; ++column)
        map.SetLive(1, column);
    return map;
}

// ENTER on the strip and ESCAPE both come through here, with different sounds. The garage is
// therefore left for the main menu only with a parked car highlighted; on an empty slot the player
// gets box 19 and stays.
void TakeCarToMainMenu(int sound)
{
    const int32_t slot = Position();
    if (slot < 0 || slot >= kGarageSlots || IsEmptyCarSlot(GarageSlot(slot))) {
        AskBox(19);
        PlayNavigationSound(3);
        return;
    }
    PlayerProfile.CurrentCar = slot;
    // The copy is repeated here because FollowStripWithActiveCar skips frames in which the shown
    // car is not settled.
    CopyCarRecord(ActiveCar, GarageSlot(slot));
    RequestScreenAt(ScreenMainMenu, 0, 2);
    PlayNavigationSound(sound);
}

void BuyParkingPlace()
{
    if (PlayerProfile.LastGarageSlot >= kGarageSlots)
        return;
    // OfferPurchase writes only PurchasePrice, so a credit price left by an earlier offer has to
    // be cleared here.
    SetMaskedInt2(&PurchaseCreditPrice, 0);
    OfferPurchase(ParkingPlacePrice(UsableSlots()), Position(), ScreenGarage, SelectedColumn);
}

// Both store buttons lead here. A highlight at or past LastGarageSlot is a place not yet owned, so
// the press offers that place instead of opening a store.
void GoToStore(int32_t store)
{
    if (Position() >= PlayerProfile.LastGarageSlot) {
        BuyParkingPlace();
        return;
    }
    // The entry state and ReturnScreen are set before the slot is looked at, because both outcomes
    // need them. If the slot is occupied, no screen is requested here and the store stays noted in
    // ReturnScreen while box 16 asks.
    EntrySelectPending = 1;
    ReturnScreen = store;
    EntryColumn = EntryRow = EntryScroll = 0;
    // The stock cars are set up afresh on each visit. The bound is the smaller of the catalogue
    // count and the array size, so neither is overrun.
    if (store == ScreenStockCarStore)
        for (int model = 0; model < std::min(CarModelCount, kCarModelCount); ++model)
            SetupNewCar(model, StoreCars[model]);
    if (IsEmptyCarSlot(GarageSlot(CurrentSlot())))
        RequestScreen(store);
    else
        AskBox(16);   // the bought car will replace the parked one
    PlayNavigationSound(2);
}

// Works on PlayerProfile.CurrentCar, which FollowStripWithActiveCar has just brought into line
// with the highlight. The slot is not emptied here: price and slot number are stored and box 14
// asks first.
void SellHighlightedCar()
{
    const int32_t slot = PlayerProfile.CurrentCar;
    if (slot < 0 || slot >= kGarageSlots || IsEmptyCarSlot(GarageSlot(slot))) {
        AskBox(19);
        PlayNavigationSound(3);
        return;
    }
    // The last car cannot be sold, so at least two must be parked.
    if (CountGarageCars() < 2) {
        AskBox(15);
        PlayNavigationSound(3);
        return;
    }
    SetMaskedInt2(&PurchasePrice, static_cast<int32_t>(CarSalePrice(GarageSlot(slot))));
    SetMaskedInt(&PurchaseItem, slot);
    AskBox(14);
    PlayNavigationSound(2);
}

// The shown car follows the strip; the worker rebuilds the showroom physics with the next load.
void FollowStripWithActiveCar()
{
    // Skipped frames need no catching up, since the slot is worked out again from ListPosition on
    // every settled frame.
    if (!ShownCarSettled())
        return;
    const int32_t slot = std::clamp(Position(), 0, kGarageSlots - 1);
    PlayerProfile.CurrentCar = slot;
    // For an empty slot only the model id is changed, to -1; the other fields of ActiveCar keep
    // their old contents and must not be read as a car.
    if (IsEmptyCarSlot(GarageSlot(slot)))
        SetMaskedInt(&ActiveCar.ModelId, -1);
    else
        CopyCarRecord(ActiveCar, GarageSlot(slot));
    // Stored with release after the record is written, so a thread that reads the flag with
    // acquire also sees the finished copy. It is raised on every settled frame, whether or not the
    // slot changed.
    ActiveCarSwitched.store(1, std::memory_order_release);
}

// ---- 75, 76 ----

int32_t StoreLastPosition(int32_t screen)
{
    // The result is the last index, not a count: 12 cars give 11. An empty list gives 0, the same
    // as a list of one, so StoreCarAt still has to check the position.
    const int count = screen == ScreenStockCarStore ? std::min(CarModelCount, kCarModelCount)
                                                    : std::clamp(PcCarCount, 0, kPcCarsCapacity);
    return std::max(count - 1, 0);
}

// GoToStore fills StoreCars by model number, so the list position serves as both the key to the
// price and the item being bought.
void BuyStockCar()
{
    OfferPurchase(CarModelPrice(Position()), Position(), ScreenStockCarStore, 0);
}

// A premium car goes into the slot as it is, without a price: it sells for nothing later.
void TakePremiumCar()
{
    // With no usable record at this position ENTER does nothing, not even a sound.
    if (!StoreCarAt(ScreenPremiumCarStore, Position()))
        return;
    // RunCarStoreKeys copies the shown record into ActiveCar just before it handles ENTER, which
    // is why ActiveCar is the source here.
    CopyCarRecord(GarageSlot(CurrentSlot()), ActiveCar);
    SaveProfile();
    EnterGarage();
    PlayNavigationSound(4);
}

// Browsing has overwritten ActiveCar with store cars, so the car parked in the current slot is put
// back, or model -1 if that slot is empty.
void LeaveStore()
{
    const CarRecord& parked = GarageSlot(CurrentSlot());
    if (IsEmptyCarSlot(parked))
        SetMaskedInt(&ActiveCar.ModelId, -1);
    else
        CopyCarRecord(ActiveCar, parked);
    EnterGarage();
    PlayNavigationSound(4);
}

// ---- Drawing ----

void DrawGarageSlotCard(int i, float x, float k)
{
    // A slot has three faces: its car, the one place that can be bought next (index
    // LastGarageSlot) with its price, or a free place.
    const CarRecord& car = PlayerProfile.GarageCars[i];
    if (!IsEmptyCarSlot(car)) {
        DrawCarInfoCard(x, -85.0f, 150.0f, 110.0f, car, 0, k);
    } else if (i == PlayerProfile.LastGarageSlot && i < kGarageSlots) {
        // The card takes its price from MoneyText, so the formatting has to come before the draw
        // call.
        FormatMoney(ParkingPlacePrice(UsableSlots()), 0);
        const bool russian = Language == 0;
        DrawMenuCard(x, -85.0f, 150.0f, 110.0f, russian ? Cp1251Text("КУПИТЬ МЕСТО") : "BUY PARKING PLACE",
                     russian ? Cp1251Text("В ГАРАЖЕ") : "IN GARAGE", nullptr, 0, nullptr, 0, MoneyText, k);
    } else {
        const bool russian = Language == 0;
        DrawMenuCard(x, -85.0f, 150.0f, 110.0f, russian ? Cp1251Text("СВОБОДНОЕ МЕСТО") : "FREE PLACE",
                     russian ? Cp1251Text("ДЛЯ НОВОЙ МАШИНЫ") : "FOR NEW CAR", nullptr, 0,
                     russian ? Cp1251Text("КУПИТЕ МАШИНУ В МАГАЗИНЕ") : "BUY CAR IN THE STORE", 0, nullptr, k);
    }
}

void DrawGarageButtons()
{
    const auto& h = ItemHighlight;
    // Follows the test in GoToStore, so the captions match what the buttons do: on a place still
    // for sale, both store buttons buy it.
    const bool parking = Position() >= PlayerProfile.LastGarageSlot && PlayerProfile.LastGarageSlot < kGarageSlots;
    if (parking) {
        DrawPictureCard(-200.0f, -181.0f, 200.0f, 33.333f, Cp1251Text("КУПИТЬ"), Cp1251Text("МЕСТО В ГАРАЖЕ"), "BUY",
                        "PARKING PLACE", h[1][0], -1);
        DrawPictureCard(0.0f, -181.0f, 200.0f, 33.333f, Cp1251Text("КУПИТЬ"), Cp1251Text("МЕСТО В ГАРАЖЕ"), "BUY",
                        "PARKING PLACE", h[1][1], -1);
    } else {
        DrawPictureCard(-200.0f, -181.0f, 200.0f, 33.333f, Cp1251Text("ПРЕМИУМ"), Cp1251Text("АВТОМАГАЗИН"),
                        "PREMIUM", "CAR STORE", h[1][0], -1);
        DrawPictureCard(0.0f, -181.0f, 200.0f, 33.333f, Cp1251Text("СТОКОВЫЙ"), Cp1251Text("АВТОМАГАЗИН"), "STOCK",
                        "CAR STORE", h[1][1], -1);
    }
    DrawPictureCard(200.0f, -181.0f, 200.0f, 33.333f, Cp1251Text("ПРОДАТЬ"), Cp1251Text("МАШИНУ"), "SELL",
                    "THE CAR", h[1][2], -1);
}

}  // namespace

// ---- The shared strip ----

void DecayListItemAnims()
{
    // The highlighted card falls too. ListCardHighlight then adds 0.225, a net gain of 0.15 per
    // FrameTime unit, so a card goes from 0 to 1 in about 6.7 units.
    for (int i = 0; i < 100; ++i)
        ListItemAnim[i] = std::max(ListItemAnim[i] - 0.075f * FrameTimeFloat(), 0.0f);
}

// Call it once per card and frame, because each call for the highlighted card raises its level
// again. An index outside the 100 animation entries gives 0.
float ListCardHighlight(int i)
{
    if (i < 0 || i >= 100)
        return 0.0f;
    if (i == Position())
        ListItemAnim[i] = std::min(ListItemAnim[i] + 0.225f * FrameTimeFloat(), 1.0f);
    return ListItemAnim[i];
}

void DrawListStrip(float y, bool customBase, float accentAlpha)
{
    // Each FrameTime unit covers 5.5% of the remaining distance: from 0 toward 10, one unit moves
    // it to 0.55. VisibleStripCards and the card positions read this offset, so the strip is drawn
    // before the cards.
    SlideOffsetC += (static_cast<float>(Position()) - SlideOffsetC) * 0.055f * FrameTimeFloat();
    DrawPictureCard(0.0f, y, 600.0f, 6.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    // ListCount is 0 for a strip of one card, and the floor of 1 prevents a division by zero.
    const float last = static_cast<float>(std::max(GetMaskedInt(&ListCount), 1));
    // The marker's centre runs from -270 to 270, and its half-width of 30 keeps it within the
    // 600-wide track. With offset 5 and last index 10 it stands at 0.
    const float x = -270.0f + 540.0f * SlideOffsetC / last;
    BindBaseTexture(kPlainWhiteTexture);
    if (customBase)
        DrawGradientQuad(x - 30.0f, y - 2.0f, x + 30.0f, y + 2.0f, Shifted(ColorBlack, -0.02f), FadeEase,
                         Shifted(ColorBlack, 0.02f), FadeEase);
    const float accent = accentAlpha * FadeEase;
    DrawGradientQuad(x - 30.0f, y - 2.0f, x + 30.0f, y + 2.0f, Shifted(ColorAccent, -0.02f), accent,
                     Shifted(ColorAccent, 0.02f), accent);
}

// First is the higher index and Last the lower, so callers count down. With offset 10 and last
// index 39 the range is 18 down to 3.
StripRange VisibleStripCards()
{
    const int last = GetMaskedInt(&ListCount);
    const int first = std::min(static_cast<int>(std::floor(SlideOffsetC + 8.0f)), last);
    const int lowest = std::max(static_cast<int>(std::ceil(SlideOffsetC - 7.0f)), 0);
    return {first, lowest};
}

void RunStripArrows(int32_t last)
{
    // ListCount holds the last index rather than the number of cards. DrawListStrip and
    // VisibleStripCards read it later in the same frame.
    SetMaskedInt(&ListCount, last);
    DecayListItemAnims();
    RunListRow(true, kNeedNoBox);
    if (KeyAccepted(kKeyUp, kNeedNoBox))
        PlayNavigationSound(0);
    if (KeyAccepted(kKeyDown, kNeedNoBox))
        PlayNavigationSound(0);
}

// Code that overwrites ActiveCar for a preview asks this first, so the record does not change
// during a screen change or a load.
bool ShownCarSettled()
{
    return CurrentScreen.load(std::memory_order_relaxed) == TargetScreen.load(std::memory_order_relaxed) &&
           LoadStage.load(std::memory_order_acquire) == LoadMenuReady;
}

bool OfferPurchase(uint32_t price, int32_t item, int32_t returnScreen, int32_t entryColumn)
{
    // Written before the check, so the price is stored even when the offer is refused.
    SetMaskedInt2(&PurchasePrice, static_cast<int32_t>(price));
    switch (CheckPurchase(price, GetMaskedInt2(&PlayerProfile.Money))) {
    case PurchaseCheck::Nothing: return false;
    case PurchaseCheck::NotEnoughMoney:
        AskBox(4);
        PlayNavigationSound(3);
        return false;
    case PurchaseCheck::Confirm: break;
    }
    // Only a purchase that can go ahead gets this far, so a refused one leaves ReturnScreen and
    // the entry state alone. No money is taken here.
    SetMaskedInt(&PurchaseItem, item);
    AskBox(22);
    ReturnScreen = returnScreen;
    EntrySelectPending = 1;
    EntryColumn = entryColumn;
    EntryRow = 0;
    PlayNavigationSound(2);
    return true;
}

// ---- Garage ----

int CountGarageCars()
{
    int cars = 0;
    // The bound is inclusive, so the place still for sale is looked at as well. The minimum stops
    // the scan at the last array slot once every place is owned.
    for (int slot = 0; slot <= std::min(PlayerProfile.LastGarageSlot, kGarageSlots - 1); ++slot)
        cars += IsEmptyCarSlot(PlayerProfile.GarageCars[slot]) ? 0 : 1;
    return cars;
}

void RunGarageKeys()
{
    SetMaskedInt(&ListCount, GarageStripLast(UsableSlots()));
    DecayListItemAnims();
    const ItemMap map = GarageMap();
    RunListRow(SelectedRow == 0, kNeedNoBox);
    if (SelectedRow == 1 && KeyAccepted(kKeyLeft, kNeedNoBox))
        StepLeft(map);
    if (SelectedRow == 1 && KeyAccepted(kKeyRight, kNeedNoBox))
        StepRight(map);
    // UP goes straight to the strip from any button; the sound tells a real move from a press made
    // on the strip itself.
    if (KeyAccepted(kKeyUp, kNeedNoBox)) {
        const bool onButtons = SelectedRow == 1;
        SelectedRow = SelectedColumn = 0;
        PlayNavigationSound(onButtons ? 1 : 0);
    }
    if (KeyAccepted(kKeyDown, kNeedNoBox))
        Drop(map, true);
    // Comes after the arrows and before ENTER, because selling and entering a store use
    // CurrentCar, which must already be the slot highlighted in this frame.
    FollowStripWithActiveCar();
    if (KeyAccepted(kKeyEnter, kNeedNoBox | kNeedLoaded)) {
        if (SelectedRow == 0)
            TakeCarToMainMenu(2);
        else if (SelectedColumn == 0)
            GoToStore(ScreenPremiumCarStore);
        else if (SelectedColumn == 1)
            GoToStore(ScreenStockCarStore);
        else
            SellHighlightedCar();
    }
    if (KeyAccepted(kKeyEscape, kNeedNoBox | kNeedLoaded | kNeedNoWebRequest))
        TakeCarToMainMenu(4);
}

void DrawGarage()
{
    RunGarageKeys();
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("ГАРАЖ"), Cp1251Text("ВЫБЕРИТЕ"), Cp1251Text("МАШИНУ"), "GARAGE", "CHOOSE",
                     "THE CAR");
    glEnable(GL_DEPTH_TEST);
    DrawListStrip(-155.0f, true, ItemHighlight[0][0]);
    const StripRange range = VisibleStripCards();
    // Cards stand 150 apart around the eased offset: with offset 10, card 12 is drawn at x = 300.
    for (int i = range.First; i >= range.Last; --i)
        DrawGarageSlotCard(i, 150.0f * (static_cast<float>(i) - SlideOffsetC), ListCardHighlight(i));
    DrawGarageButtons();
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}

// ---- Stores ----

const CarRecord* StoreCarAt(int32_t screen, int32_t position)
{
    // The returned pointer refers to the global array, so its contents change when the store is
    // filled again. Stock records are not tested for being empty here, which is why
    // RunCarStoreKeys tests them itself.
    if (screen == ScreenStockCarStore)
        return position >= 0 && position < std::min(CarModelCount, kCarModelCount) ? &StoreCars[position] : nullptr;
    if (position < 0 || position >= std::clamp(PcCarCount, 0, kPcCarsCapacity) || IsEmptyCarSlot(PcCars[position]))
        return nullptr;
    return &PcCars[position];
}

void RunCarStoreKeys(int32_t screen)
{
    RunStripArrows(StoreLastPosition(screen));
    const CarRecord* shown = StoreCarAt(screen, Position());
    // The preview is refreshed before the keys below, so that TakePremiumCar finds the highlighted
    // car in ActiveCar.
    if (ShownCarSettled() && shown && !IsEmptyCarSlot(*shown))
        CopyCarRecord(ActiveCar, *shown);
    if (KeyAccepted(kKeyEnter, kNeedNoBox | kNeedLoaded)) {
        if (screen == ScreenStockCarStore)
            BuyStockCar();
        else
            TakePremiumCar();
    }
    if (KeyAccepted(kKeyEscape, kNeedNoBox | kNeedLoaded))
        LeaveStore();
}

void DrawCarStore()
{
    // Read once, so the keys and the drawing of one frame agree on which store this is.
    const int32_t screen = CurrentScreen.load(std::memory_order_relaxed);
    RunCarStoreKeys(screen);
    const bool stock = screen == ScreenStockCarStore;
    BeginBoxShrink();
    DrawScreenHeader(stock ? Cp1251Text("СТОКОВЫЙ АВТОМАГАЗИН") : Cp1251Text("ПРЕМИУМ АВТОМАГАЗИН"),
                     Cp1251Text("ВЫБЕРИТЕ"), Cp1251Text("МАШИНУ"), stock ? "STOCK CAR STORE" : "PREMIUM CAR STORE",
                     "CHOOSE", "THE CAR");
    glEnable(GL_DEPTH_TEST);
    DrawListStrip(-190.0f, false, 1.0f);
    const StripRange range = VisibleStripCards();
    for (int i = range.First; i >= range.Last; --i) {
        const float k = ListCardHighlight(i);
        // A position without a usable record leaves a gap; the other cards keep their places.
        if (const CarRecord* car = StoreCarAt(screen, i))
            DrawCarInfoCard(150.0f * (static_cast<float>(i) - SlideOffsetC), -120.0f, 150.0f, 110.0f, *car,
                            stock ? 1 : 2, k);
    }
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}

// Compares with the values kept from the previous call. The first call only records the money,
// since there is nothing to compare it with.
void TraceGarageChanges()
{
    static uint32_t lastMoney = 0;
    static bool moneyKnown = false;
    static int32_t lastStage = LoadMenuReady;
    const uint32_t money = GetMaskedInt2(&PlayerProfile.Money);
    if (moneyKnown && money != lastMoney)
        TraceLine("money %u", money);
    lastMoney = money;
    moneyKnown = true;
    const int32_t stage = LoadStage.load(std::memory_order_acquire);
    // The end of a reload shows as LoadNothing on the previous call and LoadMenuReady on this one.
    if (lastStage == LoadNothing && stage == LoadMenuReady)
        TraceLine("car loaded %d", GetMaskedInt(&ActiveCar.ModelId));
    lastStage = stage;
}
