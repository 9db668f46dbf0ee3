/*
 * Draws the menu's cards: two stacked plates, a gloss and an accent strip, with texts, a badge, an
 * icon or a picture added. Each card function works out its plate half-sizes, opens a frame around
 * the card's centre, draws in those local coordinates and closes the frame with the same x, y and
 * k, because the matrix is undone by inverse steps and not popped. The shared FadeEase fades
 * plates, texts and pictures with the screen, while k drives the highlight zoom and the strip.
 * Helpers that draw untextured quads switch texturing back on before they return.
 */
#include "ui/menu_cards.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "render/render_targets.h"
#include "render/text_printing.h"
#include "screens/screen_state.h"
#include "ui/widget_quads.h"

float PictureGlintPhase[kPictureGlintCount] = {};

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kBlurredSceneTarget = 3;
constexpr int kCockpitIconTexture = 11;
constexpr int kAvatarTexture = 19;
constexpr int kTrackPictureTexture = 23;
constexpr int kBadgeTexture = 43;
constexpr int kMenuPictureTexture = 60;
constexpr int kAtlasRows = 16;
constexpr int kFirstTrackPicture = 100;
constexpr float kBadgeTilt = 7.5f;

// The order matters: SpecialPictureOf takes entry −100 − picture, so −103 is entry 3. A new entry
// goes at the end, and the range test there has to grow with the table.
const SpecialPicture kSpecialPictures[] = {
    {kCockpitIconTexture, {0.75f, 0.875f, 0.0f, 1.0f}, 120, 60, -50},   // −100
    {kCockpitIconTexture, {0.875f, 1.0f, 0.0f, 1.0f}, 120, 60, -30},    // −101
    {kBadgeTexture, {0.0f, 0.125f, 0.5f, 1.0f}, 60, 60, -30},           // −102
    {kBadgeTexture, {0.125f, 0.25f, 0.5f, 1.0f}, 100, 100, -30},        // −103
    {kBadgeTexture, {0.25f, 0.375f, 0.5f, 1.0f}, 60, 60, -30},          // −104
    {kBadgeTexture, {0.375f, 0.5f, 0.5f, 1.0f}, 100, 100, -30},         // −105
    {kBadgeTexture, {0.5f, 0.625f, 0.5f, 1.0f}, 80, 80, -30},           // −106
};

const float kTierColours[kBadgeTierCount][3] = {
    {0.65f, 0.65f, 0.65f}, {0.25f, 0.5f, 1.0f}, {1.0f, 1.0f, 0.0f}, {0.75f, 0.25f, 0.75f},
    {0.0f, 0.85f, 0.85f},  {0.5f, 1.0f, 0.0f},  {1.0f, 0.5f, 0.15f}, {1.0f, 0.15f, 0.15f},
};

const Shade kWhiteShade = {1.0f, 1.0f, 1.0f};

// One plate corner: its colour at the given alpha and, when frosted, the scene texel under it.
struct PlateCorner {
    // Relative to the card's centre and before the highlight zoom.
    float Px, Py;
    float Brightness;
};

// x, y and scale serve only to find the scene texel under a corner; the current matrix has already
// placed and zoomed the plate.
void DrawPlate(float x, float y, float scale, const PlateCorner (&corners)[4], float alpha, bool frosted)
{
    glBegin(GL_QUADS);
    for (const PlateCorner& corner : corners) {
        glColor4f(corner.Brightness, corner.Brightness, corner.Brightness, alpha);
        if (frosted) {
            const SceneTexel texel = FrostedTexel(x, y, scale, corner.Px, corner.Py);
            glTexCoord2f(texel.S, texel.T);
        }
        glVertex2f(corner.Px, corner.Py);
    }
    glEnd();
}

