// The vinyl pictures of the paint shop, by category and picture number, painted into a square
// of a picture. The picker's atlases (one 8 × 8 grid per category) are made from them, and a
// full-size vinyl picture of the same category and number can be painted the same way.
#pragma once
#include "tools/picture.h"

// Categories with pictures and their highest picture number, as the picker offers them.
constexpr int kVinylCategoryCount = 13;
int VinylLastPicture(int category);     // -1 for the text and empty categories
int VinylAtlasTexture(int category);    // the BaseTextures entry of the category's atlas, -1 none

// Paints picture number index of category into the square (x, y) .. (x + size, y + size).
// Tintable categories paint white and grey, the others in colour; the rest stays clear.
void PaintVinylPicture(Picture* picture, int category, int index, float x, float y, float size);
