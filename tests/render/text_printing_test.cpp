// Text layout read back through GL feedback: every quad the printers draw, with its colour and
// texture coordinates, in a space where one unit is one pixel.
#include <GL/glew.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "career/settings_file.h"
#include "render/bitmap_fonts.h"
#include "render/text_printing.h"
#include "tests/support/gl_feedback.h"
#include "tests/support/gl_test.h"

namespace {
// The viewport and the projection both use this size, which makes feedback coordinates equal to
// text coordinates.
constexpr int kSpace = 1024;

// Each test prints inside Capture, which returns the quads in drawing order, and then compares
// their edges, colours and texture coordinates with numbers worked out by hand. SetUp gives all
// glyphs width 1 and clears the one-shot flags, so a test sets only the widths and flags it is
// about.
class TextPrintingGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        glViewport(0, 0, kSpace, kSpace);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSpace, 0, kSpace, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Culled faces never reach the feedback buffer, so culling could hide quads from the
        // count.
        glDisable(GL_CULL_FACE);
        // With width 1 an advance at size 1 is simply 11 units in font 1 and 11.5 in font 2,
        // whatever the shipped width files say.
        for (int code = 0; code < kGlyphCount; ++code)
            GlyphWidths1[code] = GlyphWidths2[code] = 1.0f;
        TextBackgroundOnce = 0;
        TextColorOverride = 0;
        TextFlushPerGlyph = 0;
        HighlightGlyphIndex = -1;
    }

    void TearDown() override
    {
        glViewport(0, 0, 256, 256);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    static std::vector<Quad> Capture(const std::function<void()>& draw) { return CaptureQuads(draw); }

    // Alpha is separate because the colour tables are compared by their first three components,
    // while the alpha depends on the call.
    static void ExpectColour(const Quad& quad, const float* rgb, float alpha, const std::string& what)
    {
        EXPECT_NEAR(quad.Colour[0], rgb[0], 1e-3f) << what;
        EXPECT_NEAR(quad.Colour[1], rgb[1], 1e-3f) << what;
        EXPECT_NEAR(quad.Colour[2], rgb[2], 1e-3f) << what;
        EXPECT_NEAR(quad.Colour[3], alpha, 1e-3f) << what;
    }
};
} // namespace

TEST_F(TextPrintingGl, AlignmentPlacesTheMeasuredWidth)
{
    GlyphWidths2['A'] = 8.0f;
    GlyphWidths2['B'] = 12.0f;
    const float width = MeasureTextWidth(2, 1.0f, "AB");
    EXPECT_FLOAT_EQ(width, 230.0f);   // 11.5 x (8 + 12)
    // Font 3 gives the same width as font 2 because it shares its width table and its 11.5 step.
    EXPECT_FLOAT_EQ(MeasureTextWidth(3, 1.0f, "AB"), 230.0f);
    EXPECT_FLOAT_EQ(MeasureTextWidth(1, 2.0f, "%c", 'A'), 11.0f * 2.0f * 1.0f);

    struct Case {
        int align;
        float start;
    };
    // With a width of 230, centring starts at 500 - 115 = 385 and right alignment at 500 - 230 =
    // 270. The unknown alignment 3 behaves like 0 and starts at 500.
    for (const Case& c : {Case{0, 500.0f}, Case{1, 385.0f}, Case{2, 270.0f}, Case{3, 500.0f}}) {
        TextBackgroundOnce = 1;
        const std::vector<Quad> quads = Capture([&] { PrintText(500, 300, 1, 1.0f, 2, 1.0f, false, c.align, "AB"); });
        // The order is left cap, a box for each glyph, right cap, then the glyphs, so the caps are
        // quads 0 and 3.
        ASSERT_EQ(quads.size(), 6u) << "two caps, two glyph boxes, two glyphs";
        EXPECT_NEAR(quads[0].Left, c.start - 10.0f, 1e-3f) << "align " << c.align;
        EXPECT_NEAR(quads[3].Right, c.start + width + 10.0f, 1e-3f) << "align " << c.align;
        // A advances 11.5 x 8 = 92 and is centred at 46. B starts at 92, advances 138 and is
        // centred 69 further on.
        EXPECT_NEAR(quads[4].CentreX(), c.start + 46.0f, 1e-3f) << "align " << c.align;
        EXPECT_NEAR(quads[5].CentreX(), c.start + 92.0f + 69.0f, 1e-3f) << "align " << c.align;
    }
}

