/*
 * Drives six upgrade screens from one table: each has a strip of levels for one part slot.
 * DrawUpgradeScreen handles the keys first and draws the cards after, so a frame shows the result
 * of its own input. The strip position is written into ActiveCar as a preview, while the garage
 * car changes here only when ENTER installs an owned level; purchases go to OfferPurchase. Labels
 * and notes compare against the garage car, never the preview. ESC puts the garage car's level
 * back into ActiveCar before leaving.
 */
#include "screens/upgrades.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "career/car_catalogue.h"
#include "career/car_ratings.h"
#include "career/car_record.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "foundation/number_text.h"
#include "race/sample_car.h"
#include "screens/garage_stores.h"
#include "screens/modification.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"

namespace {

// BadgeTiers is indexed by level, so a row needs as many tiers as levels; the unused tail is zero.
// The weight row has BadgeColumn −1 and its tiers are never read. MassShare stays 0 where
// UpgradeNote2 does not use it.
const UpgradeScreen kUpgrades[] = {
    {63, EngineUpgrade, 6, "ENGINE", "ДВИГАТЕЛЬ", "ENGINE", "ДВИГАТЕЛЬ", "UPGRADES", "УЛУЧШЕНИЯ", 0,
     {0, 1, 2, 4, 5, 7}, UpgradeNoteKind::Power, 0.0f},
    {64, SuspensionUpgrade, 4, "SUSPENSION", "ПОДВЕСКА", "SUSPENSION", "ПОДВЕСКА", "UPGRADES", "УЛУЧШЕНИЯ", 1,
     {0, 1, 4, 7}, UpgradeNoteKind::RideHeight, 0.075f},
    {65, SteeringUpgrade, 4, "STEERING", "РУЛЕВОЕ", "STEERING", "РУЛЕВОЕ", "UPGRADES", "УЛУЧШЕНИЯ", 2,
     {0, 1, 4, 7}, UpgradeNoteKind::SteeringAngle, 0.06f},
    {66, WeightReduction, 4, "WEIGHT", "ВЕС", "WEIGHT", "ОБЛЕГЧЕНИЕ", "REDUCTION", "КУЗОВА", -1,
     {}, UpgradeNoteKind::Mass, 0.0f},
    {67, ClutchTransmission, 4, "CLUTCH", "СЦЕПЛЕНИЕ", "CLUTCH & TRANSMISSION", "СЦЕПЛЕНИЕ И ТРАНСМИССИЯ",
     "UPGRADES", "УЛУЧШЕНИЯ", 3, {0, 2, 4, 7}, UpgradeNoteKind::ShiftTime, 0.05f},
    {68, BodyStiffness, 5, "STIFFNESS", "ЖЕСТКОСТЬ", "BODY STIFFNESS", "ЖЕСТКОСТЬ КУЗОВА", "UPGRADES",
     "УЛУЧШЕНИЯ", 4, {0, 2, 4, 5, 7}, UpgradeNoteKind::Stiffness, 0.04f},
};

const char* Unit(const char* english, const char* russian)
{
    return Language == 0 ? Cp1251Text(russian) : english;
}

int32_t Position()
{
    return GetMaskedInt(&ListPosition);
}

// The clamp keeps the index inside the garage even when no valid car is chosen: a CurrentCar of −1
// gives slot 0.
CarRecord& GarageCar()
{
    return PlayerProfile.GarageCars[std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1)];
}

int Installed(const CarRecord& car, int slot)
{
    return GetMaskedInt(&car.PartLevels[slot]);
}

float Value1(int slot, int level)
{
    return PartRowAt(slot, level).Factor1;
}

float Value2(int slot, int level)
{
    return PartRowAt(slot, level).Factor2;
}

// Works on a copy, so power and mass can be computed for a level the car does not have without
// changing the car passed in.
CarRecord WithLevel(const CarRecord& car, int slot, int level)
{
    CarRecord copy;
    CopyCarRecord(copy, car);
    SetMaskedInt(&copy.PartLevels[slot], level);
    return copy;
}

// Falls as a1 rises: with span 0.25, a1 = 0.2 gives 0.5 × 1.44 = 0.72 and a1 = 0.7 gives 0.5 ×
// 1.04 = 0.52.
float RideHeight(float span, float a1)
{
    return 2.0f * span * (1.6f - 0.8f * a1);
}

float ShowroomSuspensionSpan()
{
    return Cars[0].WheelMarkers[2].y - Cars[0].WheelMarkers[0].y;
}

void AskBox(int32_t box)
{
    MessageBoxHover = 0;
    MessageBoxRequest = box;
}

