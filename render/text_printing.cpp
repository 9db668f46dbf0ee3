/*
 * Formats a text, lays it out glyph by glyph and draws it as textured quads, with an optional box
 * and shadow beneath. A printer picks a font layout and a style, sums the advances to find the
 * aligned start, then walks the text with a pen once for each layer, so the layers line up. Global
 * flags set before a call change the box and the glyph colours, and some are used up by the print.
 * The debug printer goes another way, through display lists under a projection of its own.
 */
#include "render/text_printing.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "render/bitmap_fonts.h"

const float ColorBlack[3] = {0.0f, 0.0f, 0.0f};
const float ColorWhite[3] = {1.0f, 1.0f, 1.0f};
const float ColorLightGrey[3] = {0.85f, 0.85f, 0.85f};
const float ColorDarkGrey[3] = {0.37f, 0.37f, 0.37f};
const float ColorAccent[3] = {0.9f, 0.09f, 0.21f};
const float ColorMidGrey[3] = {0.65f, 0.65f, 0.65f};
const float ColorOrange[3] = {1.0f, 0.35f, 0.24f};
const float ColorGreen[3] = {0.21f, 0.9f, 0.09f};
const float ColorCrimson[3] = {0.84f, 0.07f, 0.18f};

uint8_t TextBackgroundOnce = 0;
uint8_t TextColorOverride = 0;
float TextOverrideColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
uint8_t TextFlushPerGlyph = 0;
int HighlightGlyphIndex = -1;