// Outer plate: lit along the top, shaded toward the lower right; the half-unit of it left
// around the inner plate reads as the card's rim.
void DrawOuterAndInnerPlates(float x, float y, const CardPlates& p, float scale, float alpha, float innerBrightness,
                             bool frosted)
{
    const PlateCorner outer[4] = {
        {-p.OuterX, -p.OuterY, 1.0f}, {p.OuterX, -p.OuterY, 0.5f}, {p.OuterX, p.OuterY, 1.5f}, {-p.OuterX, p.OuterY, 1.5f}};
    const PlateCorner inner[4] = {{-p.InnerX, -p.InnerY, innerBrightness},
                                  {p.InnerX, -p.InnerY, innerBrightness},
                                  {p.InnerX, p.InnerY, innerBrightness},
                                  {-p.InnerX, p.InnerY, innerBrightness}};
    DrawPlate(x, y, scale, outer, alpha, frosted);
    DrawPlate(x, y, scale, inner, alpha, frosted);
}

// A texture quad drawn tilted about the card centre with depth writes off, so the tilted
// icon never hides what later cards draw in its place.
void DrawTiltedPicture(int texture, const TexRect& tex, float centreX, float width, float height, float alpha,
                       const float* lowerTint = nullptr, const TexRect* lowerTex = nullptr)
{
    glDepthMask(GL_FALSE);
    glTranslatef(centreX, 0.0f, 0.0f);
    glRotatef(kBadgeTilt, 0.0f, 0.0f, 1.0f);
    BindBaseTexture(texture);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    DrawTexturedQuad(-width / 2, -height / 2, width / 2, height / 2, tex.U0, tex.U1, tex.V0, tex.V1);
    // The second pass lays another part of the same texture over the same quad. With a null tint
    // it keeps the white set above.
    if (lowerTex) {
        if (lowerTint)
            glColor4f(lowerTint[0], lowerTint[1], lowerTint[2], alpha);
        DrawTexturedQuad(-width / 2, -height / 2, width / 2, height / 2, lowerTex->U0, lowerTex->U1, lowerTex->V0,
                         lowerTex->V1);
    }
    // No matrix was pushed, so the tilt and the shift are undone in reverse order; later drawing
    // in this card relies on it.
    glRotatef(-kBadgeTilt, 0.0f, 0.0f, 1.0f);
    glTranslatef(-centreX, 0.0f, 0.0f);
    glDepthMask(GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawMenuCardTexts(const CardPlates& p, const char* title, const char* subtitle, const char* noteA, int styleA,
                       const char* noteB, int styleB, const char* bottomLine)
{
    const float fade = FadeEase;
    PrintPlainText(0.0f, p.OuterY - 9.0f, 0, fade, 3, 1.15f, 1, title);
    PrintPlainText(0.0f, p.OuterY - 21.0f, 0, fade, 1, 1.15f, 1, subtitle);
    if (noteA && *noteA) {
        // Set inside the test, so a missing note cannot leave the flag set for the next text
        // printed.
        TextBackgroundOnce = 1;
        PrintPlainText(p.OuterX - 10.5f, -p.OuterY + 35.0f, styleA, fade, 3, 0.6f, 2, noteA);
    }
    if (noteB && *noteB) {
        TextBackgroundOnce = 1;
        PrintPlainText(p.OuterX - 10.5f, -p.OuterY + 25.0f, styleB, fade, 3, 0.6f, 2, noteB);
    }
    PrintPlainText(0.0f, -p.OuterY + 11.0f, 0, fade, 1, 1.15f, 1, bottomLine);
}

// The picture over the whole outer plate, from an atlas row.
void DrawPlatePicture(int texture, const CardPlates& p, const TexRect& tex, float alpha)
{
    BindBaseTexture(texture);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    DrawTexturedQuad(-p.OuterX, -p.OuterY, p.OuterX, p.OuterY, tex.U0, tex.U1, tex.V0, tex.V1);
}

void DrawPictureGloss(const CardPlates& p, float fade)
{
    glDisable(GL_TEXTURE_2D);
    DrawGradientQuad(-p.OuterX, -p.OuterY, p.OuterX, 0.0f, {0.75f, 0.75f, 0.75f}, 0.5f * fade, kWhiteShade, 0.0f);
    glEnable(GL_TEXTURE_2D);
}

// Returns true when a picture was drawn over the plate.
bool DrawPictureContent(const CardPlates& p, float w, float h, int picture)
{
    const float fade = FadeEase;
    if (const SpecialPicture* special = SpecialPictureOf(picture)) {
        DrawTiltedPicture(special->Texture, special->Coordinates, special->CentreX, special->Width, special->Height,
                          fade);
        // False although something was drawn: a tilted icon does not fill the plate, so
        // DrawPictureCard adds no second gloss.
        return false;
    }
    if (picture >= 0 && picture < kPictureGlintCount) {
        DrawPlatePicture(kMenuPictureTexture, p, PictureAtlasBand(picture, w, h), fade);
        // The phase moves only when the picture is drawn, so a picture that is off the screen
        // resumes where it stopped.
        PictureGlintPhase[picture] += static_cast<float>(0.005 * FrameTime);
        const float glint = PictureGlintLevel(picture, PictureGlintPhase[picture]);
        // The next atlas row is laid over this picture with the glint as its alpha: at 0 the
        // picture stands alone, at 1 with the fade complete the next row's opaque parts replace
        // it.
        DrawPlatePicture(kMenuPictureTexture, p, PictureAtlasBand(picture + 1, w, h), glint * fade);
        return true;
    }
    // Pictures 100..115 are rows 0..15 of the track atlas.
    if (picture >= kFirstTrackPicture && picture < kFirstTrackPicture + kAtlasRows) {
        DrawPlatePicture(kTrackPictureTexture, p, TrackPictureCrop(picture - kFirstTrackPicture, w, h), fade);
        return true;
    }
    // Picture −2 is a plain gradient on the inner plate; numbers that match no case leave the
    // plate bare.
    if (picture == -2) {
        glDisable(GL_TEXTURE_2D);
        DrawGradientQuad(-p.InnerX, -p.InnerY, p.InnerX, p.InnerY, kWhiteShade, fade, {0.5f, 0.5f, 0.5f}, fade);
        glEnable(GL_TEXTURE_2D);
    }
    return false;
}

} // namespace

// The frame steps every text, badge and icon card shares before its own content.
void BeginPlainCard(float x, float y, const CardPlates& plates, float k)
{
    // Leaves the card's frame open: the caller adds its content and then has to call EndCardFrame
    // with the same x, y and k.
    BeginCardFrame(x, y, k);
    DrawCardPlates(x, y, plates, k);
    DrawCardGloss(plates, 0.25f * FadeEase);
    DrawCardAccentStrip(plates, k);
}

CardPlates CardPlateExtents(float width, float height)
{
    // The outer plate is 2 units smaller than the card and the inner one 3, so a 102 × 62 card
    // gets half-sizes 50 × 30 and 49.5 × 29.5.
    return {(width - 2.0f) / 2.0f, (height - 2.0f) / 2.0f, (width - 3.0f) / 2.0f, (height - 3.0f) / 2.0f};
}

HighlightZoom HighlightZoomOf(float k)
{
    // The square makes the zoom start gently while the lift grows evenly: k = 0.5 gives 1.025 and
    // 0.05, k = 1 gives 1.1 and 0.1.
    return {1.0f + 0.1f * k * k, 0.1f * k};
}

SceneTexel FrostedTexel(float x, float y, float scale, float px, float py)
{
    // Relies on interface bounds that are symmetric about 0. With OrthoRight 400 on a screen 1600
    // wide, a card at x = 100 with px = 50 and scale 1 gives 550 / 800 · 1600 = texel 1100.
    return {(OrthoRight + x + scale * px) / (2.0f * OrthoRight) * static_cast<float>(ScreenWidth),
            (OrthoTop + y + scale * py) / (2.0f * OrthoTop) * static_cast<float>(ScreenHeight)};
}

TexRect PictureAtlasBand(int row, float width, float height)
{
    // The band is centred in its row and as tall as the plate's aspect asks, so the picture is not
    // distorted. A 102 × 52 card has a = 0.5, and row 2 gives 0.140625..0.171875, half of the
    // row's 1/16.
    const float a = (height - 2.0f) / (width - 2.0f);
    const float centre = static_cast<float>(row) / kAtlasRows + 1.0f / 32.0f;
    return {0.0f, 1.0f, centre - a / 32.0f, centre + a / 32.0f};
}

TexRect TrackPictureCrop(int row, float width, float height)
{
    const float a = (height - 2.0f) / (width - 2.0f);
    const float bottom = static_cast<float>(row) / kAtlasRows;
    // A wide card takes the full width and a band about the row's centre: at a = 0.5, row 2 gives
    // 0.125..0.1875, the whole row. Otherwise the whole row's height is kept and the sides are
    // cut: a = 1 gives u 0.25..0.75.
    if ((width - 3.0f) / (height - 3.0f) > 1.0f) {
        const float centre = bottom + 1.0f / 32.0f;
        return {0.0f, 1.0f, centre - a / 16.0f, centre + a / 16.0f};
    }
    return {0.5f - 1.0f / (4.0f * a), 0.5f + 1.0f / (4.0f * a), bottom, bottom + 1.0f / kAtlasRows};
}

float PictureGlintLevel(int picture, float phase)
{
    const float p = static_cast<float>(picture);
    // The sine is tripled and clamped, so the glint is dark for half of each cycle and at full
    // strength for about 39 % of it, with short ramps between. Speed and offset depend on the
    // picture, so neighbouring cards do not pulse together.
    return std::clamp(3.0f * std::sin((0.12f * p + 1.0f) * phase + 1.96f * p * kPi / 2.0f), 0.0f, 1.0f);
}

const SpecialPicture* SpecialPictureOf(int picture)
{
    if (picture > -100 || picture < -106)
        return nullptr;
    return &kSpecialPictures[-100 - picture];
}

const float* BadgeTierColour(int tier)
{
    // A tier out of range gives null, which DrawTiltedPicture draws untinted.
    return tier >= 0 && tier < kBadgeTierCount ? kTierColours[tier] : nullptr;
}

void BeginCardFrame(float x, float y, float k)
{
    const HighlightZoom zoom = HighlightZoomOf(k);
    // Moving before scaling zooms the card about its own centre; z is not scaled, so the lift
    // stays as computed.
    glTranslatef(x, y, zoom.Lift);
    glScalef(zoom.Scale, zoom.Scale, 1.0f);
}

void EndCardFrame(float x, float y, float k)
{
    const HighlightZoom zoom = HighlightZoomOf(k);
    // The inverse steps in reverse order. The scale is at least 1 for any k, so the division is
    // well defined.
    glScalef(1.0f / zoom.Scale, 1.0f / zoom.Scale, 1.0f);
    glTranslatef(-x, -y, -zoom.Lift);
}

void DrawCardPlates(float x, float y, const CardPlates& plates, float k)
{
    const float fade = FadeEase;
    const float scale = HighlightZoomOf(k).Scale;
    glDisable(GL_TEXTURE_2D);
    // In full quality the plates sample the render target at the texels they cover and show it at
    // the full fade. In low quality no texture is read: the plates are a quarter as opaque, with a
    // darker inner one, and what lies behind shows through.
    if (LowQualityEffects == 0) {
        glEnable(GL_TEXTURE_RECTANGLE_ARB);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[kBlurredSceneTarget]);
        DrawOuterAndInnerPlates(x, y, plates, scale, fade, 1.0f, true);
        glDisable(GL_TEXTURE_RECTANGLE_ARB);
    } else {
        DrawOuterAndInnerPlates(x, y, plates, scale, 0.25f * fade, 0.5f, false);
    }
    glEnable(GL_TEXTURE_2D);
}

