/*
 * Draws two families of menu widgets: plates in the 3D menu scene, which switch the depth test on
 * for their quads and off again, and flat 2D bars, sliders and captions that fade with FadeEase. A
 * panel looks up one style in each of two tables and hands both to the same band routine, while
 * the wide and narrow bars share one drawing path and differ just in their measures. Widgets that
 * move the modelview matrix undo the move by hand in reverse order. The one state kept between
 * frames is the drift phase of the animated pictures.
 */
#include "ui/menu_panels.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "content/loading_steps.h"
#include "render/text_printing.h"
#include "screens/screen_state.h"
#include "ui/menu_camera.h"
#include "ui/widget_quads.h"

float CaptionPhase[kCaptionPictureCount] = {};

// Both tracks are 120 units long, −40..80 and −50..70, and SliderGeometryOf multiplies by that
// length as a constant. Measures with another track length need that factor changed too.
const BarMeasures kMenuBarMeasures = {150.0f, -145.0f, -140.0f, 140.0f, -40.0f, 80.0f};
const BarMeasures kMenuBarAltMeasures = {130.0f, -125.0f, -120.0f, 120.0f, -50.0f, 70.0f};

namespace {

constexpr int kGlowPatternTexture = 2;
constexpr int kFont3PatternTexture = 3;
constexpr int kStyledBoxTexture = 56;
constexpr int kMenuPictureTexture = 60;

// A panel band: a tex51 gradient (lower edge colour to upper edge colour) and, over it, an
// optional tiling pattern whose texture coordinates follow the corner positions.
struct BandGradient {
    Shade Lower, Upper;
    float AlphaOfPanel;   // × the panel's alpha; 0 means opaque whatever the panel's alpha
};
struct BandPattern {
    int Texture;
    float SScale, SOffset, TScale, TOffset;
    float LowerAlpha, UpperAlpha;
    bool SparesTargetAlpha;   // drawn with writes to the alpha channel off
    bool RebindsPlain;        // tex51 bound again afterwards
};
struct BandStyle {
    bool HasGradient;
    BandGradient Gradient;
    bool HasPattern;
    BandPattern Pattern;
};

constexpr Shade kBlack = {0.0f, 0.0f, 0.0f};
constexpr Shade kLightGreyLow = {0.73f, 0.73f, 0.73f};    // ColorLightGrey − 0.12
constexpr Shade kLightGreyHigh = {0.97f, 0.97f, 0.97f};   // ColorLightGrey + 0.12
constexpr Shade kDarkGreyLow = {0.25f, 0.25f, 0.25f};     // ColorDarkGrey − 0.12
constexpr Shade kDarkGreyHigh = {0.49f, 0.49f, 0.49f};    // ColorDarkGrey + 0.12
constexpr Shade kWhiteHigh = {1.12f, 1.12f, 1.12f};
constexpr Shade kWhiteLow = {0.88f, 0.88f, 0.88f};
constexpr BandPattern kFont3Tiles = {kFont3PatternTexture, 0.15f, 0.0f, 0.15f, 0.0f, 1.0f, 1.0f, false, true};

// The row number is the style number, and a row with neither gradient nor pattern draws nothing.
// The two styles with a pattern rebind the plain texture because the lower band's gradient follows
// straight after and relies on it.
constexpr BandStyle kUpperBands[] = {
    {true, {kBlack, {0.25f, 0.25f, 0.25f}, 1.0f}, false, {}},                                              // 0
    {false, {}, false, {}},                                                                                // 1
    {false, {}, true, {kGlowPatternTexture, 0.18f, 0.5f, 0.18f, -0.35f, 1.0f, 1.0f, false, true}},         // 2
    {true, {kLightGreyLow, kLightGreyHigh, 1.0f}, true, kFont3Tiles},                                      // 3
    {true, {kLightGreyLow, kLightGreyHigh, 0.75f}, false, {}},                                             // 4
    {true, {kDarkGreyLow, kDarkGreyHigh, 0.75f}, false, {}},                                               // 5
};
// Style 2 leaves its pattern texture bound when the panel is finished, so whatever is drawn next
// must bind its own. Style 3 has 0 for AlphaOfPanel and stays opaque while the rest of the panel
// fades.
constexpr BandStyle kLowerBands[] = {
    {true, {kLightGreyLow, kLightGreyHigh, 1.0f}, true, kFont3Tiles},                                      // 0
    {true, {kWhiteHigh, kWhiteLow, 1.0f}, false, {}},                                                      // 1
    {true, {kLightGreyLow, kLightGreyHigh, 1.0f}, true, {kGlowPatternTexture, 0.2f, 0.0f, 0.2f, 0.0f, 0.5f, 0.3f, true, false}},
    {true, {kBlack, {0.12f, 0.12f, 0.12f}, 0.0f}, false, {}},                                              // 3
    {false, {}, false, {}},                                                                                // 4
    {true, {kDarkGreyLow, kDarkGreyHigh, 0.75f}, false, {}},                                               // 5
};

// The array reference fixes the size at six, so a table that grows or shrinks fails to compile
// until this test is changed with it. Styles outside 0..5 give null, which DrawBand takes as no
// band.
const BandStyle* BandStyleOf(const BandStyle (&table)[6], int style)
{
    return style >= 0 && style < 6 ? &table[style] : nullptr;
}

// Corners run anticlockwise from the lower left, so the first two take the lower alpha and the
// last two the upper. With a scale of 0.15 and x from −10 to 10, S runs from −1.5 to 1.5, so a
// wider panel shows more of the pattern and does not stretch it.
void DrawPlanarQuad(float x0, float y0, float x1, float y1, const BandPattern& p)
{
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glColor4f(1.0f, 1.0f, 1.0f, i < 2 ? p.LowerAlpha : p.UpperAlpha);
        glTexCoord2f(p.SScale * xs[i] + p.SOffset, p.TScale * ys[i] + p.TOffset);
        glVertex2f(xs[i], ys[i]);
    }
    glEnd();
}

