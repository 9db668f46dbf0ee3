/*
 * Turns one car record into six short text figures and prints them on a menu card laid out from
 * its plate extents. DrawCarInfoCard opens the card frame, draws the plates, gloss and accent
 * strip, has ComposeCarInfoFigures build the texts when the model is in the catalogue, and prints
 * them before it closes the frame. FormatThousands hands its result over in the shared NumberText,
 * so each result is copied out before the next call. The certificate badge is separate and draws
 * straight in the caller's coordinates, scaled for the duration of the call.
 */
#include "ui/car_info_card.h"

#include <GL/glew.h>
#include <cstdio>

#include "career/car_ratings.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "foundation/number_text.h"
#include "render/text_printing.h"
#include "screens/screen_state.h"
#include "ui/language_text.h"
#include "ui/menu_cards.h"
#include "ui/widget_quads.h"

char CarInfoEngineText[kCarInfoTextBytes] = {};
char CarInfoPriceText[kCarInfoTextBytes] = {};

namespace {

constexpr int kPremiumMarkTexture = 1;
constexpr int kClassBadgeTexture = 17;
constexpr int kPremiumCarKind = 2;
constexpr int kModificationLevelCount = 7;   // the tire level and the six upgrades after the engine

struct EngineName {
    const char* Code;
    uint32_t Displacement;   // cc
};
// Indexed by the record's engine level, so the order matters. Each code ends in a space because
// the engine line's format puts none between code and displacement.
const EngineName kEngineNames[kEngineCount] = {
    {"1JZ ", 2500}, {"SR20 ", 2000}, {"RB25 ", 2500}, {"RB26 ", 2600}, {"2JZ ", 3000},
    {"VR38 ", 3800}, {"2UZ ", 4600}, {"S62 ", 5000},  {"LS3 ", 6200},  {"LS7 ", 7000},
};

const CarClassLook kClassLooks[] = {
    {"A", {0.25f, 0.25f, 0.95f}}, {"B", {0.9f, 0.45f, 0.15f}}, {"C", {0.15f, 0.95f, 0.15f}},
    {"D", {0.15f, 0.85f, 0.95f}}, {"E", {0.85f, 0.85f, 0.1f}}, {"F", {0.95f, 0.05f, 0.95f}},
};
const CarClassLook kUnknownClass = {"A", {0.5f, 0.5f, 0.5f}};

// The Russian figures' formats.
constexpr const char* kRuInches = "%1i ДЮЙМОВ";
constexpr const char* kRuPerTonne = "%1.0f Л.С./ТОННУ";
constexpr const char* kRuPerKilopound = "%1.0f Л.С./1000 ФУНТОВ";
constexpr const char* kRuHorsepower = "%1.0f Л.С.";
constexpr const char* kRuKilograms = "%1.0f КГ";
constexpr const char* kRuPounds = "%1.0f ФУНТОВ";

struct CardLabel {
    const char* Russian;
    const char* English;
};
// Left and right column, top row first.
const CardLabel kLeftLabels[3] = {
    {"ДВИГАТЕЛЬ", "ENGINE"},
    {"БАЗА", "WHEELBASE"},
    {"СООТНОШЕНИЕ", "RATIO"},
};
const CardLabel kRightLabels[3] = {
    {"МОЩНОСТЬ", "POWER"},
    {"МАССА", "MASS"},
    {"МОДИФИКАЦИЯ", "MODIFICATION"},
};
constexpr CardLabel kGarageOffer = {"ЗАБРАТЬ В ГАРАЖ", "GET THIS IN GARAGE"};
constexpr CardLabel kCarAndGarage = {"МАШИНА & ГАРАЖ", "CAR & GARAGE"};

int Level(const CarRecord& record, int slot)
{
    return GetMaskedInt(&record.PartLevels[slot]);
}

// An engine kind outside the table leaves an empty line, which PrintBoxed later skips. The
// precisions cap the text at 6 + 20 + 2 characters, which with the terminator fits the 32 bytes.
void ComposeEngineLine(int kind, char* out)
{
    out[0] = 0;
    if (kind < 0 || kind >= kEngineCount)
        return;
    FormatThousands(kEngineNames[kind].Displacement);
    std::snprintf(out, kCarInfoTextBytes, "%.6s%.20scc", kEngineNames[kind].Code, NumberText);
}

float ModificationPercent(const CarRecord& record)
{
    // Adds the tire level and six consecutive slots starting at EngineUpgrade, so those slots must
    // stay adjacent. Seven levels of 4 make 28 and give 100 percent; a sum of 7 gives 25.
    int sum = Level(record, Tires);
    for (int slot = EngineUpgrade; slot < EngineUpgrade + kModificationLevelCount - 1; ++slot)
        sum += Level(record, slot);
    return static_cast<float>(sum) / 28.0f * 100.0f;
}

void PrintBoxed(float x, float y, int align, const char* text)
{
    // Returning before the background flag is raised keeps an empty figure from leaving it set for
    // whatever text is printed next.
    if (!*text)
        return;
    TextBackgroundOnce = 1;
    PrintPlainText(x, y, 0, FadeEase, 1, 0.6f, align, text);
}

// Fills a 50 by 50 square in the plate's top left corner, then puts the colour back to opaque
// white so the fade does not carry into later drawing.
void DrawPremiumMark(const CardPlates& p)
{
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kPremiumMarkTexture].GlName);
    glColor4f(1.0f, 1.0f, 1.0f, FadeEase);
    DrawTexturedQuad(-p.OuterX, p.OuterY - 50.0f, -p.OuterX + 50.0f, p.OuterY, 0.0f, 1.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Rows are 16 apart, with each value 8 below its label: the first label sits 40 under the plate's
// top and its value 48 under. The right column mirrors the left about x = 0 and is printed with
// align 2 instead of 0.
void DrawCardFigures(const CardPlates& p, const CarInfoFigures& figures)
{
    const float fade = FadeEase;
    const float left = -p.OuterX + 5.0f, right = p.OuterX - 5.0f;
    for (int row = 0; row < 3; ++row) {
        const float y = p.OuterY - 40.0f - 16.0f * row;
        PrintPlainText(left, y, 0, fade, 3, 0.6f, 0, InLanguage(kLeftLabels[row].Russian, kLeftLabels[row].English));
        PrintPlainText(right, y, 0, fade, 3, 0.6f, 2, InLanguage(kRightLabels[row].Russian, kRightLabels[row].English));
    }
    const char* leftValues[3] = {figures.Engine, figures.Wheelbase, figures.Ratio};
    const char* rightValues[3] = {figures.Power, figures.Mass, figures.Modification};
    for (int row = 0; row < 3; ++row) {
        const float y = p.OuterY - 48.0f - 16.0f * row;
        PrintBoxed(-p.OuterX + 10.5f, y, 0, leftValues[row]);
        PrintBoxed(p.OuterX - 10.5f, y, 2, rightValues[row]);
    }
}

// A figure's format in the language shown, never null.
const char* FigureFormat(bool russian, const char* russianUtf8, const char* english)
{
    // Falls back to English when the conversion gives null, since snprintf needs a real format.
    // Both formats of a pair must take the same argument type, because the caller passes one value
    // for either: an int for inches, a float for the others.
    const char* format = russian ? Cp1251Text(russianUtf8) : nullptr;
    return format ? format : english;
}

} // namespace

