// The vinyl pictures of the paint shop, by category and picture number, painted into a square
// of a picture. The picker's atlases (one 8 × 8 grid per category) are made from them, and a
// full-size vinyl picture of the same category and number can be painted the same way.
#pragma once
#include <string>

#include "tools/picture.h"

// Categories with pictures and their highest picture number, from the picker's own table.
constexpr int kVinylCategoryCount = 13;
constexpr int kVinylPictureSize = 128;
int VinylLastPicture(int category);     // -1 for the text categories and outside 0..12
int VinylAtlasTexture(int category);    // the BaseTextures entry of the category's atlas, -1 none
// PICTURES: its atlas tex46 is also the race HUD's bottom picture, whose visible strip is the
// first two rows (pictures 0 to 15).
constexpr int kHudPictureVinylCategory = 4;

// Paints picture number index of category into the square (x, y) .. (x + size, y + size).
// Tintable categories paint white and grey, the others in colour; the rest stays clear.
void PaintVinylPicture(Picture* picture, int category, int index, float x, float y, float size);

// Categories 1, 2, 3, 6, 7 and 12: the game takes their alpha from the red channel.
bool VinylPictureTakesAlphaFromRed(int category);
// The full-size picture base/cars/vinyls/<category>_<index>.tga, painted as its atlas cell is.
Picture VinylPictureFile(int category, int index);
// Writes every picture the picker offers: 426 files.
bool BuildVinylPictureContent(const std::string& baseDir);
