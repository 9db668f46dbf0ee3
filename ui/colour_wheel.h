// The vinyl colour sliders' hue wheel: 90 fixed steps of hue, then brightness and saturation.
#pragma once

// The layer colour the last conversion gave; the composer sets it white before each call.
extern float PickedColor[3];

// hue, brightness and saturation are normally 0..1; for a hue off the wheel (trunc(89 × hue)
// outside 0..89) the outputs are left as they were. The results are not clamped.
void ConvertColorWheelToRgb(float hue, float brightness, float saturation, float* red, float* green, float* blue);
