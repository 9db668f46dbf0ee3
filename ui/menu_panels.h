// Menu panels, bars, sliders and buttons: the 3D plates of the menu scene (the quit
// confirmation's plate is two panels) and the 2D bars of the account forms and message boxes.
#pragma once

constexpr unsigned char MarkerGlyph = 135;   // the selection marker of a highlighted bar
constexpr int kCaptionPictureCount = 100;

// One drifting phase per picture of DrawAnimatedCaption; grows while its picture is highlighted.
extern float CaptionPhase[kCaptionPictureCount];

// The measures that set a bar and its slider apart from their narrower twins.
struct BarMeasures {
    float HalfWidth;
    float MarkerX;
    float LabelX;
    float ValueX;
    float TrackLeft;
    float TrackRight;
};
extern const BarMeasures kMenuBarMeasures;      // DrawMenuBar and DrawSlider
extern const BarMeasures kMenuBarAltMeasures;   // DrawMenuBarAlt and DrawSliderAlt

// A bar's slider: the track either side of a gap around the knob, and the 2.5 × 8 knob.
struct SliderGeometry {
    float LeftFrom, LeftTo;
    float RightFrom, RightTo;
    float Knob;
};
SliderGeometry SliderGeometryOf(const BarMeasures& measures, float value);
bool BarShowsMarker(float highlight);

// 3D, in the current modelview space, hanging down from y = 0; the ignored arguments are kept
// so that every caller's argument list stays as specified.
void DrawPanel(float halfWidth, float lowerDepth, float ignored, float bandDepth, int upperStyle, int lowerStyle,
               float alpha, float noEffect, int ignoredInt);
void DrawPanelFrame(float halfWidth, float depth, float ignored, int style, float alpha, float noEffect);
void DrawStyledBox(float halfWidth, float halfHeight, float ignored, int style, float alpha);
void DrawButton(float x, float y, float z, const char* caption, float highlight, float noEffect);

// 2D.
void DrawAnimatedCaption(float x, float y, const char* russianLabel, const char* russianValue,
                         const char* englishLabel, const char* englishValue, float highlight, int picture);
void DrawMenuBar(float x, float y, const char* russianLabel, const char* russianValue, const char* englishLabel,
                 const char* englishValue, float highlight);
void DrawMenuBarAlt(float x, float y, const char* russianLabel, const char* russianValue, const char* englishLabel,
                    const char* englishValue, float highlight);
void DrawSlider(float x, float y, const char* russianLabel, const char* russianValue, const char* englishLabel,
                const char* englishValue, float highlight, float value);
void DrawSliderAlt(float x, float y, const char* russianLabel, const char* russianValue, const char* englishLabel,
                   const char* englishValue, float highlight, float value);
void DrawMessageBoxButton(float x, float y, const char* russianCaption, const char* englishCaption, float highlight);
