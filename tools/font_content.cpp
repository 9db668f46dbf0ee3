// The three bitmap fonts: atlases tex08 (font 1), tex00 (font 2) and tex03 (font 3), 16 x 16
// cells in Windows-1251 order, drawn with FreeType from the DejaVu fonts, and the width files
// font1.ini (font 1) and font2.ini (fonts 2 and 3). Font 3 is a bold face squeezed, glyph by
// glyph, into font 2's advances, because both print with font2.ini's widths.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "render/bitmap_fonts.h"
#include "tools/content_builder.h"
#include "tools/picture.h"

namespace {
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr float kGlyphQuadUnits = 14.0f;   // a printed glyph quad is 14 units per unit of size
constexpr float kPrintAdvance1 = 11.0f;    // font 1 advances 11 units per width unit
constexpr float kPrintAdvance23 = 11.5f;   // fonts 2 and 3 advance 11.5
constexpr float kEmPerCell = 0.7f;         // the em square, as a share of the cell
constexpr float kBaselineInCell = 0.7555f; // from the top: centres the capitals on the cell
constexpr float kIconAdvance = 0.75f;      // icon glyphs advance this share of the cell
constexpr int kIconSamples = 4;            // per pixel and axis, to smooth the icons' edges

// Codes the interface prints as pictures: the menu-bar marker, three counter icons and the
// credits sign. "$" stays the font's own dollar sign.
constexpr unsigned char kMarkerCode = 135;
constexpr unsigned char kMedalCode = 164;
constexpr unsigned char kStarCode = '{';
constexpr unsigned char kFlagCode = '|';
constexpr unsigned char kCreditsCode = '~';

// The interface's texts are printf formats, so they write a percent sign the player reads
// ("VOLUME 80^", "HUE 19^") as "^": that cell holds the percent sign.
constexpr unsigned char kPercentCode = '^';

uint32_t UnicodeOf(int code)
{
    if (code == kPercentCode)
        return '%';
    return code < 0x20 ? 0 : UnicodeOfCp1251(static_cast<uint8_t>(code));
}

// An atlas as white texels whose alpha is the glyph's coverage, the top row first.
struct Atlas {
    int Cell = 0;
    int Size = 0;
    std::vector<uint8_t> Coverage;
    float AdvancePixels[kGlyphCount] = {};

    explicit Atlas(int cell) : Cell(cell), Size(cell * kAtlasCells), Coverage(static_cast<size_t>(Size) * Size) {}

    void Blend(int x, int y, uint8_t value)
    {
        if (x < 0 || y < 0 || x >= Size || y >= Size)
            return;
        uint8_t& texel = Coverage[static_cast<size_t>(y) * Size + x];
        texel = std::max(texel, value);
    }
};

// Copies a rendered glyph into the cell of its code, centred on its advance, clipped to the cell
// so no glyph bleeds into its neighbours.
void PlaceGlyph(Atlas& atlas, int code, const FT_GlyphSlot slot, float advance)
{
    const int cellLeft = (code % kAtlasCells) * atlas.Cell;
    const int cellTop = (code / kAtlasCells) * atlas.Cell;
    const float penX = cellLeft + (atlas.Cell - advance) / 2.0f;
    const int left = static_cast<int>(std::lround(penX)) + slot->bitmap_left;
    const int top = cellTop + static_cast<int>(std::lround(kBaselineInCell * atlas.Cell)) - slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + static_cast<int>(column);
            const int y = top + static_cast<int>(row);
            if (x < cellLeft || x >= cellLeft + atlas.Cell || y < cellTop || y >= cellTop + atlas.Cell)
                continue;
            atlas.Blend(x, y, bitmap.buffer[row * bitmap.pitch + column]);
        }
}