TEST_F(TextPrintingGl, GlyphQuadsCoverTheirAtlasCells)
{
    // Width 0.5 changes the advance but must not change the size of the quad, which is why it
    // differs from the default.
    GlyphWidths1[0xC0] = 0.5f;
    const std::vector<Quad> quads = Capture([] { PrintText(100, 200, 1, 1.0f, 1, 2.0f, false, 0, "\xC0"); });
    ASSERT_EQ(quads.size(), 1u);
    const Quad& glyph = quads[0];
    EXPECT_NEAR(glyph.Right - glyph.Left, 28.0f, 1e-3f);    // 14 x size, whatever the advance
    EXPECT_NEAR(glyph.Top - glyph.Bottom, 28.0f, 1e-3f);
    // The glyph is centred in its advance of 11 x 2 x 0.5 = 11, so its middle is at 105.5.
    EXPECT_NEAR(glyph.CentreX(), 100.0f + 11.0f * 2.0f * 0.5f / 2.0f, 1e-3f);
    EXPECT_NEAR(glyph.CentreY(), 200.0f, 1e-3f);
    // The atlas is 16 by 16 cells. Code 0xC0 is 192 = 12 x 16 + 0, so column 0 and row 12 from the
    // top; t runs upwards, which puts the cell between 3/16 and 4/16.
    EXPECT_NEAR(glyph.S0, 0.0f, 1e-6f);
    EXPECT_NEAR(glyph.S1, 0.0625f, 1e-6f);
    EXPECT_NEAR(glyph.T0, 0.1875f, 1e-6f);
    EXPECT_NEAR(glyph.T1, 0.25f, 1e-6f);
}

TEST_F(TextPrintingGl, BoxShadowAndGlyphsComeInThatOrder)
{
    TextBackgroundOnce = 1;
    const std::vector<Quad> quads = Capture([] { PrintText(500, 300, 4, 0.8f, 1, 1.0f, true, 0, "AB"); });
    // Two caps and two glyph boxes come first, then two shadows, then two letters. With blending,
    // a later quad covers an earlier one, so this order keeps the letters on top.
    ASSERT_EQ(quads.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        ExpectColour(quads[i], ColorAccent, 0.8f, "box");
        // The box is 14 high at size 1 but sits half a unit above centre: 6.5 below the line and
        // 7.5 above.
        EXPECT_NEAR(quads[i].Bottom, 300.0f - 6.5f, 1e-3f);
        EXPECT_NEAR(quads[i].Top, 300.0f + 7.5f, 1e-3f);
    }
    EXPECT_NEAR(quads[0].Right - quads[0].Left, 10.0f, 1e-3f);
    for (int i = 4; i < 6; ++i) {
        // The shadow has half the text's alpha here: 0.8 gives 0.4.
        ExpectColour(quads[i], ColorBlack, 0.4f, "shadow");
        // The shadow of a letter comes two quads before the letter itself, and lies 0.6 to the
        // right and 0.6 down.
        EXPECT_NEAR(quads[i].CentreX(), quads[i + 2].CentreX() + 0.6f, 1e-3f);
        EXPECT_NEAR(quads[i].CentreY(), 300.0f - 0.6f, 1e-3f);
    }
    for (int i = 6; i < 8; ++i)
        ExpectColour(quads[i], ColorBlack, 0.8f, "letters over a box");
    EXPECT_EQ(TextBackgroundOnce, 0);
    // The first call used up the box request, so the same text now gives only its two glyphs.
    EXPECT_EQ(Capture([] { PrintText(500, 300, 4, 1.0f, 1, 1.0f, false, 0, "AB"); }).size(), 2u) << "one-shot box";
}

