/*
 * Draws settings-style rows and two progress indicators. A row is built in a frame that BeginRow
 * sets up and EndRow takes down: the bar with its accent strip, then the slider, then the texts,
 * with plain text rows leaving out the first two. Both ends compute the zoom from the highlight,
 * so they must be given identical arguments or the matrix drifts. The loading bar's position is
 * the one value kept between frames, and drawing the bar moves it on.
 */
#include "ui/menu_rows.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "render/text_printing.h"
#include "screens/screen_state.h"
#include "ui/menu_cards.h"
#include "ui/widget_quads.h"

float LoadingProgress = 0.0f;

namespace {

constexpr int kRingDotTexture = 13;
constexpr float kTrackLeft = -55.0f;
constexpr float kTrackRight = 65.0f;
constexpr const char* kRussianLoading = "\xc7\xc0\xc3\xd0\xd3\xc7\xca\xc0";   // ЗАГРУЗКА

struct RowTexts {
    const char* Label;
    const char* Value;
};

RowTexts TextsInLanguage(const char* russianLabel, const char* russianValue, const char* englishLabel,
                         const char* englishValue)
{
    return {InLanguage(russianLabel, englishLabel), InLanguage(russianValue, englishValue)};
}

// The offset is applied inside the scaling, so the distances between rows grow with the rows and a
// group zooms about its anchor as one block. At k = 1 the scale is 1.1 and a row at offset −20
// lands 22 units below y.
void BeginRow(float x, float y, float offset, float k)
{
    const HighlightZoom zoom = HighlightZoomOf(k);
    glTranslatef(x, y, zoom.Lift);
    glScalef(zoom.Scale, zoom.Scale, 1.0f);
    glTranslatef(0.0f, offset, 0.0f);
}

void EndRow(float x, float y, float offset, float k)
{
    const HighlightZoom zoom = HighlightZoomOf(k);
    glTranslatef(0.0f, -offset, 0.0f);
    glScalef(1.0f / zoom.Scale, 1.0f / zoom.Scale, 1.0f);
    glTranslatef(-x, -y, -zoom.Lift);
}

float RowHalfWidth(float w)
{
    return (w - 2.0f) / 2.0f;
}

void DrawRowBarAndStrip(float halfWidth, float h, float level)
{
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kPlainWhiteTexture].GlName);
    DrawGradientQuad(-halfWidth, -h / 2, halfWidth, h / 2, Shifted(ColorWhite, -0.1f), level * FadeEase,
                     Shifted(ColorWhite, 0.05f), level * FadeEase);
    glDisable(GL_TEXTURE_2D);
    DrawGradientQuad(-halfWidth, -h / 2, -halfWidth + 3.0f, h / 2, Shifted(ColorAccent, -0.02f), level,
                     Shifted(ColorAccent, 0.02f), level);
    glEnable(GL_TEXTURE_2D);
}

void PrintRowTexts(float halfWidth, const RowTexts& texts, int labelFont, int valueFont)
{
    PrintPlainText(-halfWidth + 5.0f, 0.0f, 0, FadeEase, labelFont, 0.75f, 0, texts.Label);
    PrintPlainText(halfWidth - 5.0f, 0.0f, 0, FadeEase, valueFont, 0.75f, 2, texts.Value);
}

void DrawRowSlider(float halfWidth, float value)
{
    const SliderRowGeometry g = SliderRowGeometryOf(value);
    const Shade black = Shifted(ColorBlack, 0.0f);
    // Moves to the slider's own frame. With w = 402 the half-width is 200 and the track lies at
    // 19..139, which leaves 61 units to its right for the value text.
    glTranslatef(halfWidth - 126.0f, 0.0f, 0.0f);
    glDisable(GL_TEXTURE_2D);
    DrawFlatQuad(g.LeftFrom, -1.0f, g.LeftTo, 0.0f, black, FadeEase);
    DrawFlatQuad(g.RightFrom, -1.0f, g.RightTo, 0.0f, black, FadeEase);
    DrawFlatQuad(g.Knob - 4.0f, -4.0f, g.Knob + 4.0f, 4.0f, black, FadeEase);
    glEnable(GL_TEXTURE_2D);
    glTranslatef(126.0f - halfWidth, 0.0f, 0.0f);
}

void DrawRingDot(int index, float size, float u0, float alpha)
{
    // Forty steps of 9° close the circle, so the angle must change with kRingDots. Turning first
    // and then moving 0.75 up puts dot 0 at the top and the others clockwise from it.
    glRotatef(-9.0f * static_cast<float>(index), 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.75f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    DrawTexturedQuad(-size / 2, -size / 2, size / 2, size / 2, u0, u0 + 0.5f, 0.0f, 1.0f);
    glTranslatef(0.0f, -0.75f, 0.0f);
    glRotatef(9.0f * static_cast<float>(index), 0.0f, 0.0f, 1.0f);
}

} // namespace

