// Menu rows (option, text and slider rows of the settings-style screens) and two progress
// indicators: the looping loading bar and the ring of dots. Main thread, 2D interface space.
#pragma once

constexpr int kRingDots = 40;

// 0..1, the loading bar's position; advances while drawn, wraps past 1, and the screen driver
// sets it back to 0 once its loading overlay has faded out.
extern float LoadingProgress;

// A row's slider in its own frame (x = Rw − 126): the track segments either side of the knob.
struct SliderRowGeometry {
    float LeftFrom, LeftTo;     // an empty segment has From == To
    float RightFrom, RightTo;
    float Knob;                 // the 8 × 8 knob's centre
};
SliderRowGeometry SliderRowGeometryOf(float value);

float AdvancedLoadingProgress(float progress, double frameTime);
int RingLitDotCount(float value);

// x, y: the group's anchor; offset: the row within the group; level: the row's own highlight
// (bar and strip); groupHighlight: zooms the whole group as one block.
void DrawOptionRow(float x, float y, float w, float h, float offset, const char* russianLabel,
                   const char* russianValue, const char* englishLabel, const char* englishValue, float level,
                   float groupHighlight);
void DrawTextRow(float x, float y, float w, float h, float offset, const char* russianLabel, const char* russianValue,
                 const char* englishLabel, const char* englishValue, float level, float groupHighlight);
void DrawSliderRow(float x, float y, float w, float h, float offset, const char* russianLabel,
                   const char* russianValue, const char* englishLabel, const char* englishValue, float level,
                   float groupHighlight, float value);
void DrawLoadingBar(float x, float y, float alpha);
void DrawRingProgress(float value, float scale);