TEST_F(TextPrintingGl, StylesColourGlyphsAndShadows)
{
    struct Case {
        int style;
        const float* glyph;
        const float* shadow;
        float shadowAlpha;
    };
    // Style 0 is the one row with a white shadow, since its letters are black. Styles 6, 7 and 9
    // cast a full-strength shadow where the others use half.
    const Case cases[] = {
        {0, ColorBlack, ColorWhite, 0.5f},   {1, ColorWhite, ColorBlack, 0.5f},   {2, ColorLightGrey, ColorBlack, 0.5f},
        {3, ColorDarkGrey, ColorBlack, 0.5f}, {5, ColorMidGrey, ColorBlack, 0.5f}, {6, ColorOrange, ColorBlack, 1.0f},
        {7, ColorGreen, ColorBlack, 1.0f},   {9, ColorCrimson, ColorBlack, 1.0f},
    };
    for (const Case& c : cases) {
        const std::vector<Quad> quads = Capture([&] { PrintText(100, 100, c.style, 1.0f, 3, 1.0f, true, 0, "A"); });
        ASSERT_EQ(quads.size(), 2u);
        ExpectColour(quads[0], c.shadow, c.shadowAlpha, "shadow of style " + std::to_string(c.style));
        ExpectColour(quads[1], c.glyph, 1.0f, "glyph of style " + std::to_string(c.style));
    }
    // Style -1 prints in the caller's colour; every call ends in opaque white.
    const float caller[3] = {0.2f, 0.4f, 0.6f};
    // The caller's alpha of 0.9 must survive although the call passes 1.0, because style -1 sets
    // no colour at all.
    glColor4f(0.2f, 0.4f, 0.6f, 0.9f);
    const std::vector<Quad> kept = Capture([] { PrintText(100, 100, -1, 1.0f, 2, 1.0f, false, 0, "A"); });
    ASSERT_EQ(kept.size(), 1u);
    ExpectColour(kept[0], caller, 0.9f, "kept colour");
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, current);
    // Four components of 1 add up to 4, which is opaque white.
    EXPECT_FLOAT_EQ(current[0] + current[1] + current[2] + current[3], 4.0f);
}

TEST_F(TextPrintingGl, OverrideColourHasItsOwnAlpha)
{
    TextColorOverride = 1;
    TextOverrideColor[0] = 0.1f;
    TextOverrideColor[1] = 0.2f;
    TextOverrideColor[2] = 0.3f;
    // This alpha replaces the one passed to the call, which is 1.0 below.
    TextOverrideColor[3] = 0.5f;
    const std::vector<Quad> quads = Capture([] { PrintText(100, 100, 2, 1.0f, 1, 1.0f, true, 0, "A"); });
    ASSERT_EQ(quads.size(), 2u);
    // The override reaches only the letters. The shadow stays black at half of the call's alpha.
    ExpectColour(quads[0], ColorBlack, 0.5f, "shadow keeps the style");
    ExpectColour(quads[1], TextOverrideColor, 0.5f, "override");
    // Unlike the box request, the override is not used up by a print and colours later texts until
    // it is cleared.
    EXPECT_EQ(TextColorOverride, 1) << "the caller clears it";
    TextColorOverride = 0;
}

