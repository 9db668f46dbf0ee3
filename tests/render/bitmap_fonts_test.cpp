/*
 * Checks the bitmap fonts from file to screen: glyph cells in the 16 by 16 atlas, reading and
 * writing of width files, and the display lists built from the widths. A width file has two lines
 * per code, a label and a number, and loading puts the numbers into the global table chosen by the
 * second argument. Most file tests start from a complete generated text and alter a line or two,
 * so the codes around the change show whether the reader kept its place. The last test builds
 * lists from widths set by hand and measures them through OpenGL feedback.
 */
#include <GL/glew.h>
#include <algorithm>
#include <fstream>
#include <string>

#include "render/bitmap_fonts.h"
#include "tests/support/gl_test.h"
#include "tests/support/test_home.h"

namespace {
// A width file of the given number of lines: label "code n", width n / 10.
std::string WidthLines(int lines, const char* lineEnd = "\n")
{
    std::string text;
    for (int line = 0; line < lines; ++line) {
        // Lines pair up by code: 0 and 1 belong to code 0, 510 and 511 to code 255. Hence 512
        // lines fill the table and 300 lines end after code 149.
        const int code = line / 2;
        text += line % 2 == 0 ? "code " + std::to_string(code) : std::to_string(code / 10.0);
        text += lineEnd;
    }
    return text;
}

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode preserves the line ends under test, and the stream closes with the statement,
    // before the file is loaded.
    std::ofstream(path, std::ios::binary) << text;
}

void FillWidths(float* widths, float value)
{
    for (int code = 0; code < kGlyphCount; ++code)
        widths[code] = value;
}
} // namespace

TEST(BitmapFonts, AtlasCellsCountRowsFromTheTop)
{
    // 0xC0 is 192, row 12 and column 0. Texture T grows upwards, so the row's lower edge is (15 -
    // 12) / 16 = 0.1875 and its upper edge 0.25.
    const GlyphCell cyrillicA = GlyphAtlasCell(0xC0);
    EXPECT_FLOAT_EQ(cyrillicA.S0, 0.0f);
    EXPECT_FLOAT_EQ(cyrillicA.S1, 0.0625f);
    EXPECT_FLOAT_EQ(cyrillicA.T0, 0.1875f);
    EXPECT_FLOAT_EQ(cyrillicA.T1, 0.25f);
    const GlyphCell first = GlyphAtlasCell(0);
    EXPECT_FLOAT_EQ(first.T1, 1.0f);
    const GlyphCell last = GlyphAtlasCell(255);
    EXPECT_FLOAT_EQ(last.S1, 1.0f);
    EXPECT_FLOAT_EQ(last.T0, 0.0f);
    EXPECT_FLOAT_EQ(GlyphAtlasCell('A').S0, 1.0f / 16.0f);   // 65: row 4, column 1
    EXPECT_FLOAT_EQ(GlyphAtlasCell('A').T1, 0.75f);
}

using FontWidthFile = TempHomeTest;

TEST_F(FontWidthFile, FullAndShortFiles)
{
    WriteText(Home + "/full.ini", WidthLines(512));
    LoadFontWidths((Home + "/full.ini").c_str(), 1);
    EXPECT_FLOAT_EQ(GlyphWidths1[255], 25.5f);
    EXPECT_FLOAT_EQ(GlyphWidths1[7], 0.7f);

    WriteText(Home + "/short.ini", WidthLines(300));
    // The full file was loaded into the same table just before, so zeros from code 150 on prove
    // that a short file clears what it does not supply.
    LoadFontWidths((Home + "/short.ini").c_str(), 1);
    EXPECT_FLOAT_EQ(GlyphWidths1[149], 14.9f);
    EXPECT_FLOAT_EQ(GlyphWidths1[150], 0.0f);
    EXPECT_FLOAT_EQ(GlyphWidths1[255], 0.0f);
}