CarInfoFigures ComposeCarInfoFigures(const CarRecord& record, int wheelbaseMm, float power, float mass, int units,
                                     int language)
{
    // Zeroed first, so that the early return for another language hands back empty strings. The
    // engine line and the modification percentage need no translation and are filled in before
    // that test.
    CarInfoFigures f = {};
    ComposeEngineLine(Level(record, Engine), f.Engine);
    std::snprintf(f.Modification, sizeof f.Modification, "%1.0f^", ModificationPercent(record));
    if (language != 0 && language != 1)
        return f;
    const bool russian = language == 0;
    std::snprintf(f.Power, sizeof f.Power, FigureFormat(russian, kRuHorsepower, "%1.0f HP"), power);
    if (units == 0) {
        std::snprintf(f.Wheelbase, sizeof f.Wheelbase, "%1i MM", wheelbaseMm);
        // Power per 1000 kg: 300 HP and 1500 kg give 300 / 1.5 = 200.
        std::snprintf(f.Ratio, sizeof f.Ratio, FigureFormat(russian, kRuPerTonne, "%1.0f HP/TONS"), power / (mass / 1000.0f));
        std::snprintf(f.Mass, sizeof f.Mass, FigureFormat(russian, kRuKilograms, "%1.0f KG"), mass);
    } else {
        // The cast drops the fraction instead of rounding: 2700 mm is 106.3 inches and shows as
        // 106.
        const int inches = static_cast<int>(static_cast<float>(wheelbaseMm) / 25.4f);
        std::snprintf(f.Wheelbase, sizeof f.Wheelbase, FigureFormat(russian, kRuInches, "%1i INCHES"), inches);
        // Dividing by 0.45 turns kilograms into pounds, here and for the mass below. A car of 1350
        // kg counts as 3000 LB, so 300 HP gives 300 / 3 = 100.
        std::snprintf(f.Ratio, sizeof f.Ratio, FigureFormat(russian, kRuPerKilopound, "%1.0f HP/1000 LB"),
                      power / (mass / 0.45f / 1000.0f));
        std::snprintf(f.Mass, sizeof f.Mass, FigureFormat(russian, kRuPounds, "%1.0f LB"), mass / 0.45f);
    }
    return f;
}