TEST_F(TextPrintingGl, EmptyNullAndZeroSizedTexts)
{
    TextBackgroundOnce = 1;
    std::vector<Quad> quads = Capture([] { PrintText(200, 100, 0, 1.0f, 2, 1.0f, false, 1, "%s", ""); });
    // An empty text has width 0, so the two 10-unit caps meet at x = 200 and span 190 to 210.
    ASSERT_EQ(quads.size(), 2u) << "just the caps";
    EXPECT_NEAR(quads[0].Left, 190.0f, 1e-3f);
    EXPECT_NEAR(quads[1].Right, 210.0f, 1e-3f);
    EXPECT_EQ(TextBackgroundOnce, 0);

    TextBackgroundOnce = 1;
    EXPECT_TRUE(Capture([] { PrintText(200, 100, 0, 1.0f, 2, 1.0f, false, 0, nullptr); }).empty());
    // Null is turned away before the box request is read, whereas an empty text uses the request
    // up.
    EXPECT_EQ(TextBackgroundOnce, 1) << "a null format changes nothing";
    TextBackgroundOnce = 0;
    EXPECT_FLOAT_EQ(MeasureTextWidth(2, 1.0f, nullptr), 0.0f);

    // A vinyl text scaled to nothing prints nothing visible and never divides by its size.
    quads = Capture([] { PrintText(200, 100, 1, 1.0f, 3, 0.0f, true, 1, "%.15s", "ZERO"); });
    // A division by the size would give infinite or undefined edges, and those would fail this
    // comparison.
    for (const Quad& quad : quads)
        EXPECT_FLOAT_EQ(quad.Right - quad.Left, 0.0f);
    EXPECT_FLOAT_EQ(MeasureTextWidth(3, 0.0f, "ZERO"), 0.0f);
    EXPECT_TRUE(Capture([] { PrintText(200, 100, 1, 1.0f, 4, 1.0f, false, 0, "A"); }).empty()) << "no font 4";
}

TEST_F(TextPrintingGl, LongTextsStopAtTheBuffers)
{
    const std::string chat(5000, 'x');
    // The tiny size keeps the text inside the view: even all 5000 letters at 0.11 each take only
    // 550 of the 1024 units. Quads clipped away would not be counted.
    const std::vector<Quad> quads = Capture([&] { PrintText(0, 100, 1, 1.0f, 1, 0.01f, false, 0, "%s", chat.c_str()); });
    // One byte of the buffer holds the closing zero, so one letter fewer than its size is drawn.
    // Measuring has its own buffer and its own limit.
    EXPECT_EQ(quads.size(), static_cast<size_t>(kPrintTextBytes - 1));
    EXPECT_FLOAT_EQ(MeasureTextWidth(1, 1.0f, "%s", chat.c_str()), 11.0f * (kMeasureTextBytes - 1));
    // Text that is not the program's own never acts as a format.
    EXPECT_FLOAT_EQ(MeasureTextWidth(1, 1.0f, "%s", "%n%s%d"), 11.0f * 6.0f);
}

