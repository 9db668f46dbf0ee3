// Menu rows and progress indicators: slider geometry, the loading bar's sweep, the ring's lit
// dots, and what a row draws at each level and language.
#include <gtest/gtest.h>

#include "app/clocks.h"
#include "career/settings_file.h"
#include "render/bitmap_fonts.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_feedback.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/menu_rows.h"

// Checks the menu's rows, loading bar and progress ring, first their numbers and then the quads
// they draw. The sums fix where a knob, sweep or lit dot belongs; the drawn tests show that the
// same values reach the screen, at 1.6 pixels per interface unit. Drawing the loading bar also
// changes LoadingProgress, so the test sets it just before the draw.
TEST(MenuRows, SliderKnobAndTrack)
{
    // The knob stands at −51 + 112 × value, and the track stops 5 units short of it on each side.
    // Those two ends are held between −55 and 65: at value 1 the right part would start at 66 and
    // is pulled back to 65, which leaves it empty.
    const struct {
        float Value, Knob, LeftTo, RightFrom;
    } cases[] = {
        {0.0f, -51.0f, -55.0f, -46.0f},
        {0.5f, 5.0f, 0.0f, 10.0f},
        {1.0f, 61.0f, 56.0f, 65.0f},
        {1.5f, 117.0f, 65.0f, 65.0f},    // the knob leaves the track, the track stays put
        {-0.5f, -107.0f, -55.0f, -55.0f},
    };
    for (const auto& c : cases) {
        const SliderRowGeometry g = SliderRowGeometryOf(c.Value);
        EXPECT_FLOAT_EQ(g.Knob, c.Knob) << c.Value;
        EXPECT_FLOAT_EQ(g.LeftFrom, -55.0f) << c.Value;
        EXPECT_FLOAT_EQ(g.LeftTo, c.LeftTo) << c.Value;
        EXPECT_FLOAT_EQ(g.RightFrom, c.RightFrom) << c.Value;
        EXPECT_FLOAT_EQ(g.RightTo, 65.0f) << c.Value;
    }
}

TEST(MenuRows, LoadingSweepAndRing)
{
    // The sweep gains 0.005 per unit of frame time: 0.5 + 10 × 0.005 = 0.55.
    EXPECT_FLOAT_EQ(AdvancedLoadingProgress(0.5f, 10.0), 0.55f);
    EXPECT_FLOAT_EQ(AdvancedLoadingProgress(0.5f, 0.0), 0.5f) << "a stalled frame does not move it";
    // The sum is 1.004, but the sweep starts again at 0 and does not carry the 0.004 over.
    EXPECT_FLOAT_EQ(AdvancedLoadingProgress(0.999f, 1.0), 0.0f) << "wraps past 1";
    const struct {
        float Value;
        // A dot begun counts as lit: 0.51 × 40 = 20.4 gives 21. Values outside 0 to 1 are held at
        // 0 and 40 dots.
        int Lit;
    } ring[] = {{0.0f, 0}, {0.5f, 20}, {0.51f, 21}, {1.0f, 40}, {3.0f, 40}, {-1.0f, 0}};
    for (const auto& c : ring)
        EXPECT_EQ(RingLitDotCount(c.Value), c.Lit) << c.Value;
}

namespace {
class MenuRowsGl : public WidgetGl {};
}

// The last two arguments act separately: the row's own level sets the alpha of bar and strip, and
// the group's highlight sets the zoom. Here 298 × 1.1 × 1.6 = 524.5 pixels with both quads still
// invisible.
TEST_F(MenuRowsGl, LevelSetsBarAndStripGroupHighlightZooms)
{
    const std::vector<Quad> idle = CaptureQuads([] { DrawOptionRow(0, 0, 300, 15, 0, "", "", "", "", 0.0f, 1.0f); });
    ASSERT_EQ(idle.size(), 2u);
    EXPECT_NEAR(idle[0].Width(), 298.0f * 1.1f * 1.6f, 0.01f) << "zoomed with the group";
    EXPECT_FLOAT_EQ(idle[0].Colour[3], 0.0f);
    EXPECT_FLOAT_EQ(idle[1].Colour[3], 0.0f);
    FadeEase = 0.0f;
    const std::vector<Quad> faded = CaptureQuads([] { DrawOptionRow(0, 0, 300, 15, 0, "", "", "", "", 1.0f, 0.0f); });
    EXPECT_FLOAT_EQ(faded[0].Colour[3], 0.0f) << "bar fades";
    EXPECT_FLOAT_EQ(faded[1].Colour[3], 1.0f) << "strip does not";
    EXPECT_NEAR(faded[1].Width(), 3.0f * 1.6f, 0.01f);
}