void DrawBand(const BandStyle* style, float halfWidth, float bottom, float top, float alpha)
{
    if (!style)
        return;
    if (style->HasGradient) {
        const BandGradient& g = style->Gradient;
        // A share of 0.75 on a panel at alpha 0.8 gives 0.6; a share of 0 gives 1.
        const float a = g.AlphaOfPanel > 0.0f ? g.AlphaOfPanel * alpha : 1.0f;
        DrawGradientQuad(-halfWidth, bottom, halfWidth, top, g.Lower, a, g.Upper, a);
    }
    if (style->HasPattern) {
        const BandPattern& p = style->Pattern;
        // With alpha writes off the pattern changes the colours on screen, but the destination
        // alpha stays as the gradient left it. The full mask must come back at once, or later
        // draws would lose their alpha too.
        if (p.SparesTargetAlpha)
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        BindBaseTexture(p.Texture);
        DrawPlanarQuad(-halfWidth, bottom, halfWidth, top, p);
        if (p.SparesTargetAlpha)
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (p.RebindsPlain)
            BindBaseTexture(kPlainWhiteTexture);
    }
}

void Begin3DPlate()
{
    glEnable(GL_DEPTH_TEST);
    glNormal3f(0.0f, 0.0f, 1.0f);
    BindBaseTexture(kPlainWhiteTexture);
}

