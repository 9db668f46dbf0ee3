// The car information card's six figures in both units and languages, its bottom line, the
// guards against a record no catalogue entry or engine fits, and the class badge's looks.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "foundation/number_text.h"
#include "tests/support/gl_feedback.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/car_info_card.h"

namespace {

// A new car of model 3 with the given part levels. The levels are written after SetupNewCar so
// that the test's values are the ones that stand. One level goes to each slot from EngineUpgrade
// to BodyStiffness, both included, which relies on those slots being consecutive.
CarRecord CarWithLevels(int engine, int tires, int upgrades)
{
    InitCarCatalogue();
    CarRecord record;
    SetupNewCar(3, record);
    SetMaskedInt(&record.PartLevels[Engine], engine);
    SetMaskedInt(&record.PartLevels[Tires], tires);
    for (int slot = EngineUpgrade; slot <= BodyStiffness; ++slot)
        SetMaskedInt(&record.PartLevels[slot], upgrades);
    return record;
}

} // namespace

TEST(CarInfoCard, FiguresInBothUnitsAndLanguages)
{
    const CarRecord car = CarWithLevels(5, 0, 0);
    // Language 1 is English, 0 is Russian, and 2 has no unit texts, so its four figures are empty
    // while the engine and modification lines remain. In units 1 the 2700 mm become 106 inches
    // (2700 / 25.4 = 106.3), and 300 HP over 2222 LB gives 135 per 1000 LB.
    const struct {
        int Units, Language;
        const char *Wheelbase, *Ratio, *Power, *Mass;
    } cases[] = {
        {0, 1, "2700 MM", "300 HP/TONS", "300 HP", "1000 KG"},
        {1, 1, "106 INCHES", "135 HP/1000 LB", "300 HP", "2222 LB"},
        {0, 0, "2700 MM", "300 \xcb.\xd1./\xd2\xce\xcd\xcd\xd3", "300 \xcb.\xd1.", "1000 \xca\xc3"},
        {1, 0, "106 \xc4\xde\xc9\xcc\xce\xc2", "135 \xcb.\xd1./1000 \xd4\xd3\xcd\xd2\xce\xc2", "300 \xcb.\xd1.",
         "2222 \xd4\xd3\xcd\xd2\xce\xc2"},
        {0, 2, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const CarInfoFigures f = ComposeCarInfoFigures(car, 2700, 300.0f, 1000.0f, c.Units, c.Language);
        const std::string where = "units " + std::to_string(c.Units) + " language " + std::to_string(c.Language);
        EXPECT_STREQ(f.Engine, "VR38 3,800cc") << where;
        EXPECT_STREQ(f.Wheelbase, c.Wheelbase) << where;
        EXPECT_STREQ(f.Ratio, c.Ratio) << where;
        EXPECT_STREQ(f.Power, c.Power) << where;
        EXPECT_STREQ(f.Mass, c.Mass) << where;
        EXPECT_STREQ(f.Modification, "0^") << where;
    }
}

TEST(CarInfoCard, EngineLinesAndModification)
{
    // Level 4 in tires and upgrades makes 100, and higher levels go past it instead of stopping
    // there. The engine level adds nothing: engine 10 with the rest at 0 still reads 0. Engines 10
    // and -1 lie just outside the named ones and leave the line empty.
    const struct {
        int Engine, Tires, Upgrades;
        const char *EngineLine, *Modification;
    } cases[] = {
        {0, 0, 0, "1JZ 2,500cc", "0^"},   {9, 4, 4, "LS7 7,000cc", "100^"},   {1, 7, 5, "SR20 2,000cc", "132^"},
        {10, 0, 0, "", "0^"},             {-1, 0, 0, "", "0^"},
    };
    for (const auto& c : cases) {
        const CarInfoFigures f = ComposeCarInfoFigures(CarWithLevels(c.Engine, c.Tires, c.Upgrades), 2500, 200.0f,
                                                       1200.0f, 0, 1);
        EXPECT_STREQ(f.Engine, c.EngineLine) << c.Engine;
        EXPECT_STREQ(f.Modification, c.Modification) << c.Engine;
    }
}

TEST(CarInfoCard, ClassLooks)
{
    EXPECT_STREQ(CarClassLookOf(0).Letter, "A");
    EXPECT_FLOAT_EQ(CarClassLookOf(0).Colour[2], 0.95f);
    EXPECT_STREQ(CarClassLookOf(5).Letter, "F");
    // Classes outside 0 to 5 also get the letter A, so the letter alone would not tell the
    // fallback from class 0; its 0.5 red and green are checked as well.
    for (int carClass : {6, -1, 100}) {
        EXPECT_STREQ(CarClassLookOf(carClass).Letter, "A") << carClass;
        EXPECT_FLOAT_EQ(CarClassLookOf(carClass).Colour[0], 0.5f) << carClass;
        EXPECT_FLOAT_EQ(CarClassLookOf(carClass).Colour[1], 0.5f) << carClass;
    }
}

namespace {
// GoogleTest does not allow TEST and TEST_F in one suite, so the drawing tests need a suite name
// other than CarInfoCard.
class CarInfoCardGl : public WidgetGl {};
// Frame (plates, gloss, strip) and the six English labels.
constexpr size_t kFrameAndLabels = 4 + 6 + 9 + 5 + 5 + 4 + 12;
} // namespace

TEST_F(CarInfoCardGl, ARecordWithoutACatalogueModelDrawsFrameAndLabelsOnly)
{
    CarRecord car = CarWithLevels(2, 0, 0);
    for (int model : {-1, 20, 1000}) {
        SetMaskedInt(&car.ModelId, model);
        // Old text is planted before each draw, so an empty result proves that the card cleared it
        // and did not merely leave it alone.
        std::strcpy(CarInfoEngineText, "stale");
        // The 1 after the car asks for the price line, yet without a catalogue model no price is
        // composed.
        EXPECT_EQ(CaptureQuads([&] { DrawCarInfoCard(0, 0, 150, 110, car, 1, 0.0f); }).size(), kFrameAndLabels) << model;
        EXPECT_STREQ(CarInfoEngineText, "") << model;
        EXPECT_STREQ(CarInfoPriceText, "") << model;
    }
}

TEST_F(CarInfoCardGl, BottomLineAndPremiumMark)
{
    CarRecord car = CarWithLevels(2, 0, 0);
    // Drawn in English and without the price; this count is the baseline for both the language and
    // the premium comparisons below.
    const size_t garage = CaptureQuads([&] { DrawCarInfoCard(0, 0, 150, 110, car, 0, 0.0f); }).size();
    EXPECT_STREQ(CarInfoEngineText, "RB25 2,500cc");
    // The result lands in the shared NumberText, so it is copied into a string before any further
    // drawing. Entry 3 is the model CarWithLevels sets up.
    FormatThousands(GetMaskedInt2(&CarCatalogue[3].Price));
    const std::string price = std::string("$") + NumberText;
    Language = 2;   // the price shows in any language; the labels and most figures do not
    const size_t store = CaptureQuads([&] { DrawCarInfoCard(0, 0, 150, 110, car, 1, 0.0f); }).size();
    const size_t bare = CaptureQuads([&] { DrawCarInfoCard(0, 0, 150, 110, car, 0, 0.0f); }).size();
    EXPECT_STREQ(CarInfoPriceText, price.c_str());
    // The two draws differ only in the price line, which costs one quad per character, dollar sign
    // and separators included: a text such as "$35,000" would add 7.
    EXPECT_EQ(store, bare + price.size());
    EXPECT_LT(bare, garage);
    // Back to English, or the missing labels would hide the single quad that kind 2 adds to the
    // garage count.
    Language = 1;
    SetMaskedInt(&car.CarKind, 2);
    EXPECT_EQ(CaptureQuads([&] { DrawCarInfoCard(0, 0, 150, 110, car, 0, 0.0f); }).size(), garage + 1) << "premium mark";
}

TEST_F(CarInfoCardGl, ClassBadgePrintsInTheClassColour)
{
    const std::vector<Quad> quads = CaptureQuads([] { DrawCarClassBadge(6, 1.0f, 0.8f, 0); });
    // Stops the test before quads[1] is read if the badge drew a different number of quads.
    ASSERT_EQ(quads.size(), 1u + 1 + 5 + 11);
    // Class 6 is past the last one, so the second quad shows the fallback's 0.5 red; its alpha is
    // the 0.8 passed in the call.
    EXPECT_FLOAT_EQ(quads[1].Colour[0], 0.5f);
    EXPECT_FLOAT_EQ(quads[1].Colour[3], 0.8f);
    EXPECT_FLOAT_EQ(CaptureQuads([] { DrawCarClassBadge(2, 1.0f, 1.0f, 1); })[1].Colour[1], 0.95f) << "lit form";
}