class FontFace {
public:
    FontFace(FT_Library library, const std::string& file, int cell)
    {
        if (FT_New_Face(library, file.c_str(), 0, &Face) != 0) {
            Face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(Face, 0, static_cast<FT_UInt>(std::lround(kEmPerCell * cell)));
    }
    ~FontFace()
    {
        if (Face)
            FT_Done_Face(Face);
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Opened() const { return Face != nullptr; }

    // Renders a character squeezed to at most maxAdvance pixels wide (0: its own width);
    // false when the face has no glyph for it.
    bool Render(uint32_t unicode, float maxAdvance, float* advance)
    {
        FT_Set_Transform(Face, nullptr, nullptr);
        const FT_UInt index = FT_Get_Char_Index(Face, unicode);
        if (index == 0 || FT_Load_Glyph(Face, index, FT_LOAD_DEFAULT) != 0)
            return false;
        *advance = static_cast<float>(Face->glyph->advance.x) / 64.0f;
        if (maxAdvance > 0.0f && *advance > maxAdvance) {
            FT_Matrix squeeze = {static_cast<FT_Fixed>(65536.0f * maxAdvance / *advance), 0, 0, 0x10000};
            FT_Set_Transform(Face, &squeeze, nullptr);
            if (FT_Load_Glyph(Face, index, FT_LOAD_DEFAULT) != 0)
                return false;
            *advance = maxAdvance;
        }
        return FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    }

    FT_GlyphSlot Glyph() const { return Face->glyph; }

private:
    FT_Face Face = nullptr;
};

// Shapes of the icon glyphs over the cell, u to the right and v downwards, both 0..1.
bool InsideMarker(float u, float v)
{
    return u >= 0.3f && u <= 0.75f && std::abs(v - 0.5f) <= 0.25f * (0.75f - u) / 0.45f;
}

bool InsideMedal(float u, float v)
{
    const float r = std::hypot(u - 0.5f, v - 0.5f);
    return r <= 0.28f && (r >= 0.19f || r <= 0.11f);
}

bool InsideCoin(float u, float v)
{
    const float r = std::hypot(u - 0.5f, v - 0.5f);
    return r <= 0.28f && !(r >= 0.2f && r <= 0.235f);
}

bool InsideStar(float u, float v)
{
    const float x = u - 0.5f;
    const float y = 0.5f - v;
    const float r = std::hypot(x, y);
    // The radius of a five-pointed star's outline swings between the points and the notches.
    const float angle = std::atan2(x, y);
    const float sector = std::fmod(angle + 2.0f * static_cast<float>(M_PI), 2.0f * static_cast<float>(M_PI) / 5.0f);
    const float t = std::abs(sector / (2.0f * static_cast<float>(M_PI) / 5.0f) - 0.5f) * 2.0f;   // 1 at a point
    return r <= 0.13f + 0.19f * t * t;
}

// A chequered flag on its pole.
bool InsideFlag(float u, float v)
{
    if (u >= 0.28f && u <= 0.34f && v >= 0.18f && v <= 0.82f)
        return true;
    if (u < 0.34f || u > 0.74f || v < 0.18f || v > 0.5f)
        return false;
    const bool border = u > 0.71f || v < 0.21f || v > 0.47f;
    const int column = static_cast<int>((u - 0.34f) / 0.1f);
    const int row = static_cast<int>((v - 0.18f) / 0.08f);
    return border || (column + row) % 2 == 0;
}

void DrawIcon(Atlas& atlas, int code, const std::function<bool(float, float)>& inside)
{
    const int cellLeft = (code % kAtlasCells) * atlas.Cell;
    const int cellTop = (code / kAtlasCells) * atlas.Cell;
    for (int y = 0; y < atlas.Cell; ++y)
        for (int x = 0; x < atlas.Cell; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kIconSamples; ++sy)
                for (int sx = 0; sx < kIconSamples; ++sx)
                    hits += inside((x + (sx + 0.5f) / kIconSamples) / atlas.Cell,
                                   (y + (sy + 0.5f) / kIconSamples) / atlas.Cell);
            atlas.Blend(cellLeft + x, cellTop + y, static_cast<uint8_t>(hits * 255 / (kIconSamples * kIconSamples)));
        }
    atlas.AdvancePixels[code] = kIconAdvance * atlas.Cell;
}

void DrawIcons(Atlas& atlas)
{
    DrawIcon(atlas, kMarkerCode, InsideMarker);
    DrawIcon(atlas, kMedalCode, InsideMedal);
    DrawIcon(atlas, kStarCode, InsideStar);
    DrawIcon(atlas, kFlagCode, InsideFlag);
    DrawIcon(atlas, kCreditsCode, InsideCoin);
}

bool IsIcon(int code)
{
    return code == kMarkerCode || code == kMedalCode || code == kStarCode || code == kFlagCode ||
           code == kCreditsCode;
}

// Draws every character of the code page; with advances given, each glyph is squeezed into
// that code's advance.
void DrawFont(FontFace& face, Atlas& atlas, const float* advances)
{
    for (int code = 0; code < kGlyphCount; ++code) {
        const uint32_t unicode = UnicodeOf(code);
        if (unicode == 0 || IsIcon(code))
            continue;
        const float maxAdvance = advances ? advances[code] : 0.0f;
        float advance = 0.0f;
        if (!face.Render(unicode, maxAdvance, &advance))
            continue;
        if (advances)
            advance = advances[code];
        atlas.AdvancePixels[code] = advance;
        PlaceGlyph(atlas, code, face.Glyph(), advance);
    }
    DrawIcons(atlas);
}

void WidthsOf(const Atlas& atlas, float printAdvance, float* widths)
{
    for (int code = 0; code < kGlyphCount; ++code)
        widths[code] = atlas.AdvancePixels[code] / atlas.Cell * kGlyphQuadUnits / printAdvance;
}

bool WriteAtlas(const std::string& baseDir, const char* name, const Atlas& atlas)
{
    // The atlas counts rows from the top; the picture, like GL, from the bottom.
    Picture picture(atlas.Size, atlas.Size);
    for (int y = 0; y < atlas.Size; ++y)
        for (int x = 0; x < atlas.Size; ++x) {
            const float coverage = atlas.Coverage[static_cast<size_t>(y) * atlas.Size + x] / 255.0f;
            picture.Set(x, atlas.Size - 1 - y, {1.0f, 1.0f, 1.0f, coverage});
        }
    const std::string path = baseDir + "/textures/" + name + ".tga";
    if (!picture.Save(path, 4)) {
        std::fprintf(stderr, "build_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool BuildFonts(FT_Library library, const std::string& baseDir)
{
    FontFace regular(library, std::string(kFontFolder) + "DejaVuSans.ttf", 64);
    FontFace bold(library, std::string(kFontFolder) + "DejaVuSans-Bold.ttf", 64);
    FontFace small(library, std::string(kFontFolder) + "DejaVuSans-Bold.ttf", 32);
    if (!regular.Opened() || !bold.Opened() || !small.Opened()) {
        std::fprintf(stderr, "build_content: the DejaVu fonts are missing from %s (fonts-dejavu-core)\n", kFontFolder);
        return false;
    }
    Atlas font1(32), font2(64), font3(64);
    DrawFont(small, font1, nullptr);
    DrawFont(regular, font2, nullptr);
    DrawFont(bold, font3, font2.AdvancePixels);

    float widths1[kGlyphCount], widths2[kGlyphCount];
    WidthsOf(font1, kPrintAdvance1, widths1);
    WidthsOf(font2, kPrintAdvance23, widths2);
    if (!WriteFontWidths(baseDir + "/font1.ini", widths1) || !WriteFontWidths(baseDir + "/font2.ini", widths2)) {
        std::fprintf(stderr, "build_content: cannot write the font width files in %s\n", baseDir.c_str());
        return false;
    }
    return WriteAtlas(baseDir, "tex08", font1) && WriteAtlas(baseDir, "tex00", font2) &&
           WriteAtlas(baseDir, "tex03", font3);
}
} // namespace

bool BuildFontContent(const std::string& baseDir)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "build_content: FreeType does not start\n");
        return false;
    }
    const bool built = BuildFonts(library, baseDir);
    FT_Done_FreeType(library);
    return built;
}