// Puts back white and the full write mask so that a band's colour does not tint the next widget.
// The bound texture and the normal are left as they are.
void End3DPlate()
{
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Style −1 is white; styles 0..5 take PrintText's glyph colour of that style; any other style
// keeps the current colour.
void SetStyleColour(int style, float alpha)
{
    if (style < -1 || style > 5)
        return;
    const float* colour = style == -1 ? ColorWhite : PrintTextStyle(style).Glyph;
    glColor4f(colour[0], colour[1], colour[2], alpha);
}

void PrintBarTexts(const BarMeasures& m, float highlight, const char* label, const char* value)
{
    const int style = BarShowsMarker(highlight) ? 0 : 2;
    if (!label && !value)
        return;
    if (BarShowsMarker(highlight)) {
        const char marker[2] = {static_cast<char>(MarkerGlyph), 0};
        PrintPlainText(m.MarkerX, 0.0f, 0, FadeEase, 2, 0.75f, 1, marker);
    }
    PrintPlainText(m.LabelX, 0.0f, style, FadeEase, 2, 0.75f, 0, label);
    PrintPlainText(m.ValueX, 0.0f, style, FadeEase, 2, 0.75f, 2, value);
}

// The bar alone: grey level h, more opaque as the highlight rises.
void DrawBarPlate(const BarMeasures& m, float highlight)
{
    BindBaseTexture(kPlainWhiteTexture);
    const Shade grey = {highlight, highlight, highlight};
    // Before the fade, opacity goes from 0.25 at rest to 1 at full highlight; a highlight of 0.5
    // gives 0.625.
    DrawFlatQuad(-m.HalfWidth, -7.5f, m.HalfWidth, 7.5f, grey, (0.75f * highlight + 0.25f) * FadeEase);
}

void DrawBar(const BarMeasures& m, float x, float y, const char* russianLabel, const char* russianValue,
             const char* englishLabel, const char* englishValue, float highlight)
{
    glTranslatef(x, y, 0.0f);
    DrawBarPlate(m, highlight);
    PrintBarTexts(m, highlight, InLanguage(russianLabel, englishLabel), InLanguage(russianValue, englishValue));
    glTranslatef(-x, -y, 0.0f);
}

void DrawSliderBar(const BarMeasures& m, float x, float y, const char* russianLabel, const char* russianValue,
                   const char* englishLabel, const char* englishValue, float highlight, float value)
{
    glTranslatef(x, y, 0.0f);
    DrawBarPlate(m, highlight);
    const SliderGeometry g = SliderGeometryOf(m, value);
    // The plate's grey level equals the highlight, so it is dark below 0.5 and light above; the
    // track and knob take the opposite tone to stay visible.
    const Shade colour = Shifted(BarShowsMarker(highlight) ? ColorBlack : ColorLightGrey, 0.0f);
    glDisable(GL_TEXTURE_2D);
    DrawFlatQuad(g.LeftFrom, -1.0f, g.LeftTo, 0.0f, colour, FadeEase);
    DrawFlatQuad(g.RightFrom, -1.0f, g.RightTo, 0.0f, colour, FadeEase);
    DrawFlatQuad(g.Knob - 1.25f, -4.0f, g.Knob + 1.25f, 4.0f, colour, FadeEase);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    PrintBarTexts(m, highlight, InLanguage(russianLabel, englishLabel), InLanguage(russianValue, englishValue));
    glTranslatef(-x, -y, 0.0f);
}

void DrawCaptionStrip(float bottom, float top, float highlight)
{
    DrawFlatQuad(-80.0f, bottom, 80.0f, top, Shifted(ColorBlack, 0.0f), 0.5f * FadeEase);
    DrawFlatQuad(-80.0f, bottom, 80.0f, top, Shifted(ColorWhite, 0.0f), highlight * FadeEase);
}

} // namespace

// The knob centre moves 120 units over 0..1, and the gap reaches 2.25 either side of it, 1 unit
// clear of the knob's edge. For the wide bar at 0.5 the knob is at 20, with track from −40 to
// 17.75 and from 22.25 to 80. At 0 the left segment is empty and at 1 the right one is. Each inner
// end is limited against its own end of the track alone, so value has to be within 0..1.
SliderGeometry SliderGeometryOf(const BarMeasures& m, float value)
{
    const float knob = 120.0f * value + m.TrackLeft;
    return {m.TrackLeft, std::max(m.TrackLeft, knob - 2.25f), std::min(m.TrackRight, knob + 2.25f), m.TrackRight, knob};
}

bool BarShowsMarker(float highlight)
{
    return highlight > 0.5f;
}

// Both depths are measured down from y = 0, so the lower band covers bandDepth to lowerDepth and
// lowerDepth must be the larger. With 0.2 and 1.0 the upper band is 0.2 high and the lower 0.8.
void DrawPanel(float halfWidth, float lowerDepth, float, float bandDepth, int upperStyle, int lowerStyle, float alpha,
               float, int)
{
    Begin3DPlate();
    DrawBand(BandStyleOf(kUpperBands, upperStyle), halfWidth, -bandDepth, 0.0f, alpha);
    DrawBand(BandStyleOf(kLowerBands, lowerStyle), halfWidth, -lowerDepth, -bandDepth, alpha);
    End3DPlate();
}

// Binds no texture, so the quad takes the one already bound. Style 0 goes from dark grey at the
// bottom up to black, the reverse of DrawPanel's upper style 0.
void DrawPanelFrame(float halfWidth, float depth, float, int style, float alpha, float)
{
    glEnable(GL_DEPTH_TEST);
    glNormal3f(0.0f, 0.0f, 1.0f);
    SetStyleColour(style, alpha);
    if (style == 0)
        DrawGradientQuad(-halfWidth, -depth, halfWidth, 0.0f, {0.25f, 0.25f, 0.25f}, alpha, kBlack, alpha);
    else if (style == 1)
        DrawGradientQuad(-halfWidth, -depth, halfWidth, 0.0f, kWhiteHigh, alpha, kWhiteLow, alpha);
    glDisable(GL_DEPTH_TEST);
}

