// The shipped fonts drawn for real: every letter of an English and a Russian line leaves ink in
// its own cell. With KESTRAVIN_TEXT_CARD set to a file name, the card is also saved as a PPM
// picture to look at.
#include <GL/glew.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "content/loading_steps.h"
#include "render/bitmap_fonts.h"
#include "render/text_printing.h"
#include "tests/support/gl_test.h"
#include "tests/support/ppm_picture.h"

namespace {
// The drawing area and the picture read back share this size, so one text unit is one pixel.
constexpr int kCardWidth = 640;
constexpr int kCardHeight = 360;
constexpr const char* kEnglishLine = "Drift points: 12,345";
// The bytes are Windows-1251, one per letter, so each byte is also the letter's index in the width
// table.
constexpr const char* kRussianLine = "\xCE\xF7\xEA\xE8 \xE4\xF0\xE8\xF4\xF2\xE0: 12,345";   // "Очки дрифта"
constexpr const char* kRussianTitle = "\xD4\xC8\xCD\xC8\xD8";                               // "ФИНИШ"

// Fonts and widths are loaded once for the suite, while each test gets a fresh texture to draw
// into through a framebuffer. A test prints its lines, reads the pixels back with ReadCard and
// counts bright ones with InkIn, so the result does not depend on a visible window.
class TextCardGl : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base one, so the base has to be called by hand, and
        // before any texture is loaded.
        GlTest::SetUpTestSuite();
        LoadFontWidths("base/font1.ini", 1);
        // There are width files for fonts 1 and 2 only; font 3 is measured with the widths of font
        // 2.
        LoadFontWidths("base/font2.ini", 2);
        for (int texture : {kFont1AtlasTexture, kFont2AtlasTexture, kFont3AtlasTexture, kPlainWhiteTexture}) {
            char path[40];
            std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", texture);
            BaseTextures[texture].Load(path, 0, true);
        }
    }

    void SetUp() override
    {
        GlTest::SetUp();
        // A failed load would only show up later as letters without ink. Stopping here names the
        // texture, and a fatal failure in SetUp keeps the test body from running.
        for (int texture : {kFont1AtlasTexture, kFont2AtlasTexture, kFont3AtlasTexture, kPlainWhiteTexture})
            ASSERT_NE(BaseTextures[texture].GlName, 0u) << "tex" << texture;
        glGenTextures(1, &Image);
        glBindTexture(GL_TEXTURE_2D, Image);
        // The null pointer reserves storage without filling it; the clear at the end of SetUp
        // gives it its first contents.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kCardWidth, kCardHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffersEXT(1, &Framebuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, Framebuffer);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, Image, 0);
        // Drawing into an incomplete framebuffer is a GL error, so this has to hold before
        // anything is printed.
        ASSERT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
        glViewport(0, 0, kCardWidth, kCardHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel with y pointing up, which matches the bottom-first rows that
        // glReadPixels returns.
        glOrtho(0, kCardWidth, 0, kCardHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The background's red is about 31 of 255, far under the ink threshold of 160, so an empty
        // card counts no ink.
        glClearColor(0.12f, 0.16f, 0.22f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        // The default framebuffer is bound again before the deletes, so later tests draw to it
        // with the state and the viewport put back below.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDeleteFramebuffersEXT(1, &Framebuffer);
        glDeleteTextures(1, &Image);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glViewport(0, 0, 256, 256);
    }

    static std::vector<uint8_t> ReadCard()
    {
        std::vector<uint8_t> rgb(kCardWidth * kCardHeight * 3);
        // Rows must follow each other without padding, because InkIn computes offsets as y x width
        // + x. A row of 640 x 3 = 1920 bytes divides by 4 anyway, but another width might not.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kCardWidth, kCardHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // Bright texels inside the box, in a card read back bottom row first.
    static int InkIn(const std::vector<uint8_t>& rgb, float left, float bottom, float right, float top)
    {
        // Only the red byte is tested, so white letters count and the dark blue background does
        // not. The box is cut to the card and leaves out its right and top edges, so neighbouring
        // cells with whole-number edges share no pixel.
        int ink = 0;
        for (int y = std::max(0, static_cast<int>(bottom)); y < std::min(kCardHeight, static_cast<int>(top)); ++y)
            for (int x = std::max(0, static_cast<int>(left)); x < std::min(kCardWidth, static_cast<int>(right)); ++x)
                ink += rgb[(y * kCardWidth + x) * 3] > 160;
        return ink;
    }

    // Every letter of a line in font 2 at size 2 puts ink between its neighbours.
    static void ExpectEveryLetterInked(const std::vector<uint8_t>& rgb, const char* line, float x, float y)
    {
        // The pen repeats the printer's own layout, so a wrong advance in either place moves the
        // boxes off the letters.
        float pen = x;
        for (const char* c = line; *c; ++c) {
            // Russian letters are bytes above 127. Where char is signed they would be negative
            // indices without the cast.
            const float advance = 11.5f * 2.0f * GlyphWidths2[static_cast<unsigned char>(*c)];
            // A space leaves no ink but still moves the pen.
            if (*c != ' ') {
                // At size 2 a glyph is 28 units high and centred on y, hence 14 each way. More
                // than three bright pixels are asked for, so a stray one does not pass as a
                // letter.
                EXPECT_GT(InkIn(rgb, pen, y - 14.0f, pen + advance, y + 14.0f), 3)
                    << "letter " << (c - line) << " of \"" << line << "\"";
            }
            pen += advance;
        }
    }

    GLuint Image = 0, Framebuffer = 0;
};
} // namespace

TEST_F(TextCardGl, EnglishAndRussianLettersLeaveInkInTheirCells)
{
    // Style 1 is white, which the red threshold needs, and the shadow is off so that it cannot
    // darken a neighbouring letter.
    PrintText(20, 250, 1, 1.0f, 2, 2.0f, false, 0, "%s", kEnglishLine);
    PrintText(20, 150, 1, 1.0f, 2, 2.0f, false, 0, "%s", kRussianLine);
    const std::vector<uint8_t> rgb = ReadCard();
    ExpectEveryLetterInked(rgb, kEnglishLine, 20, 250);
    ExpectEveryLetterInked(rgb, kRussianLine, 20, 150);
    // The lines end at about y = 164 and begin at about y = 236, so the band from 190 to 210 must
    // stay empty over the full width.
    EXPECT_EQ(InkIn(rgb, 0, 190, kCardWidth, 210), 0) << "nothing between the lines";
}

TEST_F(TextCardGl, TheCaretTheTextsWriteForAPercentSignPrintsAsOne)
{
    // "VOLUME 80^": the same ink, pen step and place as a percent sign, in every font.
    for (int font = 1; font <= 3; ++font) {
        SCOPED_TRACE(font);
        glClear(GL_COLOR_BUFFER_BIT);
        // The bar after the sign exposes the pen step: if the caret advanced differently from the
        // percent sign, the two bars would not line up.
        PrintText(40, 200, 1, 1.0f, font, 3.0f, false, 0, "80^|");
        // The sign is passed as an argument because a bare percent in the format would start a
        // conversion.
        PrintText(340, 200, 1, 1.0f, font, 3.0f, false, 0, "80%s|", "%");
        const std::vector<uint8_t> rgb = ReadCard();
        int ink = 0, differing = 0;
        for (int y = 150; y < 250; ++y)
            for (int x = 0; x < 300; ++x) {
                const uint8_t caretSide = rgb[(y * kCardWidth + x) * 3];
                // The second text starts 300 pixels to the right, so the same glyph lies at x +
                // 300. Differences of up to 8 are let through as blending noise.
                const uint8_t percentSide = rgb[(y * kCardWidth + x + 300) * 3];
                ink += caretSide > 160;
                differing += std::abs(caretSide - percentSide) > 8;
            }
        // Two blank halves would also match, so enough ink is required first.
        EXPECT_GT(ink, 100);
        EXPECT_EQ(differing, 0);
    }
    EXPECT_EQ(GlyphWidths1['^'], GlyphWidths1['%']);
    EXPECT_EQ(GlyphWidths2['^'], GlyphWidths2['%']);
}

TEST_F(TextCardGl, ACardInBothLanguages)
{
    // A menu card: a white title box, both languages, the three fonts, the icon glyphs.
    TextBackgroundOnce = 1;
    PrintText(320, 320, 0, 1.0f, 3, 2.2f, false, 1, "FINISH / %s", kRussianTitle);
    PrintText(30, 260, 1, 1.0f, 2, 1.6f, true, 0, "%s", kEnglishLine);
    PrintText(30, 220, 1, 1.0f, 2, 1.6f, true, 0, "%s", kRussianLine);
    // Each hex escape here ends at a space, a backslash or the closing quote. A digit or a letter
    // from a to f straight after one would be read as part of it.
    PrintText(30, 180, 4, 1.0f, 2, 1.6f, true, 0, "\x87 Garage  \x87 \xC3\xE0\xF0\xE0\xE6");   // "Гараж"
    PrintText(30, 140, 7, 1.0f, 1, 1.6f, false, 0, "$2,500  ~40  {3  |2  \xA4%d", 7);
    // Printing uses up the box request, so the second boxed text has to ask again.
    TextBackgroundOnce = 1;
    PrintText(610, 100, 4, 1.0f, 3, 1.5f, false, 2, "12,345 PTS");
    PrintText(30, 100, 1, 1.0f, 2, 1.4f, true, 0, "VOLUME 80^  HUE 19^  MODIFICATION 0^");
    PrintText(30, 60, 2, 1.0f, 3, 1.4f, false, 0, "KESTRAVIN Skid Vector Rally");
    PrintText(30, 30, 5, 1.0f, 1, 1.2f, false, 0, "\xD1\xEA\xEE\xF0\xEE\xF1\xF2\xFC 187 \xEA\xEC/\xF7 | speed 116 mph");
    const std::vector<uint8_t> rgb = ReadCard();
    // This is only a rough check that the card is not blank; the layout is meant to be judged by
    // eye from the saved picture.
    EXPECT_GT(InkIn(rgb, 0, 0, kCardWidth, kCardHeight), 2000);

    // getenv returns null when the variable is not set, so an ordinary run writes no file.
    if (const char* path = std::getenv("KESTRAVIN_TEXT_CARD")) {
        EXPECT_TRUE(SavePpm(path, rgb, kCardWidth, kCardHeight)) << path;
    }
}
