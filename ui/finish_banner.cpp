#include "ui/finish_banner.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "app/snapshot_state.h"
#include "foundation/number_text.h"
#include "race/race_records.h"
#include "render/text_printing.h"
#include "ui/race_standings.h"
#include "ui/widget_quads.h"

namespace {
constexpr double kPi = 3.14159265358979;
constexpr const char* kRussianFinish = "\xd4\xc8\xcd\xc8\xd8";   // ФИНИШ
} // namespace

// The fourth root makes the way in start fast and end gently, the way out start gently and end
// abruptly. The time runs on past 2 s until the screen switch: held there, since past a = 1
// the root would be taken of a negative sine.
float FinishBannerOffset(double secondsSinceFinish)
{
    const double a = std::clamp(0.5 * secondsSinceFinish, 0.0, 1.0);
    if (a < 0.75)
        return static_cast<float>(250.0 * std::pow(std::sin(1.333 * a * kPi / 2.0), 0.25) - 250.0);
    return static_cast<float>(850.0 - 850.0 * std::pow(std::sin(4.0 * (1.0 - a) * kPi / 2.0), 0.25));
}

void DrawFinishBanner()
{
    const float b = FinishBannerOffset(RenderFinishBannerTimer);
    const char* word = InLanguage(kRussianFinish, "FINISH");
    if (word)
        PrintText(-b, 15.0f, 1, 1.0f, 3, 3.25f, true, 1, "%s", word);
    const int racers = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    for (int k = 0; k < racers; ++k) {
        RacerRecord& racer = CurrentSession.Racers[k];
        if (racer.CarIndex != 0)
            continue;
        FormatThousands(RacerPointsNow(racer));
        char text[kNumberTextSize + 8];
        std::snprintf(text, sizeof text, "%s PTS", NumberText);
        TextBackgroundOnce = 1;
        PrintText(b, -14.0f, 0, 1.0f, 3, 1.5f, false, 0, "%s", text);
    }
}
