// Every text of the game: formatted printing in the three bitmap fonts, its 3D form for lit
// panels, measuring, and the debug overlay's green text. Main thread, inside a frame; the
// caller provides the blend, depth and texture-enable state.
//
// Texts that do not come from the program itself (names, typed fields, chat lines, vinyl
// texts) are printed through "%s" or a bounded "%.Ns", never as the format.
#pragma once
#include <cstdint>

constexpr int kPrintTextBytes = 4096;     // PrintText and PrintText3D format into this much
constexpr int kMeasureTextBytes = 256;    // MeasureTextWidth and PrintDebugText

// Base textures the printers bind.
constexpr int kFont1AtlasTexture = 8;
constexpr int kFont2AtlasTexture = 0;
constexpr int kFont3AtlasTexture = 3;
constexpr int kPlainWhiteTexture = 51;

// The interface palette, RGB.
extern const float ColorBlack[3];
extern const float ColorWhite[3];
extern const float ColorLightGrey[3];
extern const float ColorDarkGrey[3];
extern const float ColorAccent[3];
extern const float ColorMidGrey[3];
extern const float ColorOrange[3];
extern const float ColorGreen[3];
extern const float ColorCrimson[3];

// Side channels set before a call.
extern uint8_t TextBackgroundOnce;        // the next print draws a box behind its text
extern uint8_t TextColorOverride;         // while set, PrintText glyphs take TextOverrideColor
extern float TextOverrideColor[4];
extern uint8_t TextFlushPerGlyph;         // while set, PrintText flushes after each glyph
extern int HighlightGlyphIndex;           // PrintText3D draws this glyph white once; -1 none

// A colour style's three colours; null where the style keeps the current colour.
struct TextStyle {
    const float* Glyph;
    const float* Box;
    const float* Shadow;
    bool HalfAlphaShadow;
};
TextStyle PrintTextStyle(int style);
TextStyle PrintText3DStyle(int style);

// Alignment: 1 centres on x, 2 ends at x, anything else starts at x. y is the glyphs' centre
// line. Fonts 1 to 3 (PrintText3D: 1 and 2); other fonts print nothing.
void PrintText(float x, float y, int style, float alpha, int font, float size, bool shadow, int align,
               const char* format, ...) __attribute__((format(printf, 9, 10)));
void PrintText3D(float x, float y, float z, int style, float alpha, int font, float size, bool shadow, int align,
                 const char* format, ...) __attribute__((format(printf, 10, 11)));
float MeasureTextWidth(int font, float size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// How far the glyphs of text, printed literally by PrintText centred on a point (no shadow, no
// box), reach from that point: half the width and half the height of the box they cover.
void MeasureCentredGlyphReach(int font, float size, const char* text, float* halfWidth, float* halfHeight);
// Green text through font 1's display lists in the interface's own projection; leaves the
// depth test off (the frame function turns it back on).
void PrintDebugText(float x, float y, float unusedScale, int unusedStyle, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
