// The controller page (screen 8): steering assist and animation, the wheel indicator, the
// force-feedback device and type, and the 14 controller tuning values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kControllerRows = 19;
constexpr int kFirstTuningRow = 5;

// The slot after current (wrapping) that usable() accepts; current itself when none is.
int32_t NextFeedbackDevice(int32_t current, bool (*usable)(int slot));
// A controller slot with a platform controller, set up, with its constant-force effect.
bool IsFeedbackDeviceUsable(int slot);
// One frame of a held LEFT (−1) or RIGHT (+1) on tuning row 5..18; only the limit in the
// key's direction applies, and each dead zone stays 0.1 below its saturation.
void StepTuningRow(int row, int direction, float dt);
// The value text after "< > " and the slider position of a tuning row.
std::string TuningValueText(int row);
float TuningSliderPosition(int row);
// "< > " and the feedback device's name, or "NO DEVICE".
void FeedbackDeviceText(char* text, size_t size);
// One LEFT or RIGHT on switch row 0..4.
void ChangeControllerSwitch(int row);

void RunControllerSettingsKeys();
void DrawControllerSettings();