void DrawCarInfoCard(float x, float y, float w, float h, const CarRecord& record, int mode, float k)
{
    const CardPlates plates = CardPlateExtents(w, h);
    const float fade = FadeEase;
    const int model = GetMaskedInt(&record.ModelId);
    // Guards the catalogue lookup. A model outside it still gets its plates and labels, but no
    // name, year or figures, and the price line stays empty.
    const bool known = model >= 0 && model < kCarModelCount;
    CarInfoEngineText[0] = 0;
    CarInfoPriceText[0] = 0;
    BeginCardFrame(x, y, k);
    DrawCardPlates(x, y, plates, k);
    DrawCardGloss(plates, 0.25f * fade);
    if (GetMaskedInt(&record.CarKind) == kPremiumCarKind)
        DrawPremiumMark(plates);
    DrawCardAccentStrip(plates, k);
    CarInfoFigures figures = {};
    if (known) {
        const CarModel& car = CarCatalogue[model];
        PrintText(plates.OuterX - 5.0f, plates.OuterY - 9.0f, 0, fade, 3, 1.15f, false, 2, "%.16s", car.Name);
        PrintText(plates.OuterX - 5.0f, plates.OuterY - 21.0f, 0, fade, 1, 1.15f, false, 2, "%1i", car.Year);
        figures = ComposeCarInfoFigures(record, car.WheelbaseMm, ComputeCarPower(record), ComputeCarMass(record), Units,
                                        Language);
        // The engine line was copied into figures while NumberText still held the displacement;
        // the price formatting below overwrites that buffer.
        std::snprintf(CarInfoEngineText, sizeof CarInfoEngineText, "%s", figures.Engine);
        FormatThousands(GetMaskedInt2(&car.Price));
        // The dollar sign, at most 29 characters and the terminator take 31 of the 32 bytes.
        std::snprintf(CarInfoPriceText, sizeof CarInfoPriceText, "$%.29s", NumberText);
    }
    DrawCardFigures(plates, figures);
    const float bottom = plates.OuterY - 99.0f;
    if (mode == 1)
        PrintPlainText(0.0f, bottom, 0, fade, 1, 1.15f, 1, CarInfoPriceText);
    else if (mode == 2)
        PrintPlainText(0.0f, bottom, 0, fade, 1, 1.15f, 1, InLanguage(kGarageOffer.Russian, kGarageOffer.English));
    // An exact float comparison: the extra caption appears on cards passed a height of exactly
    // 200, and a computed height that is slightly off goes without it.
    if (h == 200.0f)
        PrintPlainText(plates.OuterX - 5.0f, -plates.OuterY + 10.0f, 0, fade, 1, 1.15f, 2,
                       InLanguage(kCarAndGarage.Russian, kCarAndGarage.English));
    EndCardFrame(x, y, k);
}

CarClassLook CarClassLookOf(int carClass)
{
    // The bound comes from the table's own size, so a class added there is accepted without a
    // change here.
    if (carClass < 0 || carClass >= static_cast<int>(sizeof kClassLooks / sizeof kClassLooks[0]))
        return kUnknownClass;
    return kClassLooks[carClass];
}

namespace {

void PrintInClassColour(const CarClassLook& look, float alpha, bool lit, float x, float y, int font, float size,
                        const char* text)
{
    // The class colour is handed over as GL's current colour, as neither print call is given one,
    // and is set again for each text.
    glColor4f(look.Colour[0], look.Colour[1], look.Colour[2], alpha);
    if (lit)
        PrintPlainText3D(x, y, -1, alpha, font, size, 1, text);
    else
        PrintPlainText(x, y, -1, alpha, font, size, 1, text);
}

} // namespace

// Scales the current matrix and undoes it at the end with the reciprocal instead of a push and
// pop, so scale must not be zero and no return may be added in between. The flat form also leaves
// blending switched on, and both forms leave the class colour current.
void DrawCarClassBadge(int carClass, float scale, float alpha, uint8_t lit)
{
    const CarClassLook look = CarClassLookOf(carClass);
    glScalef(scale, scale, 1.0f);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kClassBadgeTexture].GlName);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    if (!lit) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        DrawTexturedQuad(0.0f, -16.0f, 128.0f, 16.0f, 0.0f, 1.0f, 0.0f, 1.0f);
        PrintInClassColour(look, alpha, false, 15.0f, -2.0f, 1, 3.0f, look.Letter);
        PrintInClassColour(look, alpha, false, 55.0f, 4.0f, 1, 1.5f, "CLASS");
        PrintInClassColour(look, alpha, false, 56.0f, -8.0f, 2, 0.9f, "certificate");
    } else {
        // The normal faces +z for the scene's lighting. The lit plate is 1.6 by 0.4 units against
        // 128 by 32 in the flat form, so both keep the 4:1 shape, while the text positions are set
        // separately for each.
        glNormal3f(0.0f, 0.0f, 1.0f);
        DrawTexturedQuad(0.0f, -0.2f, 1.6f, 0.2f, 0.0f, 1.0f, 0.0f, 1.0f);
        PrintInClassColour(look, alpha, true, 0.25f, -0.03f, 1, 1.55f, look.Letter);
        PrintInClassColour(look, alpha, true, 0.74f, 0.03f, 1, 0.63f, "CLASS");
        PrintInClassColour(look, alpha, true, 0.75f, -0.12f, 1, 0.35f, "certificate");
    }
    glScalef(1.0f / scale, 1.0f / scale, 1.0f);
}