namespace {
// How one printing operation lays out a font: glyph advance = Scale x width.
struct FontLayout {
    // Widths is indexed by the unsigned character code; the arrays belong to the font tables and
    // are only pointed to here.
    GLuint Atlas;
    const float* Widths;
    float Scale;
};

// Box, shadow and glyph quad of one printing operation, in the units of its space.
struct PrintGeometry {
    float BoxBelow;       // the box spans y - BoxBelow .. y + BoxAbove
    float BoxAbove;
    float BoxCap;         // box width beyond each end of the text
    float ShadowX;
    float ShadowY;
    float GlyphHalf;      // half the glyph quad's edge
};

constexpr float kPrintAdvance1 = 11.0f;
constexpr float kPrintAdvance23 = 11.5f;
constexpr float kPrint3DAdvance1 = 0.3f;
constexpr float kPrint3DAdvance2 = 0.275f;

GLuint AtlasOf(int baseTexture)
{
    return BaseTextures[baseTexture].GlName;
}

// Fonts 2 and 3 differ in atlas but share one width table. On false the layout is left unset, so
// callers must not use it.
bool PrintFontLayout(int font, float size, FontLayout* layout)
{
    switch (font) {
    case 1: *layout = {AtlasOf(kFont1AtlasTexture), GlyphWidths1, kPrintAdvance1 * size}; return true;
    case 2: *layout = {AtlasOf(kFont2AtlasTexture), GlyphWidths2, kPrintAdvance23 * size}; return true;
    case 3: *layout = {AtlasOf(kFont3AtlasTexture), GlyphWidths2, kPrintAdvance23 * size}; return true;
    default: return false;
    }
}

bool Print3DFontLayout(int font, float size, FontLayout* layout)
{
    switch (font) {
    case 1: *layout = {AtlasOf(kFont1AtlasTexture), GlyphWidths1, kPrint3DAdvance1 * size}; return true;
    case 2: *layout = {AtlasOf(kFont2AtlasTexture), GlyphWidths2, kPrint3DAdvance2 * size}; return true;
    default: return false;
    }
}

float Advance(const FontLayout& layout, unsigned char code)
{
    return layout.Scale * layout.Widths[code];
}

float TextWidth(const FontLayout& layout, const char* text)
{
    float width = 0.0f;
    // The cast matters where char is signed: a code above 127 would otherwise index before the
    // width table.
    for (const char* c = text; *c; ++c)
        width += Advance(layout, static_cast<unsigned char>(*c));
    return width;
}

// With x = 100 and a width of 40, align 1 starts at 80, align 2 at 60 and other values at 100.
float AlignedStart(float x, float width, int align)
{
    if (align == 1)
        return x - width / 2.0f;
    if (align == 2)
        return x - width;
    return x;
}

// A null colour skips the call altogether, so alpha is not applied either and the current colour
// stays in full.
void SetColour(const float* rgb, float alpha)
{
    if (rgb)
        glColor4f(rgb[0], rgb[1], rgb[2], alpha);
}

// Sends no texture coordinates: every corner takes the current one, which DrawTextBox sets
// beforehand.
void DrawQuad(float left, float bottom, float right, float top)
{
    glBegin(GL_QUADS);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
}

// The quad is a square of the same size for every code; a glyph's width moves only the pen, not
// the edges of its quad.
void DrawGlyphQuad(unsigned char code, float centreX, float centreY, float half)
{
    const GlyphCell cell = GlyphAtlasCell(code);
    glBegin(GL_QUADS);
    glTexCoord2f(cell.S0, cell.T0);
    glVertex2f(centreX - half, centreY - half);
    glTexCoord2f(cell.S1, cell.T0);
    glVertex2f(centreX + half, centreY - half);
    glTexCoord2f(cell.S1, cell.T1);
    glVertex2f(centreX + half, centreY + half);
    glTexCoord2f(cell.S0, cell.T1);
    glVertex2f(centreX - half, centreY + half);
    glEnd();
}

// The box behind a text: a cap on each side and one quad per glyph, drawn with the plain
// white base texture at one fixed texel, so the box shows in its colour alone.
void DrawTextBox(const FontLayout& layout, const char* text, float x0, float y, float size,
                 const PrintGeometry& geometry)
{
    // This binding replaces the font atlas, so callers must bind the atlas again before they draw
    // shadow or glyphs.
    glBindTexture(GL_TEXTURE_2D, AtlasOf(kPlainWhiteTexture));
    glTexCoord2f(0.5f, 0.5f);
    // Height grows with size but the caps do not: at size 2 and y = 100 a PrintText box spans 87
    // to 115, with caps still 10 wide.
    const float bottom = y - geometry.BoxBelow * size;
    const float top = y + geometry.BoxAbove * size;
    DrawQuad(x0 - geometry.BoxCap, bottom, x0, top);
    float pen = x0;
    // Each quad begins where the last one ended, so a translucent box shows no doubled strips
    // between glyphs.
    for (const char* c = text; *c; ++c) {
        const float advance = Advance(layout, static_cast<unsigned char>(*c));
        DrawQuad(pen, bottom, pen + advance, top);
        pen += advance;
    }
    DrawQuad(pen, bottom, pen + geometry.BoxCap, top);
}

void DrawShadowPass(const FontLayout& layout, const char* text, float x0, float y, float size, float alpha,
                    const TextStyle& style, const PrintGeometry& geometry)
{
    SetColour(ColorBlack, alpha);
    // Halving applies to the shadow alone: a text at alpha 0.8 gets a shadow at 0.4.
    const float shadowAlpha = style.HalfAlphaShadow ? alpha * 0.5f : alpha;
    float pen = x0;
    for (const char* c = text; *c; ++c) {
        const unsigned char code = static_cast<unsigned char>(*c);
        const float advance = Advance(layout, code);
        SetColour(style.Shadow, shadowAlpha);
        DrawGlyphQuad(code, pen + advance / 2.0f + geometry.ShadowX, y + geometry.ShadowY, geometry.GlyphHalf * size);
        pen += advance;
    }
}

// Text that does not fit is cut to bytes - 1 characters and still ends in a null, so the loops
// over it stop inside the buffer.
void FormatInto(char* text, size_t bytes, const char* format, va_list args)
{
    std::vsnprintf(text, bytes, format, args);
}

constexpr PrintGeometry kPrintGeometry = {6.5f, 7.5f, 10.0f, 0.6f, -0.6f, 7.0f};
constexpr PrintGeometry kPrint3DGeometry = {0.13f, 0.15f, 0.1f, -0.02f, -0.02f, 0.2f};
} // namespace