TEST_F(FontWidthFile, WidthLinesReadAsLeadingNumbers)
{
    std::string text = WidthLines(512);
    // Entry n becomes the width line of code n, so the eight entries cover codes 0 to 7. The last
    // four are too large for a float or not finite; a hundred sixes is about 6.7e99.
    const std::string oddLines[] = {"12.5 units", " -3", "", "wide", "1e39", "-inf", "nan", std::string(100, '6')};
    // Replace the width lines of codes 0 to 3.
    std::string edited;
    size_t position = 0;
    for (int line = 0; line < 512; ++line) {
        const size_t end = text.find('\n', position);
        const std::string original = text.substr(position, end - position);
        // The width lines are the odd ones. The test on line / 2 comes before the array is indexed
        // and keeps the index within its eight entries.
        edited += (line % 2 == 1 && line / 2 < 8 ? oddLines[line / 2] : original) + "\n";
        position = end + 1;
    }
    WriteText(Home + "/odd.ini", edited);
    LoadFontWidths((Home + "/odd.ini").c_str(), 2);
    EXPECT_FLOAT_EQ(GlyphWidths2[0], 12.5f);
    EXPECT_FLOAT_EQ(GlyphWidths2[1], -3.0f);
    EXPECT_FLOAT_EQ(GlyphWidths2[2], 0.0f);
    EXPECT_FLOAT_EQ(GlyphWidths2[3], 0.0f);
    // No finite single-precision number: no width (the text layout sums the widths).
    for (int code = 4; code < 8; ++code)
        EXPECT_FLOAT_EQ(GlyphWidths2[code], 0.0f) << code;
    // Code 8 still has its own width, so even the empty line counted as a line and did not shift
    // the pairs after it.
    EXPECT_FLOAT_EQ(GlyphWidths2[8], 0.8f);
}

TEST_F(FontWidthFile, OverlongLinesEndTheTable)
{
    std::string text = WidthLines(512);
    // The label of code 10 is line 21: 200 characters.
    size_t position = 0;
    // Each pass moves past one line end; after twenty, position is at the start of the label of
    // code 10.
    for (int line = 0; line < 20; ++line)
        position = text.find('\n', position) + 1;
    text.replace(position, text.find('\n', position) - position, std::string(200, 'L'));
    WriteText(Home + "/label.ini", text);
    LoadFontWidths((Home + "/label.ini").c_str(), 1);
    // The codes read before the long label keep their widths, and everything from its own code on
    // is zero.
    EXPECT_FLOAT_EQ(GlyphWidths1[9], 0.9f);
    EXPECT_FLOAT_EQ(GlyphWidths1[10], 0.0f);
    EXPECT_FLOAT_EQ(GlyphWidths1[200], 0.0f);

    // A width line of 200 characters still gives its number, and nothing after it.
    text = WidthLines(512);
    position = 0;
    // One pass more than before reaches the width line of code 10 instead of its label.
    for (int line = 0; line < 21; ++line)
        position = text.find('\n', position) + 1;
    text.replace(position, text.find('\n', position) - position, "2.25" + std::string(196, ' '));
    WriteText(Home + "/width.ini", text);
    LoadFontWidths((Home + "/width.ini").c_str(), 1);
    EXPECT_FLOAT_EQ(GlyphWidths1[10], 2.25f);
    EXPECT_FLOAT_EQ(GlyphWidths1[11], 0.0f);
    // A line of exactly 127 characters still reads.
    text = WidthLines(512);
    text.replace(0, text.find('\n'), std::string(127, 'L'));
    WriteText(Home + "/edge.ini", text);
    LoadFontWidths((Home + "/edge.ini").c_str(), 1);
    // The last code has its width, so the long first label shifted none of the pairs behind it.
    EXPECT_FLOAT_EQ(GlyphWidths1[255], 25.5f);
}

