/*
 * Runs the drift judge, then draws its timers and scores as animated text and boxes. The panel is
 * drawn before FadeDriftTexts and the messages after it, so the messages use the timers as that
 * call leaves them. DriftPointsText is shared: the panel rewrites it for the clipping bonus and
 * then for pending points, and the messages print whatever it holds by then.
 */
#include "ui/drift_panel.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "foundation/geometry.h"
#include "foundation/number_text.h"
#include "input/driving_controls.h"
#include "race/drift_judge.h"
#include "race/race_records.h"
#include "render/text_printing.h"

namespace {

constexpr int kComboBoxTexture = 40;   // tex40: an empty box on the left, a filled one on the right
constexpr float kPi = 3.14159265358979f;

float ClampUnit(float v) { return ClampFloat(v, 0.0f, 1.0f); }

void SetPointsText(uint32_t points)
{
    FormatThousands(points);
    std::snprintf(DriftPointsText, sizeof DriftPointsText, "+%s PTS", NumberText);
}

// A text printed twice to pop: with its shadow at alpha t, then without, at t² and growing as
// t runs down.
void PrintPopping(float y, int style, float t, int font, float size, float growth, const char* text)
{
    // With t = 0.5 and growth 0.5, t² is 0.25, so the second print is 0.375 larger and fainter
    // than the first.
    const float t2 = t * t;
    PrintText(0.0f, y, style, t, font, size, true, 1, "%s", text);
    PrintText(0.0f, y, style, t2, font, size + growth * (1.0f - t2), false, 1, "%s", text);
}

void DrawComboQuad(float cx, float cy, float half, float u0, float u1, const float colour[3], float alpha)
{
    glColor4f(colour[0], colour[1], colour[2], alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, 0.0f), glVertex2f(cx - half, cy - half);
    glTexCoord2f(u1, 0.0f), glVertex2f(cx + half, cy - half);
    glTexCoord2f(u1, 1.0f), glVertex2f(cx + half, cy + half);
    glTexCoord2f(u0, 1.0f), glVertex2f(cx - half, cy + half);
    glEnd();
}

void DrawComboBoxes()
{
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kComboBoxTexture].GlName);
    for (int n = 0; n < kComboBoxes; ++n) {
        // Box centres run from x = -40 in steps of 20.
        const float cx = 20.0f * n - 40.0f, cy = 220.0f;
        DrawComboQuad(cx, cy, 10.0f, 0.0f, 0.5f, ColorWhite, 0.5f);
        // Box n is filled once the combo reaches n, so a combo of 0 already fills the first.
        if (DriftCombo < n)
            continue;
        // As the flash runs from 1 to 0, a second quad grows from half-size 10 to 17.5 while its
        // alpha falls to 0.
        const float f2 = DriftComboFlash[n] * DriftComboFlash[n];
        DrawComboQuad(cx, cy, 10.0f, 0.5f, 1.0f, ColorAccent, 1.0f);
        DrawComboQuad(cx, cy, 10.0f + 7.5f * (1.0f - f2), 0.5f, 1.0f, ColorAccent, f2);
    }
}

void DrawMoneyLines()
{
    FormatMoney(static_cast<uint32_t>(GetSharedMaskedInt(CurrentSession.SessionMoney)), 0);
    PrintText(OrthoLeft + 41.0f, OrthoTop - 125.0f, 1, 1.0f, 1, 1.0f, false, 0, "%s", MoneyText);
    const float m = DriftMoneyTextTimer;
    const float t = ClampUnit(1.25f * m);
    float x = OrthoLeft + 90.0f, alpha = std::min(8.0f * m, 1.0f);
    // Above m = 0.4 the text slides in from the right, reaching x = OrthoLeft + 90 at t = 0.5,
    // where the other branch holds it until it fades below m = 0.125. Using 3.14, just under pi,
    // keeps the sine positive at t = 1, so the root stays real.
    if (t >= 0.5f) {
        const float s = std::sqrt(std::sin(3.14f * t));
        x = OrthoLeft + 290.0f - 200.0f * s;
        alpha = s;
    }
    PrintText(x, OrthoTop - 125.0f, 1, alpha, 1, 1.0f, false, 0, "%s", DriftMoneyText);
}