TextStyle PrintTextStyle(int style)
{
    switch (style) {
    case 0: return {ColorBlack, ColorWhite, ColorWhite, true};
    case 1: return {ColorWhite, ColorDarkGrey, ColorBlack, true};
    case 2: return {ColorLightGrey, ColorBlack, ColorBlack, true};
    case 3: return {ColorDarkGrey, ColorBlack, ColorBlack, true};
    case 4: return {ColorAccent, ColorAccent, ColorBlack, true};
    case 5: return {ColorMidGrey, ColorBlack, ColorBlack, true};
    case 6: return {ColorOrange, ColorBlack, ColorBlack, false};
    case 7: return {ColorGreen, ColorGreen, ColorBlack, false};
    // From here on the shadow takes the text's full alpha.
    case 9: return {ColorCrimson, nullptr, ColorBlack, false};
    // Style 8 lands here along with unknown numbers: glyphs and box keep the current colour, and
    // only the shadow has its own.
    default: return {nullptr, nullptr, ColorBlack, false};
    }
}

// Not the same table as PrintTextStyle: styles 1 and 4 have other box colours, no shadow is
// halved, and numbers above 5 fall to the default.
TextStyle PrintText3DStyle(int style)
{
    switch (style) {
    case 0: return {ColorBlack, ColorWhite, ColorWhite, false};
    case 1: return {ColorWhite, ColorAccent, ColorBlack, false};
    case 2: return {ColorLightGrey, ColorBlack, ColorBlack, false};
    case 3: return {ColorDarkGrey, ColorBlack, ColorBlack, false};
    case 4: return {ColorAccent, ColorWhite, ColorBlack, false};
    case 5: return {ColorMidGrey, ColorBlack, ColorBlack, false};
    default: return {nullptr, nullptr, ColorBlack, false};
    }
}

void PrintText(float x, float y, int style, float alpha, int font, float size, bool shadow, int align,
               const char* format, ...)
{
    if (!format)
        return;
    char text[kPrintTextBytes];
    va_list args;
    va_start(args, format);
    FormatInto(text, sizeof text, format, args);
    va_end(args);
    FontLayout layout;
    if (!PrintFontLayout(font, size, &layout)) {
        // The box request is spent even when nothing prints, so it cannot pass to the next text.
        TextBackgroundOnce = 0;
        return;
    }
    const TextStyle colours = PrintTextStyle(style);
    const float x0 = AlignedStart(x, TextWidth(layout, text), align);
    glBindTexture(GL_TEXTURE_2D, layout.Atlas);
    if (TextBackgroundOnce) {
        SetColour(colours.Box, alpha);
        DrawTextBox(layout, text, x0, y, size, kPrintGeometry);
    }
    // DrawTextBox leaves the plain white texture bound, and with it the glyphs would come out as
    // solid squares.
    glBindTexture(GL_TEXTURE_2D, layout.Atlas);
    if (shadow)
        DrawShadowPass(layout, text, x0, y, size, alpha, colours, kPrintGeometry);
    float pen = x0;
    for (const char* c = text; *c; ++c) {
        const unsigned char code = static_cast<unsigned char>(*c);
        const float advance = Advance(layout, code);
        SetColour(colours.Glyph, alpha);
        // Later settings win: the override replaces the style's colour and brings its own alpha,
        // and a box turns the glyphs black over both. That is why TextBackgroundOnce stays set
        // until the loop is done.
        if (TextColorOverride)
            glColor4fv(TextOverrideColor);
        if (TextBackgroundOnce)
            SetColour(ColorBlack, alpha);
        DrawGlyphQuad(code, pen + advance / 2.0f, y, kPrintGeometry.GlyphHalf * size);
        if (TextFlushPerGlyph)
            glFlush();
        pen += advance;
    }
    // Later draws multiply their textures by the current colour, so it goes back to white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    TextBackgroundOnce = 0;
}

