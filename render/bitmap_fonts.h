// The three bitmap fonts: a 16 x 16 atlas of glyph cells per font (one cell per byte code,
// Windows-1251 for Russian), a table of glyph widths, and display lists for fonts 1 and 2.
// Font 1 is tex08 with font1.ini; font 2 is tex00 and font 3 tex03, both with font2.ini.
#pragma once
#include <GL/glew.h>
#include <string>

constexpr int kGlyphCount = 256;
constexpr int kAtlasCells = 16;            // cells per row and per column
constexpr int kFontFileLineBytes = 128;    // a width-file line holds at most 127 characters
constexpr float kFont1ListCell = 15.0f;
constexpr float kFont1ListAdvance = 11.0f;
constexpr float kFont2ListCell = 60.0f;
constexpr float kFont2ListAdvance = 27.0f;

extern float GlyphWidths1[kGlyphCount];
extern float GlyphWidths2[kGlyphCount];    // shared by fonts 2 and 3
extern GLuint Font1ListBase;
extern GLuint Font2ListBase;

// Where code n lies in its atlas: column n % 16, row n / 16 counted from the top (t = 1).
struct GlyphCell {
    float S0, T0;    // left, bottom
    float S1, T1;    // right, top
};
GlyphCell GlyphAtlasCell(unsigned char code);

// font1.ini / font2.ini: 512 lines, for code n a label line (ignored) and then a line whose
// leading decimal number is the width (one that is no finite number reads as 0). Table 1 fills
// GlyphWidths1, 2 GlyphWidths2, any other only reads. A missing file leaves the table as it was;
// a short file or a line of 128 characters or more gives every later code width 0.
void LoadFontWidths(const char* path, int table);
bool WriteFontWidths(const std::string& path, const float* widths);

// 256 lists each: translate half the advance, one textured cell quad, translate the other half.
// The lists bind no texture and set no colour.
void BuildFont1Lists();
void BuildFont2Lists();
void DeleteFont1Lists();
void DeleteFont2Lists();
