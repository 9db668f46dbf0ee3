/*
 * Six part screens share this code, each described by one row of a table. The arrows move the
 * shared list position, and the part at that position is fitted to ActiveCar as a preview while
 * the player's own car keeps its part. Enter compares the two cars and either returns to the hub
 * or offers a purchase, and Escape copies the owned part back. Drawing runs the keys first, then
 * paints the cards in view, whose notes and prices are measured against the owned car and not the
 * preview.
 */
#include "screens/part_pickers.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/preview_sounds.h"
#include "career/car_catalogue.h"
#include "career/car_ratings.h"
#include "career/car_record.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "foundation/number_text.h"
#include "render/car_paint.h"
#include "screens/garage_stores.h"
#include "screens/modification.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"

namespace {

// Entries must not exceed the row limits in PartCardNameOf: the arrows stop at Entries - 1, and a
// row past those limits would get a card with no name.
const PartPickerScreen kPickers[] = {
    {52, Tires, 8, "TIRES", "ШИНЫ", "YOUR TIRES", "ВАШИ ШИНЫ", 120.0f},
    {54, Engine, 10, "SWAP ENGINE", "ЗАМЕНА ДВИГАТЕЛЯ", "ENGINE", "ДВИГАТЕЛЬ", 140.0f},
    {55, ExhaustSystem, 10, "EXHAUST SYSTEM", "ВЫХЛОПНАЯ СИСТЕМА", "EXHAUST", "ВЫХЛОП", 140.0f},
    {56, TurboKit, 3, "TURBO KIT", "ТУРБО КОМПЛЕКТ", "THE KIT", "КОМПЛЕКТ", 140.0f},
    {58, FrontWheels, 40, "WHEELS", "ДИСКИ", "FRONT WHEELS", "ПЕРЕДНИЕ ДИСКИ", 140.0f},
    {59, RearWheels, 40, "WHEELS", "ДИСКИ", "REAR WHEELS", "ЗАДНИЕ ДИСКИ", 140.0f},
};

const char* const kTireNames[8] = {"D SPORT", "GR 2400", "RAGE 800", "M FORMULA",
                                   "GR 2800", "X FRICTION", "PRO COMPOUD", "DRIFT LEGEND"};
const PartCardName kEngineNames[10] = {
    {"1JZ", "2,500cc"}, {"SR20", "2,000cc"}, {"RB25", "2,500cc"}, {"RB26", "2,600cc"}, {"2JZ", "3,000cc"},
    {"VR38", "3,800cc"}, {"2UZ", "4,600cc"}, {"S62", "5,000cc"}, {"LS3", "6,200cc"}, {"LS7", "7,000cc"},
};
const PartCardName kExhaustNames[10] = {
    {"SLIGER", "SYSTEM"}, {"TUNDER", "CUSTOMS Co."}, {"H HORN", "SYSTEM"}, {"TRM-3", "KIT"},
    {"OZY", "Ltd."}, {"HIGH ROARER", "CUSTOMS Co."}, {"TRM-5", "KIT"}, {"WAMBLE", "Ltd."},
    {"TRM-7", "KIT"}, {"G-RUMBLE", "SYSTEM"},
};
const PartCardName kTurboNames[3] = {{"WORM 56", "TURBO KIT"}, {"M 4580", "SYSTEM"}, {"R-PRO", "KIT"}};
// Rims come in pairs of tire profiles; the names follow the rows of the wheel table.
const char* const kRimNames[20] = {"MODEL R5", "GT15", "ZEED", "CHRONO M", "TOR 56", "QUEK", "HEAM RS",
                                   "TOPPER", "GT R", "BOWWER", "FRT G", "FRT F", "JORET 23", "NIMO F10",
                                   "ZYZ M", "ZYZ X2", "ZYZ X7", "NIMO F12", "HEAM RACE", "TOR 68"};
// Indexed by the full wheel row, while kRimNames takes half of it. The order within a pair varies
// (rows 0 and 1 start with REGULAR, rows 4 and 5 with SUPER STRETCHED), so the profile can't be
// worked out from an odd or even row.
const char* const kWheelProfiles[40] = {
    "REGULAR", "SUPER STRETCHED", "ULTRA REGULAR", "STRETCHED", "SUPER STRETCHED", "REGULAR",
    "ULTRA REGULAR", "STRETCHED", "REGULAR", "SUPER STRETCHED", "STRETCHED", "ULTRA REGULAR",
    "REGULAR", "SUPER STRETCHED", "ULTRA REGULAR", "SUPER STRETCHED", "SUPER STRETCHED", "REGULAR",
    "ULTRA REGULAR", "STRETCHED", "REGULAR", "SUPER STRETCHED", "STRETCHED", "ULTRA REGULAR",
    "SUPER STRETCHED", "REGULAR", "SUPER STRETCHED", "REGULAR", "ULTRA REGULAR", "SUPER STRETCHED",
    "ULTRA REGULAR", "SUPER STRETCHED", "REGULAR", "STRETCHED", "STRETCHED", "ULTRA REGULAR",
    "SUPER STRETCHED", "REGULAR", "ULTRA REGULAR", "STRETCHED",
};

int32_t Position()
{
    return GetMaskedInt(&ListPosition);
}

// Gives a reference into the profile, so writing through it changes the player's car. The clamp
// turns a CurrentCar of -1 into slot 0, which keeps the index inside the array.
CarRecord& GarageCar()
{
    return PlayerProfile.GarageCars[std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1)];
}