// The third coordinate is not used: vertices lie at z = 0 of the caller's modelview matrix, which
// has to place the panel.
void PrintText3D(float x, float y, float, int style, float alpha, int font, float size, bool shadow, int align,
                 const char* format, ...)
{
    if (!format)
        return;
    char text[kPrintTextBytes];
    va_list args;
    va_start(args, format);
    FormatInto(text, sizeof text, format, args);
    va_end(args);
    // Lit panels need a normal, and the quads send none of their own; this one faces out of the
    // text's plane.
    glNormal3f(0.0f, 0.0f, 1.0f);
    FontLayout layout;
    if (!Print3DFontLayout(font, size, &layout))
        return;
    const TextStyle colours = PrintText3DStyle(style);
    const float x0 = AlignedStart(x, TextWidth(layout, text), align);
    if (TextBackgroundOnce) {
        SetColour(colours.Box, alpha);
        DrawTextBox(layout, text, x0, y, size, kPrint3DGeometry);
        // Cleared before the glyphs, so unlike in PrintText a box does not turn them black.
        TextBackgroundOnce = 0;
    }
    glBindTexture(GL_TEXTURE_2D, layout.Atlas);
    if (shadow)
        DrawShadowPass(layout, text, x0, y, size, alpha, colours, kPrint3DGeometry);
    float pen = x0;
    for (int index = 0; text[index]; ++index) {
        const unsigned char code = static_cast<unsigned char>(text[index]);
        const float advance = Advance(layout, code);
        SetColour(colours.Glyph, alpha);
        // The request is used up when its glyph is reached; with a shorter text it stays for a
        // later print.
        if (index == HighlightGlyphIndex) {
            SetColour(ColorWhite, alpha);
            HighlightGlyphIndex = -1;
        }
        DrawGlyphQuad(code, pen + advance / 2.0f, y, kPrint3DGeometry.GlyphHalf * size);
        pen += advance;
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Uses PrintText's advances, so the result does not fit PrintText3D. An unknown font or a null
// format measures 0, and only the first 255 characters count.
float MeasureTextWidth(int font, float size, const char* format, ...)
{
    if (!format)
        return 0.0f;
    char text[kMeasureTextBytes];
    va_list args;
    va_start(args, format);
    FormatInto(text, sizeof text, format, args);
    va_end(args);
    FontLayout layout;
    return PrintFontLayout(font, size, &layout) ? TextWidth(layout, text) : 0.0f;
}

void MeasureCentredGlyphReach(int font, float size, const char* text, float* halfWidth, float* halfHeight)
{
    *halfWidth = *halfHeight = 0.0f;
    FontLayout layout;
    if (!text || !PrintFontLayout(font, size, &layout))
        return;
    // A negative size mirrors the quad, but its reach must stay positive.
    const float half = std::fabs(kPrintGeometry.GlyphHalf * size);
    // Two glyphs with an advance of 5.5 at size 1 start at -5.5, have centres at -2.75 and 2.75,
    // and reach 2.75 + 7 = 9.75.
    float pen = AlignedStart(0.0f, TextWidth(layout, text), 1);
    for (const char* c = text; *c; ++c) {
        const float advance = Advance(layout, static_cast<unsigned char>(*c));
        *halfWidth = std::max(*halfWidth, std::fabs(pen + advance / 2.0f) + half);
        pen += advance;
    }
    *halfHeight = *text ? half : 0.0f;
}

void PrintDebugText(float x, float y, float, int, const char* format, ...)
{
    if (!format)
        return;
    char text[kMeasureTextBytes];
    va_list args;
    va_start(args, format);
    FormatInto(text, sizeof text, format, args);
    va_end(args);
    // Both matrices are saved, so the caller's view comes back after the overlay.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x, y - 3.0f, 0.0f);
    glListBase(Font1ListBase);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, AtlasOf(kFont1AtlasTexture));
    // Each byte plus Font1ListBase names the list to call; the unsigned type keeps codes above 127
    // positive.
    glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The modelview stack is still selected here, so it is popped first; the function ends with
    // modelview selected again.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
