/*
 * Draws tilted counters, pips and two eased bars, and keeps the lines of a scrolling text log. The
 * bars hold their shown values in globals between frames: a draw call eases the stored value by
 * the frame time, clamps it, stores it back and splits the bar there into green and white. Drawing
 * the same bar twice in a frame therefore moves it twice. The log is a plain array with the index
 * of its last line, which ClearTextLog and PushTextLogLine keep in step.
 */
#include "ui/small_widgets.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/clock_state.h"
#include "content/loading_steps.h"
#include "foundation/number_text.h"
#include "render/text_printing.h"
#include "screens/screen_state.h"
#include "ui/widget_quads.h"

float MeterValues[kMeterCount] = {0.5f, 0.5f, 0.5f};
float ProgressBarValue = 0.0f;
TextLogLine TextLog[kTextLogLines] = {};
int TextLogLast = -1;

namespace {

constexpr int kPipTexture = 41;
constexpr int kMeterTexture = 34;
constexpr Shade kFilledGreen = {0.23f, 0.7f, 0.31f};
constexpr Shade kWhite = {1.0f, 1.0f, 1.0f};

bool ScreenSettled()
{
    return CurrentScreen.load(std::memory_order_relaxed) == TargetScreen.load(std::memory_order_relaxed);
}

// Undoes its own transform in reverse order, rotation before translation, so the next counter
// starts from the caller's matrix again.
void PrintCounter(float x, float y, float alpha, const char* text)
{
    HighlightGlyphIndex = 0;
    glTranslatef(x, y, 0.0f);
    glRotatef(7.0f, 0.0f, 0.0f, 1.0f);
    PrintPlainText3D(0.0f, 0.0f, 0, alpha, 1, 1.05f, 0, text);
    glRotatef(-7.0f, 0.0f, 0.0f, 1.0f);
    glTranslatef(-x, -y, 0.0f);
}

void CopyColumn(char* column, const char* text)
{
    if (!text)
        return;
    std::strncpy(column, text, kTextLogColumnBytes - 1);
    // strncpy writes no terminating zero when the text fills the space it is given.
    column[kTextLogColumnBytes - 1] = 0;
}

} // namespace

// The second test sees the value the first has moved, so a long frame that overshoots upward is
// pulled back in the same call: from 0 to 1 at frame time 40 the step is 1.4, giving 1.4 and then
// 0.84.
float EasedToward(float value, float target, double frameTime)
{
    const float step = static_cast<float>(0.035 * frameTime);
    if (target > value)
        value += std::fabs(target - value) * step;
    if (target < value)
        value -= std::fabs(target - value) * step;
    return value;
}

void DrawIconNumberRow(float halfWidth, float y, float alpha, int braceCount, int glyph164Count, int barCount,
                       uint32_t money, uint32_t credits)
{
    // A third of the row inside margins of 0.1. For half-width 1.6 a slot is 1.0, and the first
    // three counters print at x 0.5, −0.5 and −1.5.
    const float slot = (2.0f * halfWidth - 0.2f) / 3.0f;
    float used = 0.0f;
    const auto next = [&](const char* text) {
        used += slot;
        PrintCounter(halfWidth - 0.1f - used, y - 0.07f, alpha, text);
    };
    char text[kNumberTextSize + 16];
    if (money != 0) {
        // MoneyText is shared by both amounts, so each must be printed before the next is
        // formatted.
        FormatMoney(money, 0);
        next(MoneyText);
    }
    if (credits != 0) {
        FormatMoney(credits, 1);
        next(MoneyText);
    }
    const struct {
        int Count;
        const char* Format;
    } counts[] = {{glyph164Count, "\xa4%1i"}, {barCount, "|%1i"}, {braceCount, "{%1i"}};
    for (const auto& count : counts) {
        if (count.Count <= 0)
            continue;
        std::snprintf(text, sizeof text, count.Format, count.Count);
        next(text);
    }
}

void DrawPipRow(int lit)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kPipTexture].GlName);
    for (int i = 0; i < 10; ++i) {
        const float g = lit >= i + 1 ? 1.0f : 0.1f;
        glColor4f(g, g, g, 1.0f);
        const float x = 18.0f * static_cast<float>(i);
        DrawTexturedQuad(x - 8.0f, -8.0f, x + 8.0f, 8.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// The fill runs from 27 units at 0.5 to the full 162 at 1; it moves only while the screen is
// settled and fully shown.
void DrawEasedMeterBar(float target, int index)
{
    if (index < 0 || index >= kMeterCount)
        return;
    float v = MeterValues[index];
    if (ScreenFade.load(std::memory_order_relaxed) >= 0.95f && ScreenSettled())
        v = EasedToward(v, target, FrameTime);
    v = std::clamp(v, 0.5f, 1.0f);
    MeterValues[index] = v;
    // Half way, at 0.75, the split lies at 0.35 × 270 = 94.5.
    const float split = (v - 0.4f) * 270.0f;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kMeterTexture].GlName);
    DrawFlatQuad(0.0f, -3.0f, split, 6.0f, kFilledGreen, FadeEase);
    DrawFlatQuad(split, -3.0f, 162.0f, 6.0f, kWhite, FadeEase);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawEasedProgressBar(float target)
{
    float v = ProgressBarValue;
    // Unlike the meters, this bar does not wait for the screen fade.
    if (ScreenSettled())
        v = EasedToward(v, target, FrameTime);
    v = std::clamp(v, 0.0f, 1.0f);
    ProgressBarValue = v;
    glDisable(GL_TEXTURE_2D);
    DrawFlatQuad(0.0f, 6.0f, 162.0f * v, 20.0f, kFilledGreen, FadeEase);
    DrawFlatQuad(162.0f * v, 6.0f, 162.0f, 20.0f, kWhite, FadeEase);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void ClearTextLog()
{
    // The text must be wiped too, since a later null column would otherwise show what was left
    // there.
    TextLogLast = -1;
    std::memset(TextLog, 0, sizeof TextLog);
}

void PushTextLogLine(const char* left, const char* right)
{
    ++TextLogLast;
    if (TextLogLast > kTextLogLines - 1) {
        TextLogLast = kTextLogLines - 1;
        std::memmove(&TextLog[0], &TextLog[1], sizeof(TextLogLine) * (kTextLogLines - 1));
    }
    CopyColumn(TextLog[TextLogLast].Left, left);
    CopyColumn(TextLog[TextLogLast].Right, right);
}
