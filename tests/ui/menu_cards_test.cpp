// Menu cards: plate sizes, zoom, the frosted texel under each corner, atlas crops and the
// picture-index rules; drawn, the frosted plates show the scene copy beneath them.
#include <cstring>
#include <gtest/gtest.h>

#include "career/settings_file.h"
#include "render/render_targets.h"
#include "render/text_printing.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_feedback.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/menu_cards.h"

// Checks the menu cards first as arithmetic and then as drawn. The drawn tests either read single
// pixels back or capture the quads in drawing order, so a quad's index tells which part it is and
// a change in the count tells what was added or left out. They steer the drawing through globals
// such as FadeEase, LowQualityEffects and Language, set before the draw.
TEST(MenuCards, PlatesAreTwoAndThreeUnitsSmallerThanTheSlot)
{
    const CardPlates plates = CardPlateExtents(150.0f, 110.0f);
    // The extents are half sizes measured from the centre, hence the doubling: 150 − 2 = 148 for
    // the outer plate and 150 − 3 = 147 for the inner one.
    EXPECT_FLOAT_EQ(2 * plates.OuterX, 148.0f);
    EXPECT_FLOAT_EQ(2 * plates.OuterY, 108.0f);
    EXPECT_FLOAT_EQ(2 * plates.InnerX, 147.0f);
    EXPECT_FLOAT_EQ(2 * plates.InnerY, 107.0f);
}