// Style 4 binds the box texture and draws nothing: no screen shows such a box.
void DrawStyledBox(float halfWidth, float halfHeight, float, int style, float alpha)
{
    glEnable(GL_DEPTH_TEST);
    glNormal3f(0.0f, 0.0f, 1.0f);
    BindBaseTexture(kStyledBoxTexture);
    // This colour holds for styles that SetStyleColour leaves alone, below −1 or above 5, which
    // come out white at 0.95 of the alpha. For −1..5 the next call replaces it, at the full alpha.
    glColor4f(1.0f, 1.0f, 1.0f, 0.95f * alpha);
    SetStyleColour(style, alpha);
    if (style != 4) {
        BindBaseTexture(kPlainWhiteTexture);
        DrawTexturedQuad(-halfWidth, -halfHeight, halfWidth, halfHeight, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    glDisable(GL_DEPTH_TEST);
}

void DrawButton(float x, float y, float z, const char* caption, float highlight, float)
{
    glEnable(GL_DEPTH_TEST);
    glTranslatef(x, y, z);
    // The turn is about the button's own anchor and the shift happens in the turned frame. The end
    // of the function undoes shift, turn and position in that order; another order would leave the
    // matrix displaced for the next item.
    glRotatef(MenuItemWobbleAngle, 0.0f, 0.0f, 1.0f);
    glTranslatef(MenuItemWobbleX, MenuItemWobbleY, 0.0f);
    glNormal3f(0.0f, 0.0f, 1.0f);
    BindBaseTexture(kPlainWhiteTexture);
    const float h = highlight;
    // The highlight adds mid grey on top of dark grey at both edges. The gap between them hardly
    // moves, 0.24 at rest and 0.23 at full highlight, because the two added terms differ by just
    // 0.01.
    const Shade lower = {ColorDarkGrey[0] - 0.12f + (ColorMidGrey[0] - 0.12f) * h,
                         ColorDarkGrey[1] - 0.12f + (ColorMidGrey[1] - 0.12f) * h,
                         ColorDarkGrey[2] - 0.12f + (ColorMidGrey[2] - 0.12f) * h};
    const Shade upper = {ColorDarkGrey[0] + 0.12f + (ColorMidGrey[0] + 0.12f - 0.25f) * h,
                         ColorDarkGrey[1] + 0.12f + (ColorMidGrey[1] + 0.12f - 0.25f) * h,
                         ColorDarkGrey[2] + 0.12f + (ColorMidGrey[2] + 0.12f - 0.25f) * h};
    DrawGradientQuad(-0.8f, -0.11f, 0.8f, 0.11f, lower, 0.75f + 0.25f * h, upper, 0.75f + 0.25f * h);
    // The caption lies on the plate, so it is printed with the depth test off and the plate cannot
    // hide it.
    glDisable(GL_DEPTH_TEST);
    PrintPlainText3D(0.0f, -0.01f, h < 0.5f ? 2 : 0, 1.0f, 1, 0.65f, 1, caption);
    glTranslatef(-MenuItemWobbleX, -MenuItemWobbleY, 0.0f);
    glRotatef(-MenuItemWobbleAngle, 0.0f, 0.0f, 1.0f);
    glTranslatef(-x, -y, -z);
}

// The picture drifts while the item is highlighted and zooms in by up to a tenth of its width;
// it is shown mirrored.
void DrawAnimatedCaption(float x, float y, const char* russianLabel, const char* russianValue,
                         const char* englishLabel, const char* englishValue, float highlight, int picture)
{
    if (picture < 0 || picture >= kCaptionPictureCount)
        return;
    const float fade = FadeEase;
    glTranslatef(x, y, 0.0f);
    // The phase moves in proportion to the highlight: by 1 per 100 units of frame time when full,
    // not at all at 0. An item that loses its highlight freezes where it is and later goes on from
    // there without a jump.
    CaptionPhase[picture] += static_cast<float>(0.01 * FrameTime) * highlight;
    const float p = CaptionPhase[picture];
    // a and b slide the crop, while c shrinks it about its middle. For a highlight of 0..1, c
    // stays within −0.05..0.1 and the crop within 0.05..0.95 of its picture both ways, so the
    // neighbouring rows never show.
    const float a = 0.02f * std::sin(p), b = 0.01f * std::sin(0.38f * p);
    const float c = 0.05f * highlight + 0.05f * std::sin(0.15f * p);
    const float row = static_cast<float>(picture) / 16.0f;
    BindBaseTexture(kMenuPictureTexture);
    glColor4f(1.0f, 1.0f, 1.0f, (0.5f * highlight + 0.5f) * fade);
    // U runs from 0.88 down to 0.12, which gives the mirror image. Each picture is one sixteenth
    // of the texture high; picture 3 at phase 0 with no highlight takes V from 0.194375 to
    // 0.243125.
    DrawTexturedQuad(-80.0f, -40.0f, 80.0f, 40.0f, 0.88f + a - c, 0.12f + a + c, row + 0.006875f + (b + c) / 16.0f,
                     row + 0.055625f + (b - c) / 16.0f);
    BindBaseTexture(kPlainWhiteTexture);
    DrawCaptionStrip(20.0f, 40.0f, highlight);
    const char* label = InLanguage(russianLabel, englishLabel);
    const char* value = InLanguage(russianValue, englishValue);
    // An item without a value gets no second strip, so no empty plate shows under the label.
    if (value && *value)
        DrawCaptionStrip(5.0f, 20.0f, highlight);
    const int style = highlight > 0.5f ? 0 : 2;
    PrintPlainText(70.0f, 30.0f, style, fade, 2, 1.4f, 2, label);
    PrintPlainText(70.0f, 15.0f, style, fade, 2, 1.4f, 2, value);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTranslatef(-x, -y, 0.0f);
}

void DrawMenuBar(float x, float y, const char* russianLabel, const char* russianValue, const char* englishLabel,
                 const char* englishValue, float highlight)
{
    DrawBar(kMenuBarMeasures, x, y, russianLabel, russianValue, englishLabel, englishValue, highlight);
}

void DrawMenuBarAlt(float x, float y, const char* russianLabel, const char* russianValue, const char* englishLabel,
                    const char* englishValue, float highlight)
{
    DrawBar(kMenuBarAltMeasures, x, y, russianLabel, russianValue, englishLabel, englishValue, highlight);
}

void DrawSlider(float x, float y, const char* russianLabel, const char* russianValue, const char* englishLabel,
                const char* englishValue, float highlight, float value)
{
    DrawSliderBar(kMenuBarMeasures, x, y, russianLabel, russianValue, englishLabel, englishValue, highlight, value);
}

void DrawSliderAlt(float x, float y, const char* russianLabel, const char* russianValue, const char* englishLabel,
                   const char* englishValue, float highlight, float value)
{
    DrawSliderBar(kMenuBarAltMeasures, x, y, russianLabel, russianValue, englishLabel, englishValue, highlight, value);
}

// A faint grey plate that turns accent red, with black text, as its highlight rises.
void DrawMessageBoxButton(float x, float y, const char* russianCaption, const char* englishCaption, float highlight)
{
    const float fade = FadeEase;
    glTranslatef(x, y, 0.0f);
    BindBaseTexture(kPlainWhiteTexture);
    const float shine[4] = {1.0f, 0.5f, 1.0f, 1.5f};   // lower left, lower right, upper right, upper left
    const float xs[4] = {-40.0f, 40.0f, 40.0f, -40.0f};
    const float ys[4] = {-7.5f, -7.5f, 7.5f, 7.5f};
    // Set once before glBegin, this coordinate stays current for all four corners, so each samples
    // the same point of the plain texture.
    glTexCoord2f(0.5f, 0.5f);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glColor4f(shine[i], shine[i], shine[i], 0.25f * fade);
        glVertex2f(xs[i], ys[i]);
    }
    glEnd();
    DrawGradientQuad(-40.0f, -7.5f, 40.0f, 7.5f, Shifted(ColorAccent, -0.1f), highlight * fade,
                     Shifted(ColorAccent, 0.05f), highlight * fade);
    PrintPlainText(0.0f, 0.0f, 0, fade, 3, 0.6f, 1, InLanguage(russianCaption, englishCaption));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTranslatef(-x, -y, 0.0f);
}
