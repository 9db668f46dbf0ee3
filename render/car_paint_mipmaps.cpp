#include "render/car_paint_mipmaps.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The part of level 0 read back is widened to whole blocks of kBlock texels, so the levels down
// to the block size need nothing outside it; below that the levels are small and built whole.
constexpr int kBlockLevels = 5;
constexpr int kBlock = 1 << kBlockLevels;

struct TexelLevel {
    int Width = 0, Height = 0;        // of the whole level
    TexelBox Box = {0, 0, 0, 0};      // the part held in Texels
    std::vector<uint8_t> Texels;      // RGBA rows of Box
};

TexelLevel Levels[2];                 // the level before and the one being built, reused

TexelBox WidenedToBlocks(const TexelBox& box, int width, int height)
{
    const int left = box.X / kBlock * kBlock;
    const int bottom = box.Y / kBlock * kBlock;
    const int right = std::min(width, (box.X + box.Width + kBlock - 1) / kBlock * kBlock);
    const int top = std::min(height, (box.Y + box.Height + kBlock - 1) / kBlock * kBlock);
    return {left, bottom, right - left, top - bottom};
}

bool HoldsWholeLevel(const TexelLevel& level)
{
    return level.Box.X == 0 && level.Box.Y == 0 && level.Box.Width == level.Width && level.Box.Height == level.Height;
}

// The next level over the part above from's part, which starts on even texels and ends on even
// texels or at its level's edge.
void HalveLevel(const TexelLevel& from, TexelLevel* to)
{
    to->Width = std::max(1, from.Width / 2);
    to->Height = std::max(1, from.Height / 2);
    to->Box = {from.Box.X / 2, from.Box.Y / 2, 0, 0};
    to->Box.Width = std::min(to->Width, (from.Box.X + from.Box.Width + 1) / 2) - to->Box.X;
    to->Box.Height = std::min(to->Height, (from.Box.Y + from.Box.Height + 1) / 2) - to->Box.Y;
    to->Texels.resize(static_cast<size_t>(4 * to->Box.Width * to->Box.Height));
    // A level one texel wide or high is averaged along its other side only: each texel counts twice.
    const int stepX = from.Width > 1 ? 1 : 0, stepY = from.Height > 1 ? 1 : 0;
    for (int y = 0; y < to->Box.Height; ++y) {
        const int fromY = 2 * (to->Box.Y + y) - from.Box.Y;
        const uint8_t* row0 = &from.Texels[static_cast<size_t>(4 * fromY * from.Box.Width)];
        const uint8_t* row1 = row0 + 4 * stepY * from.Box.Width;
        uint8_t* out = &to->Texels[static_cast<size_t>(4 * y * to->Box.Width)];
        for (int x = 0; x < to->Box.Width; ++x) {
            const int left = 4 * (2 * (to->Box.X + x) - from.Box.X), right = left + 4 * stepX;
            for (int c = 0; c < 4; ++c) {
                const int sum = row0[left + c] + row0[right + c] + row1[left + c] + row1[right + c];
                out[4 * x + c] = static_cast<uint8_t>((sum + 2) >> 2);
            }
        }
    }
}

// From here on the levels are built whole: the rest of the level before is as it was.
void FillLevelFromTexture(int level, TexelLevel* part)
{
    TexelLevel& whole = Levels[part == &Levels[0] ? 1 : 0];
    whole.Width = part->Width;
    whole.Height = part->Height;
    whole.Box = {0, 0, part->Width, part->Height};
    whole.Texels.resize(static_cast<size_t>(4 * whole.Width * whole.Height));
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, whole.Texels.data());
    for (int y = 0; y < part->Box.Height; ++y)
        std::memcpy(&whole.Texels[static_cast<size_t>(4 * ((part->Box.Y + y) * whole.Width + part->Box.X))],
                    &part->Texels[static_cast<size_t>(4 * y * part->Box.Width)],
                    static_cast<size_t>(4 * part->Box.Width));
    std::swap(whole, *part);
}

}  // namespace

void BuildPaintMapMipmaps(int mapWidth, int mapHeight, const TexelBox& drawn)
{
    TexelLevel* from = &Levels[0];
    TexelLevel* to = &Levels[1];
    from->Width = mapWidth;
    from->Height = mapHeight;
    from->Box = WidenedToBlocks(drawn, mapWidth, mapHeight);
    if (from->Box.Width <= 0 || from->Box.Height <= 0)
        return;
    from->Texels.resize(static_cast<size_t>(4 * from->Box.Width * from->Box.Height));
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glReadPixels(from->Box.X, from->Box.Y, from->Box.Width, from->Box.Height, GL_RGBA, GL_UNSIGNED_BYTE,
                 from->Texels.data());
    for (int level = 1; from->Width > 1 || from->Height > 1; ++level) {
        if (level == kBlockLevels + 1 && !HoldsWholeLevel(*from))
            FillLevelFromTexture(level - 1, from);
        HalveLevel(*from, to);
        glTexSubImage2D(GL_TEXTURE_2D, level, to->Box.X, to->Box.Y, to->Box.Width, to->Box.Height, GL_RGBA,
                        GL_UNSIGNED_BYTE, to->Texels.data());
        std::swap(from, to);
    }
    glPopClientAttrib();
}
