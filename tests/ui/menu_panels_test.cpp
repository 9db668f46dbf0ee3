// Menu panels, bars and buttons: the sliders' measures, the bar's marker threshold, the panel
// bands by style and the guard on the caption's picture index.
#include <cstring>
#include <gtest/gtest.h>

#include "career/settings_file.h"
#include "render/text_printing.h"
#include "tests/support/gl_feedback.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/menu_panels.h"

// Checks bars, buttons, panels and captions by capturing the quads they draw and reading count,
// colour and size. Each glyph is one quad, so a count is the sum of the frame parts and the
// letters, and the drawing order gives the indices. The bar test also sets Language, and the
// caption test relies on CaptionPhase, which carries on from draw to draw.
TEST(MenuPanels, SliderKnobAndTrackOfBothTwins)
{
    // Both tracks are 120 long, the second set 10 further left. The track leaves a gap of 2.25 on
    // each side of the knob, cut off at the ends: at value 0 the left part is empty and the right
    // starts at −40 + 2.25 = −37.75.
    const struct {
        const BarMeasures* Measures;
        float Value, Knob, LeftTo, RightFrom, RightTo;
    } cases[] = {
        {&kMenuBarMeasures, 0.0f, -40.0f, -40.0f, -37.75f, 80.0f},
        {&kMenuBarMeasures, 1.0f, 80.0f, 77.75f, 80.0f, 80.0f},
        {&kMenuBarAltMeasures, 0.0f, -50.0f, -50.0f, -47.75f, 70.0f},
        {&kMenuBarAltMeasures, 1.0f, 70.0f, 67.75f, 70.0f, 70.0f},
    };
    for (const auto& c : cases) {
        const SliderGeometry g = SliderGeometryOf(*c.Measures, c.Value);
        EXPECT_FLOAT_EQ(g.Knob, c.Knob);
        EXPECT_FLOAT_EQ(g.LeftTo, c.LeftTo);
        EXPECT_FLOAT_EQ(g.RightFrom, c.RightFrom);
        EXPECT_FLOAT_EQ(g.RightTo, c.RightTo);
    }
}

namespace {
class MenuPanelsGl : public WidgetGl {};
}

TEST_F(MenuPanelsGl, BarShowsTheMarkerAndBlackTextsAboveHalf)
{
    const std::vector<Quad> idle = CaptureQuads([] { DrawMenuBar(0, 0, "", "", "NAME", "X", 0.5f); });
    // One bar, four glyphs of NAME and one of X. At exactly 0.5 there is no marker yet, so the
    // glyphs start at index 1; above it the marker takes that place and they move to 2.
    ASSERT_EQ(idle.size(), 1u + 4 + 1);
    EXPECT_NEAR(idle[1].Colour[0], ColorLightGrey[0], 1e-4f);
    EXPECT_NEAR(idle[0].Colour[3], (0.75f * 0.5f + 0.25f), 1e-4f);
    const std::vector<Quad> lit = CaptureQuads([] { DrawMenuBar(0, 0, "", "", "NAME", "X", 0.51f); });
    ASSERT_EQ(lit.size(), 1u + 1 + 4 + 1);
    // The interface is 800 units across 1280 pixels, hence the 1.6: (400 − 145) × 1.6 = 408.
    EXPECT_NEAR(lit[1].CentreX(), (400.0f - 145.0f) * 1.6f, 0.5f) << "marker";
    EXPECT_FLOAT_EQ(lit[2].Colour[0], 0.0f);
    // Without a text for the language even the marker is missing at full highlight; only the bar
    // remains.
    Language = 2;
    EXPECT_EQ(CaptureQuads([] { DrawMenuBar(0, 0, "", "", "NAME", "X", 1.0f); }).size(), 1u);
}