void DrawCardGloss(const CardPlates& plates, float alpha)
{
    glDisable(GL_TEXTURE_2D);
    DrawGradientQuad(-plates.InnerX, -plates.InnerY, plates.InnerX, 0.0f, kWhiteShade, alpha, kWhiteShade, 0.0f);
    glEnable(GL_TEXTURE_2D);
}

// Not faded: a highlighted card keeps its strip while the screen fades out.
void DrawCardAccentStrip(const CardPlates& plates, float k)
{
    glDisable(GL_TEXTURE_2D);
    DrawGradientQuad(-plates.OuterX, -plates.OuterY, plates.OuterX, -plates.OuterY + 3.0f, Shifted(ColorAccent, -0.02f),
                     k, Shifted(ColorAccent, 0.02f), k);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawMenuCard(float x, float y, float w, float h, const char* title, const char* subtitle, const char* noteA,
                  int styleA, const char* noteB, int styleB, const char* bottomLine, float k)
{
    const CardPlates plates = CardPlateExtents(w, h);
    BeginPlainCard(x, y, plates, k);
    DrawMenuCardTexts(plates, title, subtitle, noteA, styleA, noteB, styleB, bottomLine);
    EndCardFrame(x, y, k);
}

void DrawBadgeCard(float x, float y, float w, float h, const char* title, const char* subtitle, const char* noteA,
                   int styleA, const char* noteB, int styleB, const char* bottomLine, float k, int column, int tier)
{
    const CardPlates plates = CardPlateExtents(w, h);
    BeginPlainCard(x, y, plates, k);
    // The badge texture has 8 columns, with the picture in the upper half and the part tinted by
    // tier in the lower: column 3 spans u 0.375..0.5.
    const float u0 = static_cast<float>(column) / 8.0f;
    const TexRect picture = {u0, u0 + 0.125f, 0.5f, 1.0f};
    const TexRect tint = {u0, u0 + 0.125f, 0.0f, 0.5f};
    DrawTiltedPicture(kBadgeTexture, picture, 0.0f, 80.0f, 80.0f, FadeEase, BadgeTierColour(tier), &tint);
    DrawMenuCardTexts(plates, title, subtitle, noteA, styleA, noteB, styleB, bottomLine);
    EndCardFrame(x, y, k);
}

void DrawIconCard(float x, float y, float w, float h, float k, int icon)
{
    const CardPlates plates = CardPlateExtents(w, h);
    BeginPlainCard(x, y, plates, k);
    // The icons stand side by side in 32 columns: icon 8 starts at u = 0.25.
    const float u0 = static_cast<float>(icon) / 32.0f;
    DrawTiltedPicture(kAvatarTexture, {u0, u0 + 1.0f / 32.0f, 0.0f, 1.0f}, 0.0f, 44.0f, 44.0f, FadeEase);
    EndCardFrame(x, y, k);
}

void DrawPictureCard(float x, float y, float w, float h, const char* russianTitle, const char* russianCaption,
                     const char* englishTitle, const char* englishCaption, float k, int picture)
{
    const CardPlates plates = CardPlateExtents(w, h);
    const float fade = FadeEase;
    BeginCardFrame(x, y, k);
    DrawCardPlates(x, y, plates, k);
    DrawCardGloss(plates, 0.5f * fade);
    // A picture that fills the plate covers the gloss drawn before it, so it gets one of its own
    // on top.
    if (DrawPictureContent(plates, w, h, picture))
        DrawPictureGloss(plates, fade);
    // Drawn after the picture, which spans the whole outer plate and would otherwise cover the
    // strip.
    DrawCardAccentStrip(plates, k);
    const char* title = InLanguage(russianTitle, englishTitle);
    const char* caption = InLanguage(russianCaption, englishCaption);
    PrintPlainText(plates.OuterX - 5.0f, -plates.OuterY + 22.0f, 0, fade, 3, 1.15f, 2, title);
    PrintPlainText(plates.OuterX - 5.0f, -plates.OuterY + 9.0f, 0, fade, 1, 1.15f, 2, caption);
    EndCardFrame(x, y, k);
}