// The scale grows with the square of the highlight and the lift in proportion to it: at 0.5 they
// are 1 + 0.1 × 0.25 = 1.025 and 0.1 × 0.5 = 0.05.
TEST(MenuCards, HighlightZoomsAndLifts)
{
    const struct {
        float K, Scale, Lift;
    } cases[] = {{0.0f, 1.0f, 0.0f}, {0.5f, 1.025f, 0.05f}, {1.0f, 1.1f, 0.1f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(HighlightZoomOf(c.K).Scale, c.Scale) << c.K;
        EXPECT_FLOAT_EQ(HighlightZoomOf(c.K).Lift, c.Lift) << c.K;
    }
}

TEST(MenuCards, FrostedTexelIsThePixelUnderTheZoomedCorner)
{
    // These four globals map interface units to pixels: −400 to 400 becomes 0 to 1280 and −225 to
    // 225 becomes 0 to 720.
    OrthoRight = 400.0f;
    OrthoTop = 225.0f;
    ScreenWidth = 1280;
    ScreenHeight = 720;
    // The lower left corner of a 150 × 110 card at (100, 50), fully highlighted.
    const SceneTexel texel = FrostedTexel(100.0f, 50.0f, 1.1f, -74.0f, -54.0f);
    // The zoom applies to the corner's offset, not to the card's centre: 100 − 74 × 1.1 = 18.6,
    // and (400 + 18.6) / 800 × 1280 = 669.76.
    EXPECT_NEAR(texel.S, (400.0f + 100.0f - 81.4f) / 800.0f * 1280.0f, 1e-3f);
    EXPECT_NEAR(texel.T, (225.0f + 50.0f - 59.4f) / 450.0f * 720.0f, 1e-3f);
}

TEST(MenuCards, AtlasCropsKeepThePicturesUndistorted)
{
    // tex60 rows are square: the band's height in rows matches the card's shape.
    const TexRect band = PictureAtlasBand(4, 150.0f, 110.0f);
    // The atlas has 16 rows, so row 4 starts at 4/16 and its middle lies half a row, 1/32, further
    // on. Cropping evenly about the middle keeps the picture centred.
    EXPECT_FLOAT_EQ((band.V0 + band.V1) / 2, 4.0f / 16 + 1.0f / 32);
    EXPECT_NEAR((band.V1 - band.V0) * 16 / (band.U1 - band.U0), 108.0f / 148.0f, 1e-5f);
    // tex23 rows are twice as wide as high.
    const TexRect wide = TrackPictureCrop(3, 150.0f, 60.0f);
    EXPECT_FLOAT_EQ(wide.U1 - wide.U0, 1.0f);
    // The shape to match is the outer plate, 148 × 58. The full width is kept and 2 × 58 / 148 ≈
    // 0.78 of a row's height is used.
    EXPECT_NEAR((wide.V1 - wide.V0) * 16 / 2, 58.0f / 148.0f, 1e-5f);
    const TexRect tall = TrackPictureCrop(3, 60.0f, 150.0f);
    EXPECT_FLOAT_EQ(tall.V0, 3.0f / 16);
    EXPECT_FLOAT_EQ(tall.V1, 4.0f / 16);
    // A tall card is cropped the other way: the row keeps its full height and the width shrinks to
    // 58 / 148 / 2 ≈ 0.196 of the sheet.
    EXPECT_NEAR(2 * (tall.U1 - tall.U0), 58.0f / 148.0f, 1e-5f);
}

// Both lookups answer null outside their tables, so callers must test the result before reading
// it. Tier 7 and picture −106 are the last entries, with 8 and −107 just beyond.
TEST(MenuCards, TiersAndSpecialPictures)
{
    EXPECT_FLOAT_EQ(BadgeTierColour(1)[2], 1.0f);
    EXPECT_FLOAT_EQ(BadgeTierColour(7)[1], 0.15f);
    EXPECT_EQ(BadgeTierColour(8), nullptr);
    EXPECT_EQ(BadgeTierColour(-1), nullptr);
    ASSERT_NE(SpecialPictureOf(-100), nullptr);
    EXPECT_EQ(SpecialPictureOf(-100)->Texture, 11);
    EXPECT_FLOAT_EQ(SpecialPictureOf(-100)->CentreX, -50.0f);
    EXPECT_FLOAT_EQ(SpecialPictureOf(-101)->Coordinates.U0, 0.875f);
    EXPECT_FLOAT_EQ(SpecialPictureOf(-106)->Width, 80.0f);
    EXPECT_EQ(SpecialPictureOf(-106)->Texture, 43);
    EXPECT_EQ(SpecialPictureOf(-99), nullptr);
    EXPECT_EQ(SpecialPictureOf(-107), nullptr);
}

namespace {

class MenuCardsGl : public WidgetGl {};

// Turns a colour into rounded 0 to 255 channels after brightening: 0.4 at 1.5 becomes 153. Nothing
// is clamped, so a product above 1 would ask for more than a pixel can hold.
std::array<int, 3> Scaled(const Rgb& c, float by)
{
    return {static_cast<int>(c[0] * by * 255 + 0.5f), static_cast<int>(c[1] * by * 255 + 0.5f),
            static_cast<int>(c[2] * by * 255 + 0.5f)};
}

void ExpectNear(const std::array<int, 3>& got, const std::array<int, 3>& want, int tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i;
}

} // namespace

// For a card 20 high the outer plate ends at 9 and the inner at 8.5, so y = 8.85 hits only the
// rim, which shows the scene 1.5 times as bright.
TEST_F(MenuCardsGl, FrostedPlatesShowTheSceneWithALitRim)
{
    SetInterfaceSpace(40.0f);   // a zoomed space: 32 pixels per unit
    const Rgb scene = {0.4f, 0.2f, 0.6f};
    DrawMenuCard(0, 0, 30, 20, "", "", "", 0, "", 0, "", 0.0f);
    ExpectNear(PixelAt(0.0f, 4.0f), Scaled(scene, 1.0f), 2, "inner plate");
    ExpectNear(PixelAt(0.0f, 8.85f), Scaled(scene, 1.5f), 4, "top rim");

    // The scene's red and blue differ, so equal channels prove that the cheap plates no longer
    // show the scene.
    LowQualityEffects = 1;
    Clear({0, 0, 0});
    DrawMenuCard(0, 0, 30, 20, "", "", "", 0, "", 0, "", 0.0f);
    const std::array<int, 3> inner = PixelAt(0.0f, 4.0f), rim = PixelAt(0.0f, 8.85f);
    EXPECT_EQ(inner[0], inner[2]) << "a flat grey plate";
    EXPECT_EQ(rim[0], rim[2]) << "a flat grey rim";
    EXPECT_LT(inner[0], 128);
}

TEST_F(MenuCardsGl, PlatesSampleThePixelUnderTheirZoomedCorners)
{
    const std::vector<Quad> quads = CaptureQuads([] { DrawMenuCard(100, 50, 150, 110, "", "", "", 0, "", 0, "", 1.0f); });
    ASSERT_GE(quads.size(), 4u);
    for (int plate = 0; plate < 2; ++plate) {
        // The outer plate is drawn first, 74 × 54 in half sizes, then the inner one, 73.5 × 53.5.
        const float half = plate == 0 ? 74.0f : 73.5f, halfY = plate == 0 ? 54.0f : 53.5f;
        const SceneTexel low = FrostedTexel(100, 50, 1.1f, -half, -halfY), high = FrostedTexel(100, 50, 1.1f, half, halfY);
        EXPECT_NEAR(quads[plate].S0, low.S, 0.01f) << plate;
        EXPECT_NEAR(quads[plate].T0, low.T, 0.01f) << plate;
        EXPECT_NEAR(quads[plate].S1, high.S, 0.01f) << plate;
        EXPECT_NEAR(quads[plate].T1, high.T, 0.01f) << plate;
        // On screen the plate lies exactly where its texels come from.
        EXPECT_NEAR(quads[plate].Left, low.S, 0.01f) << plate;
        EXPECT_NEAR(quads[plate].Top, high.T, 0.01f) << plate;
    }
}

// FadeEase 0 with full highlight separates the two: the plates vanish while the strip keeps its
// full colour.
TEST_F(MenuCardsGl, AccentStripFollowsTheHighlightNotTheFade)
{
    SetInterfaceSpace(40.0f);
    FadeEase = 0.0f;
    DrawMenuCard(0, 0, 30, 20, "", "", "", 0, "", 0, "", 1.0f);
    // The strip spans 3 units above the outer plate's bottom, zoomed by 1.1.
    ExpectNear(PixelAt(0.0f, -9.0f * 1.1f + 1.5f), {230, 23, 54}, 6, "strip at fade 0");
    ExpectNear(PixelAt(0.0f, 4.0f), {0, 0, 0}, 1, "plates faded out");
    FadeEase = 1.0f;
    // Without this the strip from the first draw would still be in the target and the last check
    // would read it.
    Clear({0, 0, 0});
    DrawMenuCard(0, 0, 30, 20, "", "", "", 0, "", 0, "", 0.0f);
    EXPECT_LT(PixelAt(0.0f, -9.0f + 1.5f)[0], 150) << "no strip without highlight";
}

TEST_F(MenuCardsGl, PictureIndicesOutsideTheGlintTableDrawNoPicture)
{
    std::memset(PictureGlintPhase, 0, sizeof PictureGlintPhase);
    DrawPictureCard(0, 0, 150, 110, "", "", "", "", 0.0f, 0);
    // A drawn picture moves its own glint phase on by 0.005, which is how the loop below can tell
    // that no other phase was touched.
    EXPECT_FLOAT_EQ(PictureGlintPhase[0], 0.005f);
    const auto plain = CaptureQuads([] { DrawPictureCard(0, 0, 150, 110, "", "", "", "", 0.0f, -1); });
    for (int picture : {20, 57, 99, 116, 300}) {
        EXPECT_EQ(CaptureQuads([&] { DrawPictureCard(0, 0, 150, 110, "", "", "", "", 0.0f, picture); }).size(),
                  plain.size())
            << picture;
    }
    // This has to come before picture 4 is drawn, since that draw may advance a phase too.
    for (int p = 1; p < kPictureGlintCount; ++p)
        EXPECT_EQ(PictureGlintPhase[p], 0.0f) << p;
    // A picture adds itself, its glint and a second gloss; a special icon only itself.
    EXPECT_EQ(CaptureQuads([] { DrawPictureCard(0, 0, 150, 110, "", "", "", "", 0.0f, 4); }).size(), plain.size() + 3);
    EXPECT_EQ(CaptureQuads([] { DrawPictureCard(0, 0, 150, 110, "", "", "", "", 0.0f, 100); }).size(), plain.size() + 2);
    EXPECT_EQ(CaptureQuads([] { DrawPictureCard(0, 0, 150, 110, "", "", "", "", 0.0f, -103); }).size(), plain.size() + 1);
}

// The badge is picked out of the captured quads by its texture corner. If none matches, the helper
// returns −1 in each channel, which equals neither expected colour, so the test fails.
TEST_F(MenuCardsGl, TierOutsideTheTableLeavesTheTintWhite)
{
    const auto tintOf = [](int tier) {
        for (const Quad& quad : CaptureQuads([&] { DrawBadgeCard(0, 0, 150, 110, "", "", "", 0, "", 0, "", 0.0f, 2, tier); }))
            if (quad.T1 < 0.51f && quad.T1 > 0.49f && quad.S0 > 0.24f && quad.S0 < 0.26f)
                return std::array<float, 3>{quad.Colour[0], quad.Colour[1], quad.Colour[2]};
        return std::array<float, 3>{-1, -1, -1};
    };
    EXPECT_EQ(tintOf(1), (std::array<float, 3>{0.25f, 0.5f, 1.0f}));
    EXPECT_EQ(tintOf(8), (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
}

TEST_F(MenuCardsGl, TextsNotesAndLanguages)
{
    const size_t frame = CaptureQuads([] { DrawMenuCard(0, 0, 150, 110, "", "", "", 0, "", 0, "", 0.0f); }).size();
    EXPECT_EQ(frame, 4u) << "plates, gloss and strip";
    // A note stands on a box: two caps and a box per glyph, then the glyphs.
    EXPECT_EQ(CaptureQuads([] { DrawMenuCard(0, 0, 150, 110, "", "", "NEW", 4, "", 0, "", 0.0f); }).size(), frame + 5 + 3);
    // The box applies to the note alone; a flag left set would put a box behind the next text as
    // well.
    EXPECT_EQ(TextBackgroundOnce, 0);
    Language = 2;
    EXPECT_EQ(CaptureQuads([] { DrawPictureCard(0, 0, 150, 110, "A", "B", "C", "D", 0.0f, -1); }).size(),
              CaptureQuads([] { DrawPictureCard(0, 0, 150, 110, "", "", "", "", 0.0f, -1); }).size());
    Language = 1;
    // Under language 1 only the second pair of texts is drawn: CD and E make the three extra
    // glyphs.
    EXPECT_EQ(CaptureQuads([] { DrawPictureCard(0, 0, 150, 110, "A", "B", "CD", "E", 0.0f, -1); }).size(),
              CaptureQuads([] { DrawPictureCard(0, 0, 150, 110, "", "", "", "", 0.0f, -1); }).size() + 3);
}