TEST_F(FontWidthFile, CrLfMissingFilesAndOtherTables)
{
    WriteText(Home + "/crlf.ini", WidthLines(512, "\r\n"));
    LoadFontWidths((Home + "/crlf.ini").c_str(), 2);
    EXPECT_FLOAT_EQ(GlyphWidths2[255], 25.5f);

    // The file holds 10.0 for code 100, so 1.5 surviving shows that nothing was stored. Unlike a
    // short file, a missing one leaves the table as it was.
    FillWidths(GlyphWidths2, 1.5f);
    LoadFontWidths((Home + "/none.ini").c_str(), 2);
    EXPECT_FLOAT_EQ(GlyphWidths2[100], 1.5f);
    LoadFontWidths((Home + "/crlf.ini").c_str(), 3);   // reads, stores nothing
    EXPECT_FLOAT_EQ(GlyphWidths2[100], 1.5f);
}

TEST_F(FontWidthFile, WrittenWidthsReadBack)
{
    float widths[kGlyphCount];
    for (int code = 0; code < kGlyphCount; ++code)
        widths[code] = 0.25f + code / 256.0f;
    ASSERT_TRUE(WriteFontWidths(Home + "/font.ini", widths));
    // Clears the table, so that widths from an earlier load cannot pass for the ones read back.
    FillWidths(GlyphWidths1, 0.0f);
    LoadFontWidths((Home + "/font.ini").c_str(), 1);
    for (int code = 0; code < kGlyphCount; ++code)
        EXPECT_NEAR(GlyphWidths1[code], widths[code], 1e-4f) << code;
}

using FontListsGl = GlTest;

TEST_F(FontListsGl, ListsAdvanceTheWidthsAndPlaceTheCell)
{
    FillWidths(GlyphWidths2, 0.0f);
    // The widths go in before the lists are built, because the lists carry them as fixed
    // movements.
    GlyphWidths2['A'] = 2.0f;
    GlyphWidths2['B'] = 3.0f;
    BuildFont2Lists();
    ASSERT_NE(Font2ListBase, 0u);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glListBase(Font2ListBase);
    const unsigned char text[2] = {'A', 'B'};
    GLfloat feedback[64] = {};
    // OpenGL requires the feedback buffer to be named before feedback mode is entered.
    glFeedbackBuffer(64, GL_2D, feedback);
    glRenderMode(GL_FEEDBACK);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 256, 0, 256, -1, 1);   // feedback reports window coordinates: one unit a pixel here
    glMatrixMode(GL_MODELVIEW);
    glCallLists(1, GL_UNSIGNED_BYTE, text);
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer was too small. Only A was drawn in that mode; B follows in normal mode, so its cell
    // stays out of the measurement while its advance still adds to the matrix.
    const GLint values = glRenderMode(GL_RENDER);
    glCallLists(1, GL_UNSIGNED_BYTE, text + 1);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    DeleteFont2Lists();

    // Element 12 is the x translation of a column-major matrix: 27 units per unit of width, 27 x 5
    // = 135 for both letters.
    EXPECT_FLOAT_EQ(modelview[12], 27.0f * (2.0f + 3.0f));
    // The cell of A spans x 13.5 wA .. 13.5 wA + 60.
    ASSERT_GT(values, 0);
    float left = 1e9f, right = -1e9f;
    // A polygon is recorded as its token, a vertex count and an x, y pair for each vertex, so one
    // with four vertices takes 2 + 8 = 10 values. Other values are passed over one at a time.
    for (GLint i = 0; i < values;) {
        if (feedback[i] != GL_POLYGON_TOKEN) {
            ++i;
            continue;
        }
        const int count = static_cast<int>(feedback[i + 1]);
        for (int v = 0; v < count; ++v) {
            left = std::min(left, feedback[i + 2 + v * 2]);
            right = std::max(right, feedback[i + 2 + v * 2]);
        }
        i += 2 + count * 2;
    }
    // A has width 2, so its cell starts at 13.5 x 2 = 27 and ends 60 further on, at 87.
    EXPECT_NEAR(left, 27.0f, 1e-3f);
    EXPECT_NEAR(right, 87.0f, 1e-3f);
    EXPECT_EQ(Font2ListBase, 0u);
}
