#include "ui/colour_wheel.h"

float PickedColor[3] = {1.0f, 1.0f, 1.0f};

namespace {

constexpr float kWheelStep = 0.0666f;
constexpr int kWheelEntries = 90;
constexpr int kSegment = 15;

// Each sixth of the wheel holds one channel at 1, one at 0 and ramps the third up or down.
void WheelEntry(int i, float rgb[3])
{
    const int segment = i / kSegment;
    const float ramp = static_cast<float>(i - segment * kSegment) * kWheelStep;
    static const int kRising[6] = {1, -1, 2, -1, 0, -1};
    static const int kFalling[6] = {-1, 0, -1, 1, -1, 2};
    static const int kFull[6] = {0, 1, 1, 2, 2, 0};
    for (int c = 0; c < 3; ++c)
        rgb[c] = 0.0f;
    rgb[kFull[segment]] = 1.0f;
    if (kRising[segment] >= 0)
        rgb[kRising[segment]] = ramp;
    if (kFalling[segment] >= 0)
        rgb[kFalling[segment]] = 1.0f - ramp;
}

}  // namespace

void ConvertColorWheelToRgb(float hue, float brightness, float saturation, float* red, float* green, float* blue)
{
    const float scaled = 89.0f * hue;
    if (!(scaled > -1.0f && scaled < static_cast<float>(kWheelEntries)))
        return;
    float rgb[3];
    WheelEntry(static_cast<int>(scaled), rgb);
    float most = 0.0f;
    for (float c : rgb)
        most = 1.0f - c > most ? 1.0f - c : most;
    const float wash = (1.0f - saturation) * most;
    *red = rgb[0] * brightness + wash;
    *green = rgb[1] * brightness + wash;
    *blue = rgb[2] * brightness + wash;
}