// Builds a trial car for the notes: the part is changed on a copy, so the car passed in keeps its
// own.
CarRecord WithPart(const CarRecord& car, int slot, int row)
{
    CarRecord copy;
    CopyCarRecord(copy, car);
    SetMaskedInt(&copy.PartLevels[slot], row);
    return copy;
}

// Called on every key pass, so it does nothing when the part is already on the shown car. While
// that car has not settled the change is put off, and a later pass makes it because the comparison
// is repeated.
void Preview(const PartPickerScreen& picker)
{
    const int32_t row = Position();
    if (GetMaskedInt(&ActiveCar.PartLevels[picker.Slot]) == row || !ShownCarSettled())
        return;
    SetMaskedInt(&ActiveCar.PartLevels[picker.Slot], row);
    PlayPartPreview(picker.Slot, row);   // engines, exhausts and turbo kits only
    if (picker.Slot == Tires)
        PaintDirty.store(1, std::memory_order_release);
}

// Both ways out release the preview sound first. A shown part equal to the owned one means there
// is nothing to buy, so the player goes straight back to the hub without a box.
void Buy(const PartPickerScreen& picker)
{
    UnloadPreviewSound(picker.Slot);
    const int32_t row = Position();
    if (GetMaskedInt(&GarageCar().PartLevels[picker.Slot]) == GetMaskedInt(&ActiveCar.PartLevels[picker.Slot])) {
        ReturnToHub(picker.Screen, 2);
        return;
    }
    OfferPurchase(GetMaskedInt2(&PartRowAt(picker.Slot, row).Price), row, picker.Screen, SelectedColumn);
}

// The owned part goes back on the shown car before the hub is requested; otherwise a part that was
// not bought would stay visible there.
void DropPreview(const PartPickerScreen& picker)
{
    UnloadPreviewSound(picker.Slot);
    ActiveCar.PartLevels[picker.Slot] = GarageCar().PartLevels[picker.Slot];
    ReturnToHub(picker.Screen, 4);
}

struct CardNotes {
    CardNote A, B;
};

// Tires and wheels have a single note and leave A empty, so it lands in the B place. The other
// slots put power in A and mass in B.
CardNotes NotesOf(const PartPickerScreen& picker, int row)
{
    const CarRecord& garage = GarageCar();
    const int installed = GetMaskedInt(&garage.PartLevels[picker.Slot]);
    switch (picker.Slot) {
    case Tires: return {CardNote{}, GripNote(installed, row)};
    case FrontWheels:
    case RearWheels: return {CardNote{}, WheelMassNote(picker.Slot, installed, row)};
    default: return {PowerNote(garage, picker.Slot, row), MassNote(garage, picker.Slot, row)};
    }
}

// MoneyText is a shared buffer that the next card overwrites, so it has to be filled right before
// this card is drawn.
void DrawPartCard(const PartPickerScreen& picker, int row)
{
    const float k = ListCardHighlight(row);
    const CardNotes notes = NotesOf(picker, row);
    if (row == GetMaskedInt(&GarageCar().PartLevels[picker.Slot]))
        std::snprintf(MoneyText, sizeof MoneyText, "%s", Language == 0 ? Cp1251Text("УСТАНОВЛЕНО") : "INSTALLED");
    else
        FormatMoney(GetMaskedInt2(&PartRowAt(picker.Slot, row).Price), 0);
    const PartCardName name = PartCardNameOf(picker.Slot, row);
    const float w = picker.CardWidth;
    // The card whose row equals SlideOffsetC is centred at x = 0. With a width of 140 and an
    // offset of 2.5, row 4 lies at 140 * 1.5 = 210.
    DrawMenuCard(w * (static_cast<float>(row) - SlideOffsetC), -140.0f, w, 70.0f, name.Title, name.Subtitle,
                 notes.A.Text, notes.A.Style, notes.B.Text, notes.B.Style, MoneyText, k);
}

}  // namespace

// The sign is written apart from the number, hence the fabs. A delta of -12 with scale 1 and unit
// " KG" gives "-12 KG". NaN gives an empty note too, as it has no direction to report.
CardNote DifferenceNote(float delta, float scale, const char* format, const char* unit, bool betterWhenRising)
{
    CardNote note;
    if (delta == 0.0f || std::isnan(delta))
        return note;
    const bool rising = delta > 0.0f;
    char number[24];
    std::snprintf(number, sizeof number, format, std::fabs(delta) * scale);
    std::snprintf(note.Text, sizeof note.Text, "%s%s%s", rising ? "+" : "-", number, unit);
    // Equal flags mean an improvement: mass that falls gives false == false and style 7, mass that
    // rises gives style 4.
    note.Style = rising == betterWhenRising ? 7 : 4;
    return note;
}