// The segments stop 5 units short of the knob centre and never leave the 120-unit track, also
// for a value outside 0..1, where only the knob leaves it.
SliderRowGeometry SliderRowGeometryOf(float value)
{
    // The knob is 8 wide and travels 112 of the track's 120 units, so at 0 and 1 its edges meet
    // the track ends, with the centre at −51 and 61. At 0.5, k is 56: the left segment ends at 0,
    // the knob is at 5 and the right segment starts at 10.
    const float k = 112.0f * value;
    const float leftTo = std::clamp(k - 56.0f, kTrackLeft, kTrackRight);
    const float rightFrom = std::clamp(k - 46.0f, kTrackLeft, kTrackRight);
    return {kTrackLeft, leftTo, rightFrom, kTrackRight, k - 51.0f};
}

float AdvancedLoadingProgress(float progress, double frameTime)
{
    progress += static_cast<float>(0.005 * frameTime);
    // Going past 1 restarts at exactly 0 and drops the excess; exactly 1 is still shown.
    return progress > 1.0f ? 0.0f : progress;
}

// Rounds up, so a dot lights as soon as its share begins: 0.5 gives 20 dots, 0.51 gives 21. Zero
// and below give none, and the loop stops at 40 for values above 1.
int RingLitDotCount(float value)
{
    int lit = 0;
    while (lit < kRingDots && static_cast<float>(lit) < kRingDots * value)
        ++lit;
    return lit;
}

void DrawOptionRow(float x, float y, float w, float h, float offset, const char* russianLabel,
                   const char* russianValue, const char* englishLabel, const char* englishValue, float level,
                   float groupHighlight)
{
    const float halfWidth = RowHalfWidth(w);
    BeginRow(x, y, offset, groupHighlight);
    DrawRowBarAndStrip(halfWidth, h, level);
    PrintRowTexts(halfWidth, TextsInLanguage(russianLabel, russianValue, englishLabel, englishValue), 1, 2);
    EndRow(x, y, offset, groupHighlight);
}

// Height and level go unused because this row has neither bar nor strip; the fonts of label and
// value are swapped against the other rows.
void DrawTextRow(float x, float y, float w, float, float offset, const char* russianLabel, const char* russianValue,
                 const char* englishLabel, const char* englishValue, float, float groupHighlight)
{
    const float halfWidth = RowHalfWidth(w);
    BeginRow(x, y, offset, groupHighlight);
    PrintRowTexts(halfWidth, TextsInLanguage(russianLabel, russianValue, englishLabel, englishValue), 2, 1);
    EndRow(x, y, offset, groupHighlight);
}

void DrawSliderRow(float x, float y, float w, float h, float offset, const char* russianLabel,
                   const char* russianValue, const char* englishLabel, const char* englishValue, float level,
                   float groupHighlight, float value)
{
    const float halfWidth = RowHalfWidth(w);
    BeginRow(x, y, offset, groupHighlight);
    DrawRowBarAndStrip(halfWidth, h, level);
    DrawRowSlider(halfWidth, value);
    PrintRowTexts(halfWidth, TextsInLanguage(russianLabel, russianValue, englishLabel, englishValue), 1, 2);
    EndRow(x, y, offset, groupHighlight);
}

// Shows activity, not real progress: a sweep takes 2 s at any frame rate.
void DrawLoadingBar(float x, float y, float alpha)
{
    // Advances once per call, so drawing the bar twice in a frame would double its speed.
    LoadingProgress = AdvancedLoadingProgress(LoadingProgress, FrameTime);
    glTranslatef(x, y, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    DrawFlatQuad(OrthoLeft, -3.0f, OrthoLeft + 2.0f * OrthoRight * LoadingProgress, 0.0f, Shifted(ColorWhite, 0.0f),
                 alpha);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    PrintPlainText(OrthoLeft + 10.0f, 7.0f, 2, alpha, 2, 0.6f, 0, InLanguage(kRussianLoading, "LOADING"));
    glTranslatef(-x, -y, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Lit dots go over the dim ones, slightly larger and from the other half of the texture. The scale
// must not be 0, as it is undone by its reciprocal.
void DrawRingProgress(float value, float scale)
{
    glScalef(scale, scale, 1.0f);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kRingDotTexture].GlName);
    for (int i = 0; i < kRingDots; ++i)
        DrawRingDot(i, 0.21f, 0.0f, 0.5f);
    const int lit = RingLitDotCount(value);
    for (int i = 0; i < lit; ++i)
        DrawRingDot(i, 0.25f, 0.5f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glScalef(1.0f / scale, 1.0f / scale, 1.0f);
}
