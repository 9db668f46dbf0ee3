// Any bytes as font1.ini and font2.ini, read by LoadFontWidths: every glyph width is a finite
// number (the text layout multiplies and sums them), and a table other than 1 and 2 only reads.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_folder.h"
#include "render/bitmap_fonts.h"

namespace {

void CheckFinite(const float (&widths)[kGlyphCount])
{
    for (float width : widths)
        FuzzCheck(std::isfinite(width), "every width is finite");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("base/font1.ini", data, size);
    WriteFuzzFile("base/font2.ini", data, size);
    LoadFontWidths("base/font1.ini", 1);
    LoadFontWidths("base/font2.ini", 2);
    CheckFinite(GlyphWidths1);
    CheckFinite(GlyphWidths2);
    // Both tables were read from the same bytes.
    FuzzCheck(std::memcmp(GlyphWidths1, GlyphWidths2, sizeof GlyphWidths1) == 0,
              "both tables read the same bytes alike");
    float before[kGlyphCount];
    std::memcpy(before, GlyphWidths1, sizeof before);
    LoadFontWidths("base/font1.ini", 3);
    FuzzCheck(std::memcmp(before, GlyphWidths1, sizeof before) == 0 &&
                  std::memcmp(before, GlyphWidths2, sizeof before) == 0,
              "another table only reads");
    return 0;
}