// Relies on RunUpgradeKeys having written the preview: installing copies the whole ActiveCar over
// the garage car, and the level goes with it. The profile is saved straight after the copy.
void PressEnter(const UpgradeScreen& screen)
{
    const int level = Position();
    switch (UpgradeActionFor(GarageCar(), ActiveCar, screen.Slot, level)) {
    case UpgradeAction::BackToHub: ReturnToHub(screen.Screen, 2); return;
    case UpgradeAction::InstallOwned:
        CopyCarRecord(GarageCar(), ActiveCar);
        SaveProfile();
        PlayNavigationSound(4);
        PlayNavigationSound(5);
        return;
    case UpgradeAction::Nothing: return;
    case UpgradeAction::Locked:
        AskBox(20);
        PlayNavigationSound(3);
        return;
    case UpgradeAction::Buy: break;
    }
    // Levels 1 and up all have a price: only the money can refuse.
    OfferPurchase(GetMaskedInt2(&PartRowAt(screen.Slot, level).Price), level, screen.Screen, SelectedColumn);
}

void DrawLevelCard(const UpgradeScreen& screen, int level, float span)
{
    const float k = ListCardHighlight(level);
    const CarRecord& garage = GarageCar();
    // Installed is tested before owned, so a level that is both reads INSTALLED. MoneyText is
    // shared, and the card drawn below takes its text from there.
    if (level == Installed(garage, screen.Slot))
        std::snprintf(MoneyText, sizeof MoneyText, "%s", Unit("INSTALLED", "УСТАНОВЛЕНО"));
    else if (IsPartOwned(garage, screen.Slot, level))
        std::snprintf(MoneyText, sizeof MoneyText, "%s", Unit("OWNED", "КУПЛЕНО"));
    else if (const uint32_t price = GetMaskedInt2(&PartRowAt(screen.Slot, level).Price))
        FormatMoney(price, 0);
    char title[16];
    std::snprintf(title, sizeof title, "STAGE %d", level);
    const char* name = level == 0 ? "STOCK" : title;
    const char* subtitle = level == 0 ? "VERSION" : "UPGRADE";
    const CardNote a = UpgradeNote1(screen, garage, level, span);
    // Cards stand 100 units apart and slide with the strip: at SlideOffsetC = 2, level 2 is at x =
    // 0 and level 3 at x = 100.
    const float x = 100.0f * (static_cast<float>(level) - SlideOffsetC);
    if (screen.BadgeColumn < 0) {
        DrawMenuCard(x, -140.0f, 100.0f, 70.0f, name, subtitle, a.Text, a.Style, "", 0, MoneyText, k);
        return;
    }
    const CardNote b = UpgradeNote2(screen, garage, level);
    const int tier = screen.BadgeTiers[std::clamp(level, 0, 5)];
    DrawBadgeCard(x, -115.0f, 100.0f, 120.0f, name, subtitle, a.Text, a.Style, b.Text, b.Style, MoneyText, k,
                  screen.BadgeColumn, tier);
}

}  // namespace

// Null for a screen that has no row in the table; both callers stop on it.
const UpgradeScreen* UpgradeScreenOf(int32_t screen)
{
    for (const UpgradeScreen& upgrade : kUpgrades)
        if (upgrade.Screen == screen)
            return &upgrade;
    return nullptr;
}

// Example: the garage car has level 1 installed and levels up to 2 are owned. Showing 1 goes back
// to the hub, 2 installs, 3 can be bought and 4 is locked. The first test compares the two cars
// and not the level argument, so the preview must already be in the shown car.
UpgradeAction UpgradeActionFor(const CarRecord& garageCar, const CarRecord& shown, int slot, int level)
{
    if (Installed(garageCar, slot) == Installed(shown, slot))
        return UpgradeAction::BackToHub;
    if (IsPartOwned(shown, slot, level))
        return UpgradeAction::InstallOwned;
    // Also keeps level − 1 below from becoming −1.
    if (level == 0)
        return UpgradeAction::Nothing;
    return IsPartOwned(shown, slot, level - 1) ? UpgradeAction::Buy : UpgradeAction::Locked;
}

