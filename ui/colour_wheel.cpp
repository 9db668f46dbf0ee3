/*
 * Builds a table of 90 hues in six segments of 15 steps, then looks a hue up in it and applies
 * brightness and saturation.
 */
#include "ui/colour_wheel.h"

float PickedColor[3] = {1.0f, 1.0f, 1.0f};

namespace {

constexpr float kWheelStep = 0.0666f;
constexpr int kSegment = 15;

using WheelTable = std::array<std::array<float, 3>, kColorWheelSteps>;

constexpr WheelTable MakeWheel()
{
    // Per sixth: the channel at 1, the one ramping up, the one ramping down (-1 none).
    constexpr int kFull[6] = {0, 1, 1, 2, 2, 0};
    constexpr int kRising[6] = {1, -1, 2, -1, 0, -1};
    constexpr int kFalling[6] = {-1, 0, -1, 1, -1, 2};
    WheelTable wheel{};
    for (int d = 0; d < kColorWheelSteps; ++d) {
        const int segment = d / kSegment;
        // Step 20 is segment 1, ramp 5 × 0.0666 = 0.333: green is 1, red falls to 0.667 and blue
        // stays 0.
        const float ramp = static_cast<float>(d - segment * kSegment) * kWheelStep;
        auto& rgb = wheel[d];
        rgb[kFull[segment]] = 1.0f;
        if (kRising[segment] >= 0)
            rgb[kRising[segment]] = ramp;
        if (kFalling[segment] >= 0)
            rgb[kFalling[segment]] = 1.0f - ramp;
    }
    return wheel;
}

}  // namespace

const WheelTable ColorWheelSteps = MakeWheel();

void ConvertColorWheelToRgb(float hue, float brightness, float saturation, float* red, float* green, float* blue)
{
    // Hue 1 lands on the last step, 89, and 0.5 gives 44.5, which truncates to 44.
    const float scaled = 89.0f * hue;
    // Written so that NaN fails too; the truncation below then never sees an infinite value.
    if (!(scaled > -1.0f && scaled < static_cast<float>(kColorWheelSteps)))
        return;
    const auto& rgb = ColorWheelSteps[static_cast<int>(scaled)];
    float most = 0.0f;
    for (int c = 0; c < 3; ++c)
        most = 1.0f - rgb[c] > most ? 1.0f - rgb[c] : most;
    // Each step has a channel at 0, so most is 1. Brightness does not scale the wash: at
    // saturation 0.25 and brightness 1, red becomes 1.75, 0.75, 0.75.
    const float wash = (1.0f - saturation) * most;
    *red = rgb[0] * brightness + wash;
    *green = rgb[1] * brightness + wash;
    *blue = rgb[2] * brightness + wash;
}
