// The colour sliders' hue wheel: 90 fixed steps of hue, then brightness and saturation.
#pragma once
#include <array>

constexpr int kColorWheelSteps = 90;

// The hue strip, red through yellow, green, cyan, blue and magenta back toward red: each sixth
// holds one channel at 1, one at 0 and ramps the third by 0.0666 per step. The HUE slider
// draws these steps and the conversion below reads them.
extern const std::array<std::array<float, 3>, kColorWheelSteps> ColorWheelSteps;

// The layer colour the last conversion gave; the composer sets it white before each call.
extern float PickedColor[3];

// hue, brightness and saturation are normally 0..1. For a hue off the wheel (trunc(89 × hue)
// outside 0..89, or not a finite number) the outputs are left as they were, so callers preset
// them. The results are not clamped.
void ConvertColorWheelToRgb(float hue, float brightness, float saturation, float* red, float* green, float* blue);
