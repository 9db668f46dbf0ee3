// Menu cards: the frosted plates every front-end screen is laid out from, showing the blurred
// showroom behind them, with a gloss, an accent strip that lights with the highlight, and their
// texts. Main thread, in the 2D interface space; texts are printed as plain text.
#pragma once

constexpr int kPictureGlintCount = 20;
constexpr int kBadgeTierCount = 8;

// One glint phase per atlas picture 0..19, advanced only while its picture is drawn.
extern float PictureGlintPhase[kPictureGlintCount];

// Half-extents of a card's two plates: 2 and 3 units smaller than the slot the caller gives.
struct CardPlates {
    float OuterX, OuterY;   // R = (W − 2)/2, T = (H − 2)/2
    float InnerX, InnerY;   // r = (W − 3)/2, t = (H − 3)/2
};
CardPlates CardPlateExtents(float width, float height);

// A highlight level k zooms a widget by 1 + 0.1·k² and lifts it 0.1·k toward the viewer.
struct HighlightZoom {
    float Scale;
    float Lift;
};
HighlightZoom HighlightZoomOf(float k);

// The pixel of the blurred scene copy that lies on screen under the local point (px, py) of a
// card centred on (x, y) and zoomed by scale.
struct SceneTexel {
    float S, T;
};
SceneTexel FrostedTexel(float x, float y, float scale, float px, float py);

// Texture coordinates of a quad: u0..u1 left to right, v0..v1 bottom to top.
struct TexRect {
    float U0, U1, V0, V1;
};
// The middle band of a square picture-atlas row (tex60) whose shape matches a w × h card.
TexRect PictureAtlasBand(int row, float width, float height);
// The undistorted crop of a 2:1 track-picture row (tex23) for a w × h card.
TexRect TrackPictureCrop(int row, float width, float height);
// How bright picture p's glint shows at a phase, 0..1.
float PictureGlintLevel(int picture, float phase);

// The tilted special pictures −100 … −106 of the modification hub.
struct SpecialPicture {
    int Texture;
    TexRect Coordinates;
    float Width, Height;
    float CentreX;
};
const SpecialPicture* SpecialPictureOf(int picture);   // null outside −106 … −100

// The tint of a badge tier 0..7; null for any other tier (the tint layer then stays white).
const float* BadgeTierColour(int tier);

// The card frame shared with the car information card: transform, plates, gloss, strip, undo.
void BeginCardFrame(float x, float y, float k);
void DrawCardPlates(float x, float y, const CardPlates& plates, float k);
void DrawCardGloss(const CardPlates& plates, float alpha);
void DrawCardAccentStrip(const CardPlates& plates, float k);
void EndCardFrame(float x, float y, float k);
// Transform, plates, the gloss at a quarter of the fade and the accent strip.
void BeginPlainCard(float x, float y, const CardPlates& plates, float k);

void DrawMenuCard(float x, float y, float w, float h, const char* title, const char* subtitle, const char* noteA,
                  int styleA, const char* noteB, int styleB, const char* bottomLine, float k);
// picture: −1 none, −2 a plain gradient, −100 … −106 special icons, 0..19 atlas pictures with a
// glint, 100 and up track pictures.
void DrawPictureCard(float x, float y, float w, float h, const char* russianTitle, const char* russianCaption,
                     const char* englishTitle, const char* englishCaption, float k, int picture);
void DrawBadgeCard(float x, float y, float w, float h, const char* title, const char* subtitle, const char* noteA,
                   int styleA, const char* noteB, int styleB, const char* bottomLine, float k, int column, int tier);
void DrawIconCard(float x, float y, float w, float h, float k, int icon);
