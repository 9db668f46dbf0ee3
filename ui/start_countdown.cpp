#include "ui/start_countdown.h"

#include <GL/glew.h>

#include <algorithm>

#include "app/frame_snapshot.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "render/text_printing.h"
#include "ui/hud.h"
#include "ui/widget_quads.h"

namespace {

const float kRed[3] = {1.0f, 0.1f, 0.1f};
const float kGreen[3] = {0.1f, 1.0f, 0.2f};

void DrawLights(int count, const float* colour, float alpha)
{
    BindBaseTexture(kPlainWhiteTexture);
    for (int i = 0; i < count; ++i) {
        const float x = 90.0f - 60.0f * static_cast<float>(i);
        DrawFlatQuad(x - 32.0f, 68.0f, x + 32.0f, 132.0f, Shifted(colour, 0.0f), alpha);
    }
}

} // namespace

int CountdownStepAt(double t)
{
    if (t <= 5.0)
        return 0;
    if (t == 6.0 || t == 7.0 || t == 8.0)
        return -1;
    if (t < 8.0)
        return static_cast<int>(t) - 4;
    return t < 10.0 ? 4 : 5;
}

int AdvanceCountdown(double raceClock)
{
    const int step = CountdownStepAt(raceClock);
    if (step < 1 || step > 4 || step != CountdownStep + 1)
        return 0;
    CountdownStep = step;
    return step;
}

void DrawStartCountdown()
{
    const double t = RenderRaceClock;
    const int due = AdvanceCountdown(t);
    if (due > 0 && SoundVolume > 0.0f)
        (due < 4 ? CountdownSound : DriftGradeSound).Play();
    const int step = CountdownStepAt(t);
    if (step == 0)
        PrintText(0.0f, 100.0f, 0, 1.0f, 2, 1.5f, true, 1, "%s", "WAITING FOR PLAYERS");
    else if (step >= 1 && step <= 3)
        DrawLights(step, kRed, 1.0f);
    else if (step == 4)
        DrawLights(4, kGreen, static_cast<float>(std::clamp((10.0 - t) / 2.0, 0.0, 1.0)));
}