// The accent quad is submitted even when idle, only with alpha 0, so the caption's glyphs start at
// index 2.
TEST_F(MenuPanelsGl, MessageBoxButtonTurnsAccentWithItsHighlight)
{
    const std::vector<Quad> idle = CaptureQuads([] { DrawMessageBoxButton(-350, -190, "", "OK", 0.0f); });
    ASSERT_EQ(idle.size(), 2u + 2);
    EXPECT_FLOAT_EQ(idle[0].Colour[3], 0.25f);
    EXPECT_FLOAT_EQ(idle[1].Colour[3], 0.0f);
    EXPECT_FLOAT_EQ(idle[2].Colour[0], 0.0f) << "black caption";
    EXPECT_NEAR(idle[0].Width(), 80.0f * 1.6f, 0.01f);
    const std::vector<Quad> lit = CaptureQuads([] { DrawMessageBoxButton(-350, -190, "", "OK", 1.0f); });
    EXPECT_NEAR(lit[1].Colour[0], ColorAccent[0] - 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(lit[1].Colour[3], 1.0f);
}

TEST_F(MenuPanelsGl, PanelBandsByStyle)
{
    // The helper sets its own view, 8 units across 1280 pixels, so one unit is 160 pixels and the
    // lower band measures (0.9 − 0.62) × 160 = 44.8.
    const auto bands = [](int upper, int lower, float bandDepth) {
        return CaptureQuads([&] {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(-4, 4, -2.25, 2.25, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            DrawPanel(3.0f, 0.9f, 0.0f, bandDepth, upper, lower, 0.95f, 0.0f, 0);
        });
    };
    // The quit plate's first panel: a translucent light band over an opaque black one.
    const std::vector<Quad> quit = bands(4, 3, 0.62f);
    ASSERT_EQ(quit.size(), 2u);
    EXPECT_NEAR(quit[0].Colour[3], 0.75f * 0.95f, 1e-4f);
    EXPECT_FLOAT_EQ(quit[1].Colour[3], 1.0f);
    EXPECT_NEAR(quit[1].Height(), (0.9f - 0.62f) * 160.0f, 0.01f);
    // Style numbers mean different things for the two bands: 4 is a light band above, but draws
    // nothing below.
    EXPECT_EQ(bands(1, 5, 0.62f).size(), 1u) << "upper style 1 is empty";
    EXPECT_EQ(bands(3, 0, 0.62f).size(), 4u) << "gradients with their patterns";
    EXPECT_EQ(bands(9, 4, 0.62f).size(), 0u);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask[4];
    // OpenGL state outlives the call, so a panel that switched alpha writes off and left them so
    // would change what is drawn next. The query fills red, green, blue and alpha in turn; mask[3]
    // is alpha.
    bands(0, 2, 0.3f);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[3]) << "alpha writes back on";
}

TEST_F(MenuPanelsGl, AnimatedCaptionOutsideItsPicturesDrawsNothing)
{
    // The phases must start from zero for the last check, where two draws of 0.01 each make 0.02.
    std::memset(CaptionPhase, 0, sizeof CaptionPhase);
    // Pictures run from 0 to 99. Outside that range the whole caption is dropped, its texts too.
    EXPECT_TRUE(CaptureQuads([] { DrawAnimatedCaption(0, 0, "", "", "A", "B", 1.0f, 100); }).empty());
    EXPECT_TRUE(CaptureQuads([] { DrawAnimatedCaption(0, 0, "", "", "A", "B", 1.0f, -1); }).empty());
    // Picture, upper strip twice, lower strip twice, the two texts.
    EXPECT_EQ(CaptureQuads([] { DrawAnimatedCaption(0, 0, "", "", "A", "B", 1.0f, 99); }).size(), 1u + 4 + 2);
    EXPECT_EQ(CaptureQuads([] { DrawAnimatedCaption(0, 0, "", "", "A", "", 1.0f, 99); }).size(), 1u + 2 + 1)
        << "no value: only the upper strip";
    EXPECT_FLOAT_EQ(CaptionPhase[99], 0.02f) << "advanced by each draw";
}