void DrawGradeMessage(float g)
{
    switch (DriftGradeMessage) {
    case DriftMessagePointNotActive: {
        char line[64];
        std::snprintf(line, sizeof line, "WILL BE ACTIVATED IN %1i SEC!", DriftReactivationSeconds());
        PrintPopping(80.0f, 1, g, 2, 1.0f, 0.25f, "POINT NOT ACTIVE!");
        PrintPopping(65.0f, 1, g, 2, 1.0f, 0.25f, line);
        break;
    }
    case DriftMessageFailed: PrintPopping(70.0f, 4, g, 1, 2.0f, 0.65f, "DRIFT FAILED!"); break;
    default:
        // The range check protects the grade table; any other message number draws nothing.
        if (DriftGradeMessage >= DriftMessageFirstGrade && DriftGradeMessage < DriftMessageFirstGrade + kDriftGradeCount)
            PrintPopping(70.0f, 1, g, 1, 2.0f, 0.65f, DriftGrades[DriftGradeMessage - DriftMessageFirstGrade].Text);
        break;
    }
}

void DrawDriftPanel()
{
    glPushMatrix();
    // Slide 0 lifts the panel by 120 and slide 1 lowers it by 20. The matrix pop at the end keeps
    // this shift off the messages.
    glTranslatef(0.0f, 120.0f - 140.0f * DriftPanelSlide, 0.0f);
    const float k = ClipBannerTimer;
    if (k > 0.0f) {
        PrintPopping(150.0f, 1, k, 1, 1.5f, 0.5f, "CLIPPING POINT!");
        SetPointsText(TruncateToLowWord(ClipBonus / 100.0f));
        PrintPopping(130.0f, 1, k, 3, 1.5f, 0.5f, DriftPointsText);
    }
    const uint32_t points = TruncateToLowWord(PendingDriftPoints());
    if (points > 0) {
        SetPointsText(points);
        const float b = DriftBankDelay;
        // The shake's amplitude is 0 at b = 1 and rises toward 3 as b runs down. The differing
        // factors 40 and 30 keep x and y from moving in step, and b must not be negative for the
        // root.
        const float shake = 3.0f * (1.0f - b);
        const float root = std::sqrt(b);
        TextBackgroundOnce = 1;
        PrintText(shake * std::sin(root * 40.0f * kPi), 190.0f + shake * std::sin(root * 30.0f * kPi), 0,
                  DriftPanelSlide, 3, 1.5f * DriftTextScale, false, 1, "%s", DriftPointsText);
    }
    DrawComboBoxes();
    glPopMatrix();
}

void DrawDriftMessages()
{
    const float k = DriftBankedTextTimer;
    const float s = DriftTextScale;
    TextBackgroundOnce = 1;
    // At k = 1 the points stand centred at full size; at 0.5 they are 200 to the right, at alpha
    // 0.25 and 0.625 of the size; at 0 they are invisible.
    PrintText(400.0f - 400.0f * k, 190.0f, 0, k * k, 3, 0.7f * s * (0.75f * k + 0.25f), false, 1, "%s",
              DriftPointsText);
    if (CurrentSession.GameMode != GameModeOfflinePractice)
        DrawMoneyLines();
    const float g = DriftGradeTimer;
    if (DriftGradeMessage == DriftMessageFailed) {
        TextBackgroundOnce = 1;
        PrintText(0.0f, 190.0f + 100.0f * (1.0f - g), 1, ClampUnit(g * g), 2, s, false, 1, "%s", DriftPointsText);
    }
    if (g > 0.0f)
        DrawGradeMessage(g);
}

} // namespace

void UpdateDriftScore()
{
    JudgePlayerDrift();
    const bool shown = HudVisible && CameraCar == 0;
    if (shown)
        DrawDriftPanel();
    // Runs even when nothing is drawn, so hiding the HUD or switching the camera does not hold the
    // texts back.
    FadeDriftTexts();
    if (shown)
        DrawDriftMessages();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
