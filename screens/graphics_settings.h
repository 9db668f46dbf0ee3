// The graphics page (screen 4): the quality preset, the display resolution among the sizes
// the display can show, multisampling, screen mode, shadows, grass, smoke, other cars and
// shaders. Resolution, multisampling and other-car quality wait in the Pending values.
#pragma once
#include <cstdint>

#include "career/screen_sizes.h"
#include "career/settings_file.h"

enum GraphicsPresetId { PresetLow = 0, PresetMedium = 1, PresetHigh = 2, PresetUltra = 3, PresetCustom = 4 };

// What a preset writes; resolution −1 leaves the pending size as it is.
struct GraphicsPresetValues {
    int32_t Resolution;
    int32_t Samples;          // before the MaxSamples limit
    int32_t Shadows;
    int32_t Grass;
    int32_t TireEffects;
    int32_t Anisotropic;
    int32_t OtherCars;
};
extern const GraphicsPresetValues GraphicsPresets[4];

// The preset LEFT (−1) or RIGHT (+1) leads to from a preset; CUSTOM leads to MEDIUM.
int32_t NextGraphicsPreset(int32_t preset, int direction);
// Writes the preset's values (and with RIGHT the high-quality shaders).
void ChooseGraphicsPreset(int direction);
// The preset becomes CUSTOM as soon as one of its values no longer matches; never back.
void CheckGraphicsPreset();
// The sizes the resolution row walks, in the list's order. Full screen: the display's modes. A
// window: every resolution entry, display mode and window size that fits on the desktop, and
// the size the game runs at. None below 640 × 480.
ScreenSizeList OfferedScreenSizes(const DisplaySizes& display, bool fullscreen, ScreenSize running);
// The offered size after (+1) or before (−1) from, wrapping; from itself when nothing is offered.
// A from that is not offered steps to the nearest offered size on that side.
ScreenSize NextOfferedScreenSize(const ScreenSizeList& offered, ScreenSize from, int direction);
// The resolution entry of a size, or for a size that is no entry the entry nearest to it.
int32_t NearestResolutionEntry(ScreenSize size);
// The next multisample count in a direction, each step limited to maxSamples; a count that is
// not a power of two from 2 to 32 (or 0) stays.
int32_t NextSampleCount(int32_t samples, int direction, int32_t maxSamples);
// "< > 1024x768"; the sizes of entries 13 to 19 write the times sign as the Cyrillic letter
// (0xF5), every other size the Latin x.
void ResolutionLabel(ScreenSize screen, char* text, int size);
// The DISPLAY RESOLUTION row's text: the pending size, the size the game runs at until LEFT or
// RIGHT choose another.
void PendingResolutionLabel(char* text, int size);

// One LEFT or RIGHT on the selected row; display: what the display offers (null: this one's).
void ChangeGraphicsRow(int row, int direction, const DisplaySizes* display = nullptr);
void RunGraphicsSettingsKeys();
void DrawGraphicsSettings();
