// The few quad shapes every menu widget is built from, in immediate mode in the current
// modelview space, and the one way widgets print texts that are not formats.
#pragma once

// An RGB colour with every component moved by delta (not clamped: the renderer keeps vertex
// colours unclamped, so a shade above 1 brightens what it is multiplied with).
struct Shade {
    float R, G, B;
};
Shade Shifted(const float* rgb, float delta);

// Flat colour along the lower edge (y0), another along the upper edge (y1).
void DrawGradientQuad(float x0, float y0, float x1, float y1, Shade lower, float lowerAlpha, Shade upper,
                      float upperAlpha);
void DrawFlatQuad(float x0, float y0, float x1, float y1, Shade colour, float alpha);
// Texture coordinates u0..u1 left to right, v0..v1 bottom to top, in the current colour.
void DrawTexturedQuad(float x0, float y0, float x1, float y1, float u0, float u1, float v0, float v1);

// Prints a caller's text as plain text (never as a format); a null or empty text prints nothing.
void PrintPlainText(float x, float y, int style, float alpha, int font, float size, int align, const char* text);
void PrintPlainText3D(float x, float y, int style, float alpha, int font, float size, int align, const char* text);

// Of two texts a widget was given, already in the fonts' code page, the current Language's: the
// Russian one for 0, the English one for 1, else null. Texts written here go through InLanguage
// (ui/language_text.h).
const char* PickLanguage(const char* russian, const char* english);
// Binds picture n of the base textures (tex00 … tex70) on the current unit.
void BindBaseTexture(int n);
