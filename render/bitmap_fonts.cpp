/*
 * Reads and writes the tables of glyph widths and compiles them into display lists, one list per
 * byte code. LoadFontWidths has to fill a table before the matching build call, because the widths
 * are baked into the lists as translations; a width changed later shows once the lists are deleted
 * and built again. A list leaves the current matrix moved by its glyph's advance, so lists called
 * in a row set a line of text.
 */
#include "render/bitmap_fonts.h"

#include <cstdio>
#include <cstring>

#include "foundation/number_text.h"
#include "platform/files.h"
#include "render/shader_programs.h"

float GlyphWidths1[kGlyphCount] = {};
float GlyphWidths2[kGlyphCount] = {};
GLuint Font1ListBase = 0;
GLuint Font2ListBase = 0;

namespace {
// Reads lines as a bounded stream read does: at most 127 characters, the line end consumed;
// once a read fails (end of text, or a line too long) every later read fails and yields "".
class BoundedLineReader {
public:
    explicit BoundedLineReader(const char* text) : Cursor(text) {}

    bool ReadLine(char* line)
    {
        line[0] = '\0';
        if (Failed || AtEnd || *Cursor == '\0') {
            Failed = true;
            return false;
        }
        int length = 0;
        // Stopping at 127 characters leaves room for the terminator. A line of exactly 127 still
        // passes, because its line end is the next character.
        while (length < kFontFileLineBytes - 1 && *Cursor != '\0' && *Cursor != '\n')
            line[length++] = *Cursor++;
        line[length] = '\0';
        // Text that stops without a line end still counts as a good read; it is the next call that
        // fails.
        if (*Cursor == '\n')
            ++Cursor;
        else if (*Cursor == '\0')
            AtEnd = true;
        else
            Failed = true;
        return !Failed;
    }

private:
    const char* Cursor;
    bool AtEnd = false;
    bool Failed = false;
};

float* WidthTable(int table)
{
    if (table == 1)
        return GlyphWidths1;
    if (table == 2)
        return GlyphWidths2;
    return nullptr;
}

GLuint BuildFontLists(float cell, float advance, const float* widths)
{
    const GLuint base = glGenLists(kGlyphCount);
    for (int code = 0; code < kGlyphCount; ++code) {
        const GlyphCell c = GlyphAtlasCell(static_cast<unsigned char>(code));
        // With a width of 0.5 and font 1's advance of 11 this is 2.75: the quad starts 2.75 right
        // of the pen and the next glyph 5.5 right of it. The quad stays cell units wide whatever
        // the width.
        const float halfAdvance = advance * widths[code] / 2.0f;
        glNewList(base + code, GL_COMPILE);
        glTranslatef(halfAdvance, 0.0f, 0.0f);
        glBegin(GL_QUADS);
        glTexCoord2f(c.S0, c.T0);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(c.S1, c.T0);
        glVertex2f(cell, 0.0f);
        glTexCoord2f(c.S1, c.T1);
        glVertex2f(cell, cell);
        glTexCoord2f(c.S0, c.T1);
        glVertex2f(0.0f, cell);
        glEnd();
        glTranslatef(halfAdvance, 0.0f, 0.0f);
        glEndList();
    }
    return base;
}

void DeleteFontLists(GLuint* base)
{
    // Base 0 stands for no lists, and zeroing it afterwards lets a second delete do nothing.
    if (*base)
        glDeleteLists(*base, kGlyphCount);
    *base = 0;
}
} // namespace

GlyphCell GlyphAtlasCell(unsigned char code)
{
    constexpr float kCell = 1.0f / kAtlasCells;
    // Code 65 is in column 1, row 4: s runs from 0.0625 to 0.125 and t from 0.6875 to 0.75.
    const float s0 = static_cast<float>(code % kAtlasCells) * kCell;
    const float top = 1.0f - static_cast<float>(code / kAtlasCells) * kCell;
    return {s0, top - kCell, s0 + kCell, top};
}

void LoadFontWidths(const char* path, int table)
{
    char* text = ReadTextFile(path);
    if (!text)
        return;
    float* widths = WidthTable(table);
    BoundedLineReader reader(text);
    char line[kFontFileLineBytes] = {};
    for (int code = 0; code < kGlyphCount; ++code) {
        reader.ReadLine(line);   // the label
        reader.ReadLine(line);   // the width; a failed read leaves "" or the first 127 characters
        if (widths)
            widths[code] = ReadFiniteFloat(line);
    }
    delete[] text;
}

// Writes the pairs of lines that LoadFontWidths reads back, with the widths rounded to four
// decimals.
bool WriteFontWidths(const std::string& path, const float* widths)
{
    std::string text;
    for (int code = 0; code < kGlyphCount; ++code) {
        char line[64];
        // Control codes get no character in their label: code 10 would add a line end and shift
        // the pairs after it.
        if (code == ' ')
            std::snprintf(line, sizeof line, "code %d space\n", code);
        else if (code > ' ' && code < 127)
            std::snprintf(line, sizeof line, "code %d %c\n", code, code);
        else
            std::snprintf(line, sizeof line, "code %d\n", code);
        text += line;
        std::snprintf(line, sizeof line, "%.4f\n", widths[code]);
        text += line;
    }
    return PlatformWriteFileAtomically(path, text.data(), text.size());
}

void BuildFont1Lists()
{
    Font1ListBase = BuildFontLists(kFont1ListCell, kFont1ListAdvance, GlyphWidths1);
}

void BuildFont2Lists()
{
    Font2ListBase = BuildFontLists(kFont2ListCell, kFont2ListAdvance, GlyphWidths2);
}

void DeleteFont1Lists()
{
    DeleteFontLists(&Font1ListBase);
}

void DeleteFont2Lists()
{
    DeleteFontLists(&Font2ListBase);
}
