// The graphics page (screen 4): the quality preset, the display resolution among the
// display's modes, multisampling, screen mode, shadows, grass, smoke, other cars and shaders.
// Resolution, multisampling and other-car quality wait in the Pending values.
#pragma once
#include <cstdint>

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
// The next entry in a direction whose size available() accepts, wrapping; the entry itself
// when none is (the last try is the entry itself).
int32_t NextAvailableResolution(int32_t entry, int direction, bool (*available)(int width, int height));
// The next multisample count in a direction, each step limited to maxSamples; a count that is
// not a power of two from 2 to 32 (or 0) stays.
int32_t NextSampleCount(int32_t samples, int direction, int32_t maxSamples);
// "< > 1024x768"; entries 13 to 19 write the times sign as the Cyrillic letter (0xF5).
void ResolutionLabel(int32_t entry, char* text, int size);

// One LEFT or RIGHT on the selected row; available: the display's modes (null: this display's).
void ChangeGraphicsRow(int row, int direction, bool (*available)(int width, int height) = nullptr);
void RunGraphicsSettingsKeys();
void DrawGraphicsSettings();
