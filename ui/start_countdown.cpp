/*
 * Turns the race clock into a countdown step, plays a sound as each step is reached and draws the
 * matching text or lights. The picture depends on the clock alone, while CountdownStep only
 * remembers which sounds are done, so a step whose sound was missed still shows its lights.
 */
#include "ui/start_countdown.h"

#include <GL/glew.h>

#include <algorithm>

#include "app/snapshot_state.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "render/text_printing.h"
#include "ui/hud.h"
#include "ui/widget_quads.h"

namespace {

constexpr int kStartLightTexture = 18;

// The row grows to the left from x 90, one 64-unit light every 60 units, in the light picture
// tinted red or green.
void DrawLights(int count, float red, float green, float alpha)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    BindBaseTexture(kStartLightTexture);
    glColor4f(red, green, 0.0f, alpha);
    // Four lights stand at x 90, 30, −30 and −90, centred on 0.
    for (int i = 0; i < count; ++i) {
        const float x = 90.0f - 60.0f * static_cast<float>(i);
        DrawTexturedQuad(x - 32.0f, 68.0f, x + 32.0f, 132.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

} // namespace

int CountdownStepAt(double t)
{
    if (t <= 5.0)
        return 0;
    if (t == 6.0 || t == 7.0 || t == 8.0)
        return -1;
    // Truncation picks the light: 5.4 gives 1 and 7.5 gives 3.
    if (t < 8.0)
        return static_cast<int>(t) - 4;
    return t < 10.0 ? 4 : 5;
}

int AdvanceCountdown(double raceClock)
{
    const int step = CountdownStepAt(raceClock);
    // If CountdownStep is 1 and the clock already reads 7.5, step 3 is not the next one, so
    // nothing is due and CountdownStep stays 1.
    if (step < 1 || step > 4 || step != CountdownStep + 1)
        return 0;
    CountdownStep = step;
    return step;
}

void DrawStartCountdown()
{
    const double t = RenderRaceClock;
    // Called before the volume test, so the steps advance with the sound muted too.
    const int due = AdvanceCountdown(t);
    if (due > 0 && SoundVolume > 0.0f)
        (due < 4 ? CountdownSound : DriftGradeSound).Play();
    const int step = CountdownStepAt(t);
    if (step == 0)
        PrintText(0.0f, 80.0f, 1, 1.0f, 2, 1.0f, true, 1, "%s", "WAITING FOR PLAYERS");
    else if (step >= 1 && step <= 3)
        DrawLights(step, 1.0f, 0.0f, 1.0f);
    else if (step == 4)
        DrawLights(4, 0.0f, 1.0f, static_cast<float>(std::clamp(10.0 - t, 0.0, 1.0)));   // out over the last second
}