TEST_F(MenuRowsGl, TextRowsSliderRowsAndLanguages)
{
    const size_t option = CaptureQuads([] { DrawOptionRow(0, 0, 300, 15, 0, "R", "RV", "LABEL", "ON", 1.0f, 0.0f); }).size();
    // Bar and strip, then five glyphs of LABEL and two of ON; R and RV are not drawn under this
    // language.
    EXPECT_EQ(option, 2u + 5 + 2);
    const std::vector<Quad> optionQuads =
        CaptureQuads([] { DrawOptionRow(0, 0, 300, 15, 0, "R", "RV", "LABEL", "ON", 1.0f, 0.0f); });
    const std::vector<Quad> text = CaptureQuads([] { DrawTextRow(0, 0, 300, 15, 0, "R", "RV", "LABEL", "ON", 1.0f, 0.0f); });
    ASSERT_EQ(text.size(), 7u) << "no bar, no strip";
    // The label's first two glyphs stand half their advances apart: font 1 on an option row,
    // font 2 on a text row.
    const auto halfAdvances = [](float scale, const float* widths) {
        return scale * 0.75f * (widths['L'] + widths['A']) / 2.0f * 1.6f;
    };
    // Glyphs start at index 2 here, behind bar and strip, but at 0 on the text row, which has
    // neither.
    EXPECT_NEAR(optionQuads[3].CentreX() - optionQuads[2].CentreX(), halfAdvances(11.0f, GlyphWidths1), 0.01f);
    EXPECT_NEAR(text[1].CentreX() - text[0].CentreX(), halfAdvances(11.5f, GlyphWidths2), 0.01f);
    const std::vector<Quad> slider =
        CaptureQuads([] { DrawSliderRow(0, 20, 300, 15, 0, "", "", "", "", 1.0f, 0.0f, 0.5f); });
    ASSERT_EQ(slider.size(), 5u);
    // The knob is centred at 5 in a frame moved to Rw − 126 = 23.
    EXPECT_NEAR(slider[4].CentreX(), (23.0f + 5.0f + 400.0f) * 1.6f, 0.01f);
    EXPECT_NEAR(slider[4].Width(), 8.0f * 1.6f, 0.01f);
    Language = 2;
    EXPECT_EQ(CaptureQuads([] { DrawOptionRow(0, 0, 300, 15, 0, "R", "RV", "LABEL", "ON", 1.0f, 0.0f); }).size(), 2u);
    // The draw advances the progress before it places the bar: the edge is at 0.5 × 1280 = 640,
    // whereas 0.495 would put it at 633.6.
    LoadingProgress = 0.495f;
    const std::vector<Quad> bar = CaptureQuads([] { DrawLoadingBar(0, -222, 1.0f); });
    ASSERT_EQ(bar.size(), 1u) << "the bar without its word";
    EXPECT_NEAR(bar[0].Right, 640.0f, 0.01f) << "half way across";
    EXPECT_FLOAT_EQ(LoadingProgress, 0.5f);
}

TEST_F(MenuRowsGl, RingDrawsDimThenLitDots)
{
    const std::vector<Quad> quads = CaptureQuads([] { DrawRingProgress(0.51f, 100.0f); });
    ASSERT_EQ(quads.size(), 40u + 21);
    EXPECT_FLOAT_EQ(quads[0].Colour[3], 0.5f);
    EXPECT_FLOAT_EQ(quads[40].Colour[3], 1.0f);
    EXPECT_FLOAT_EQ(quads[40].S0, 0.5f) << "lit dots from the right half";
    // The first dot stands at 12 o'clock, the next 9 degrees clockwise.
    EXPECT_NEAR(quads[40].CentreX(), 640.0f, 0.01f);
    // The ring's radius is 75 units, 120 pixels, and y counts upwards, so the top dot lies at 360
    // + 120 = 480.
    EXPECT_NEAR(quads[40].CentreY(), 360.0f + 75.0f * 1.6f, 0.01f);
    EXPECT_GT(quads[41].CentreX(), 640.0f);
}