CardNote UpgradeNote1(const UpgradeScreen& screen, const CarRecord& garageCar, int level, float suspensionSpan)
{
    const int slot = screen.Slot;
    const int installed = Installed(garageCar, slot);
    const float a1 = Value1(slot, level) - Value1(slot, installed);
    switch (screen.Note1) {
    case UpgradeNoteKind::Power: {
        // Power comes from two whole car records, one with the level swapped in, and not from the
        // part row's factor.
        const float delta = ComputeCarPower(WithLevel(garageCar, slot, level)) - ComputeCarPower(garageCar);
        return DifferenceNote(delta, 1.0f, "%1.0f", Unit(" HP", " ЛС"), true);
    }
    case UpgradeNoteKind::Mass: {
        const float delta = ComputeCarMass(WithLevel(garageCar, slot, level)) - ComputeCarMass(garageCar);
        return DifferenceNote(delta, 1.0f, "%1.0f", Unit(" KG", " КГ"), false);
    }
    case UpgradeNoteKind::RideHeight: {
        // A stiffer stage sits lower: the car loses height, which is the better way.
        const float drop = RideHeight(suspensionSpan, Value1(slot, installed)) -
                           RideHeight(suspensionSpan, Value1(slot, level));
        // The sign is taken from a1 and only the size from the heights, so the order of the wheel
        // markers in the span does not matter. Going from a1 = 0.2 to 0.7 at span 0.25 passes −0.2
        // on, before the factor of 400.
        CardNote note = DifferenceNote(a1 == 0.0f ? 0.0f : -std::fabs(drop) * (a1 > 0.0f ? 1.0f : -1.0f), 400.0f,
                                       "%1.0f", Unit(" MM", " ММ"), false);
        return note;
    }
    case UpgradeNoteKind::SteeringAngle: return DifferenceNote(a1, 11.688339f, "%1.0f", " \xb0", true);
    // Builds its own text because a word comes before the number. The sign is part of that word,
    // hence fabs: a change of −0.05 reads "SHIFT -0.05 SEC" in style 7, a longer shift gets style
    // 4, and no change leaves the note as constructed.
    case UpgradeNoteKind::ShiftTime: {
        CardNote note;
        if (a1 == 0.0f)
            return note;
        std::snprintf(note.Text, sizeof note.Text, "%s%1.2f%s", a1 < 0.0f ? Unit("SHIFT -", "ПЕРЕКЛ. -")
                                                                          : Unit("SHIFT +", "ПЕРЕКЛ. +"),
                      std::fabs(a1), Unit(" SEC", " СЕК"));
        note.Style = a1 < 0.0f ? 7 : 4;
        return note;
    }
    case UpgradeNoteKind::Stiffness: return DifferenceNote(a1, 100.0f, "%1.0f", " ^", true);
    }
    return {};
}

CardNote UpgradeNote2(const UpgradeScreen& screen, const CarRecord& garageCar, int level)
{
    // The weight screen already shows its mass in the first note.
    if (screen.Note1 == UpgradeNoteKind::Mass)
        return {};
    if (screen.Note1 == UpgradeNoteKind::Power) {
        const float delta =
            ComputeCarMass(WithLevel(garageCar, screen.Slot, level)) - ComputeCarMass(garageCar);
        return DifferenceNote(delta, 1.0f, "%1.0f", Unit(" KG", " КГ"), false);
    }
    const int installed = Installed(garageCar, screen.Slot);
    const float a2 = Value2(screen.Slot, level) - Value2(screen.Slot, installed);
    // The other screens estimate mass from the base weight: MassShare 0.05 and BaseWeight 120 give
    // a factor of 60 for the difference in Factor2.
    return DifferenceNote(a2, screen.MassShare * garageCar.BaseWeight * 10.0f, "%1.0f", Unit(" KG", " КГ"), false);
}

// The order matters: arrows move the position, the preview follows, and only then is ENTER read,
// because PressEnter compares the preview with the garage car.
void RunUpgradeKeys(int32_t screenId)
{
    const UpgradeScreen* screen = UpgradeScreenOf(screenId);
    if (!screen)
        return;
    SelectedCatalogItem = screen->Slot;
    RunStripArrows(screen->Levels - 1);
    // The preview waits until the shown car has settled, and is written only when the level
    // differs.
    if (ShownCarSettled() && Installed(ActiveCar, screen->Slot) != Position())
        SetMaskedInt(&ActiveCar.PartLevels[screen->Slot], Position());
    if (KeyAccepted(kKeyEnter, kNeedNoBox | kNeedLoaded))
        PressEnter(*screen);
    if (KeyAccepted(kKeyEscape, kNeedNoBox | kNeedLoaded)) {
        ActiveCar.PartLevels[screen->Slot] = GarageCar().PartLevels[screen->Slot];
        ReturnToHub(screen->Screen, 4);
    }
}

void DrawUpgradeScreen()
{
    // Read once, so a key that leaves for the hub does not change which screen this frame finishes
    // drawing.
    const int32_t screenId = CurrentScreen.load(std::memory_order_relaxed);
    RunUpgradeKeys(screenId);
    const UpgradeScreen* screen = UpgradeScreenOf(screenId);
    if (!screen)
        return;
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text(screen->RussianTitle), Cp1251Text(screen->RussianHintLine1),
                     Cp1251Text(screen->RussianHintLine2), screen->Title, screen->HintLine1, screen->HintLine2);
    DrawListStrip(-190.0f, false, 1.0f);
    glEnable(GL_DEPTH_TEST);
    const float span = ShowroomSuspensionSpan();
    const StripRange range = VisibleStripCards();
    // Runs from the highest visible level down, so First must not be below Last or no card is
    // drawn. The depth test is on for the cards alone.
    for (int level = range.First; level >= range.Last; --level)
        DrawLevelCard(*screen, level, span);
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}