// Rates the whole car twice, with and without the new part, so the note reflects how the part
// works with everything else fitted.
CardNote PowerNote(const CarRecord& installed, int slot, int row)
{
    if (slot == ExhaustSystem || slot == TurboKit)
        return {};   // the ratings do not count the exhaust or the turbo kit
    const float delta = ComputeCarPower(WithPart(installed, slot, row)) - ComputeCarPower(installed);
    return DifferenceNote(delta, 1.0f, "%1.0f", Language == 0 ? Cp1251Text(" ЛС") : " HP", true);
}

// Same trial as PowerNote, but a lower result counts as better.
CardNote MassNote(const CarRecord& installed, int slot, int row)
{
    if (slot == ExhaustSystem || slot == TurboKit)
        return {};
    const float delta = ComputeCarMass(WithPart(installed, slot, row)) - ComputeCarMass(installed);
    return DifferenceNote(delta, 1.0f, "%1.0f", Language == 0 ? Cp1251Text(" КГ") : " KG", false);
}

// Compares the table rows directly, without a trial car. A Factor1 of 1.05 against 1.00 becomes
// "+5^ GRIP".
CardNote GripNote(int installedRow, int row)
{
    const float delta = PartRowAt(Tires, row).Factor1 - PartRowAt(Tires, installedRow).Factor1;
    return DifferenceNote(delta, 100.0f, "%1.0f", "^ GRIP", true);
}

// The Factor1 difference is doubled: a row lower by 1.5 shows as "-3 KG" in the better style.
CardNote WheelMassNote(int slot, int installedRow, int row)
{
    const float delta = PartRowAt(slot, row).Factor1 - PartRowAt(slot, installedRow).Factor1;
    return DifferenceNote(delta, 2.0f, "%1.0f", Language == 0 ? Cp1251Text(" КГ") : " KG", false);
}

// The result points into the constant table, so it stays valid and must not be freed. Both callers
// stop on null.
const PartPickerScreen* PartPickerOf(int32_t screen)
{
    for (const PartPickerScreen& picker : kPickers)
        if (picker.Screen == screen)
            return &picker;
    return nullptr;
}

// An unknown slot or row gives empty strings instead of null pointers, so the result can be
// printed without a check.
PartCardName PartCardNameOf(int slot, int row)
{
    switch (slot) {
    case Tires: return row >= 0 && row < 8 ? PartCardName{kTireNames[row], "TIRES"} : PartCardName{"", ""};
    case Engine: return row >= 0 && row < 10 ? kEngineNames[row] : PartCardName{"", ""};
    case ExhaustSystem: return row >= 0 && row < 10 ? kExhaustNames[row] : PartCardName{"", ""};
    case TurboKit: return row >= 0 && row < 3 ? kTurboNames[row] : PartCardName{"", ""};
    case FrontWheels:
    case RearWheels:
        // Two neighbouring rows share a rim: rows 6 and 7 are both "CHRONO M", told apart by
        // "ULTRA REGULAR" and "STRETCHED".
        return row >= 0 && row < 40 ? PartCardName{kRimNames[row / 2], kWheelProfiles[row]} : PartCardName{"", ""};
    default: return {"", ""};
    }
}

// The order matters: the arrows move first, then the preview follows, so Enter in the same pass
// already works with the new position.
void RunPartPickerKeys(int32_t screen)
{
    const PartPickerScreen* picker = PartPickerOf(screen);
    if (!picker)
        return;
    SelectedCatalogItem = picker->Slot;
    RunStripArrows(picker->Entries - 1);
    Preview(*picker);
    if (KeyAccepted(kKeyEnter, kNeedNoBox | kNeedLoaded))
        Buy(*picker);
    if (KeyAccepted(kKeyEscape, kNeedNoBox | kNeedLoaded))
        DropPreview(*picker);
}

// The screen id is read once and used for both keys and drawing, so a screen change requested by a
// key can't mix two pickers in one frame.
void DrawPartPicker()
{
    const int32_t screen = CurrentScreen.load(std::memory_order_relaxed);
    RunPartPickerKeys(screen);
    const PartPickerScreen* picker = PartPickerOf(screen);
    if (!picker)
        return;
    // Must be matched by EndBoxShrink below, which is why the null return comes before it.
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text(picker->RussianTitle), Cp1251Text("ВЫБЕРИТЕ"), Cp1251Text(picker->RussianHintLine2),
                     picker->Title, "CHOOSE", picker->HintLine2);
    glEnable(GL_DEPTH_TEST);
    DrawListStrip(-190.0f, false, 1.0f);
    // First is the higher row: the cards are drawn from there down to Last.
    const StripRange range = VisibleStripCards();
    for (int row = range.First; row >= range.Last; --row)
        DrawPartCard(*picker, row);
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}