TEST_F(TextPrintingGl, PrintText3DLaysOutAtPanelScale)
{
    // Only the font 1 table is changed, so the same sign keeps width 1 in the font 2 call further
    // down.
    GlyphWidths1['$'] = 2.0f;
    TextBackgroundOnce = 1;
    // The index counts glyphs in the text, so 0 picks out the dollar sign.
    HighlightGlyphIndex = 0;
    std::vector<Quad> quads = Capture([] { PrintText3D(100, 100, 0, 0, 1.0f, 1, 100.0f, true, 0, "$5"); });
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_EQ(TextBackgroundOnce, 0);
    EXPECT_NEAR(quads[0].Right - quads[0].Left, 0.1f, 1e-3f);          // caps 0.1 wide
    // The panel layout has its own step for font 1: 0.3 x 100 x width 2 = 60.
    EXPECT_NEAR(quads[1].Right - quads[1].Left, 0.3f * 100.0f * 2.0f, 1e-2f);
    EXPECT_NEAR(quads[1].Bottom, 100.0f - 13.0f, 1e-3f);
    EXPECT_NEAR(quads[1].Top, 100.0f + 15.0f, 1e-3f);
    ExpectColour(quads[0], ColorWhite, 1.0f, "style 0 box");
    ExpectColour(quads[4], ColorWhite, 1.0f, "style 0 shadow at full alpha");
    // The shadow falls to the left here and by only 0.02, while PrintText puts it 0.6 to the
    // right.
    EXPECT_NEAR(quads[4].CentreX(), quads[6].CentreX() - 0.02f, 1e-3f);
    EXPECT_NEAR(quads[6].Right - quads[6].Left, 40.0f, 1e-3f);          // 0.4 x size
    // The highlighted glyph is drawn white in place of the style's black, and the index then goes
    // back to -1, so the highlight lasts for one print.
    ExpectColour(quads[6], ColorWhite, 1.0f, "highlighted icon");
    ExpectColour(quads[7], ColorBlack, 1.0f, "style colour over a box");
    EXPECT_EQ(HighlightGlyphIndex, -1);

    quads = Capture([] { PrintText3D(100, 100, 0, 0, 1.0f, 2, 100.0f, false, 0, "$5"); });
    ASSERT_EQ(quads.size(), 2u);
    ExpectColour(quads[0], ColorBlack, 1.0f, "no second highlight");
    // Both glyphs have width 1 in font 2, so their centres are one step of 0.275 x 100 = 27.5
    // apart.
    EXPECT_NEAR(quads[1].CentreX() - quads[0].CentreX(), 0.275f * 100.0f, 1e-2f);
    GLfloat normal[3] = {};
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
    // This printer draws nothing for font 3, although PrintText accepts it.
    EXPECT_TRUE(Capture([] { PrintText3D(100, 100, 0, 0, 1.0f, 3, 1.0f, false, 0, "A"); }).empty());
}

TEST_F(TextPrintingGl, DebugTextUsesTheListsInItsOwnProjection)
{
    // Debug text is drawn from display lists, so they have to be built before the print and are
    // deleted at the end.
    BuildFont1Lists();
    // The printer takes its projection from these globals. They are set to the pixel space for the
    // test and restored so that later tests see their own values.
    const float savedOrtho[4] = {OrthoLeft, OrthoRight, OrthoBottom, OrthoTop};
    OrthoLeft = 0.0f;
    OrthoRight = kSpace;
    OrthoBottom = 0.0f;
    OrthoTop = kSpace;
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    // A shift of 7 is left in the modelview matrix on purpose: the text must ignore it, and the
    // matrix must still hold it afterwards.
    glTranslatef(7.0f, 0.0f, 0.0f);
    const std::vector<Quad> quads = Capture([] { PrintDebugText(100, 50, 1.0f, 1, "FPS:%1i", 60); });
    // The format gives "FPS:60", six characters and so six quads.
    ASSERT_EQ(quads.size(), 6u);
    // Each quad starts half an advance to the right of the pen, at 105.5, unlike the centred
    // glyphs of PrintText.
    EXPECT_NEAR(quads[0].Left, 100.0f + 11.0f / 2.0f, 1e-3f);
    EXPECT_NEAR(quads[0].Bottom, 47.0f, 1e-3f);
    EXPECT_NEAR(quads[0].Top - quads[0].Bottom, 15.0f, 1e-3f);
    EXPECT_NEAR(quads[1].Left - quads[0].Left, 11.0f, 1e-3f);
    const float green[3] = {0.0f, 1.0f, 0.0f};
    ExpectColour(quads[0], green, 1.0f, "debug text");
    // The matrices come back as they were, but depth testing and blending stay off, so a caller
    // that needs them has to turn them on again.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Element 12 is the x translation, because GL stores matrices column by column.
    EXPECT_FLOAT_EQ(modelview[12], 7.0f);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / kSpace);
    DeleteFont1Lists();
    glLoadIdentity();
    OrthoLeft = savedOrtho[0];
    OrthoRight = savedOrtho[1];
    OrthoBottom = savedOrtho[2];
    OrthoTop = savedOrtho[3];
}
