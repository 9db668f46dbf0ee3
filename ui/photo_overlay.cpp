/*
 * Draws the photo mode interface in immediate-mode OpenGL from the three RenderPhoto values,
 * placing most of it relative to the Ortho edges. The vignette comes first and depends on its own
 * setting alone; the frame, reticle and key help follow and fade together with the help alpha.
 * Each step binds the texture it needs, since the one before leaves another bound.
 */
#include "ui/photo_overlay.h"

#include <GL/glew.h>

#include <algorithm>

#include "career/settings_file.h"
#include "render/text_printing.h"
#include "ui/widget_quads.h"

float RenderPhotoZoom = 0.0f;
float RenderPhotoVignette = 0.0f;
float RenderPhotoHelpAlpha = 0.0f;

namespace {

constexpr int kVignetteTexture = 5;
constexpr int kReticleTexture = 20;

// Call between glBegin and glEnd. The texture coordinate has to come first, because glVertex2f
// takes whatever is current.
void Corner(float u, float v, float x, float y)
{
    glTexCoord2f(u, v);
    glVertex2f(x, y);
}

void DrawVignette(float v)
{
    const float L = OrthoLeft, R = OrthoRight, B = OrthoBottom, T = OrthoTop;
    const float w = PhotoVignetteWidth(v);
    BindBaseTexture(kVignetteTexture);
    glColor4f(1.0f, 1.0f, 1.0f, PhotoVignetteAlpha(v));
    // The passes add up: with ordinary alpha blending, an opaque texel at alpha 0.5 leaves 0.5
    // cubed, or 0.125, of the picture.
    for (int pass = 0; pass < 3; ++pass) {
        glBegin(GL_QUADS);
        // Corners start 120 units outside the screen; those with the 1.2 term reach its edge at v
        // = 100. The right band mirrors u, so u = 0 lies on both outer edges.
        Corner(0, 0, L, B - 120.0f + 1.2f * v);
        Corner(1, 0, L + w, B - 120.0f);
        Corner(1, 1, L + w, T + 120.0f - 1.2f * v);
        Corner(0, 1, L, T + 120.0f);
        Corner(1, 0, R - w, B - 120.0f + 1.2f * v);
        Corner(0, 0, R, B - 120.0f);
        Corner(0, 1, R, T + 120.0f);
        Corner(1, 1, R - w, T + 120.0f - 1.2f * v);
        glEnd();
    }
}

void DrawFrame(float a)
{
    const float L = OrthoLeft, R = OrthoRight, B = OrthoBottom, T = OrthoTop, M = (L + R) / 2.0f;
    const Shade white = Shifted(ColorWhite, 0.0f);
    const float alpha = 0.45f * a;
    BindBaseTexture(kPlainWhiteTexture);
    // Each box is left, bottom, right, top. Four one-unit border lines come first, then the panels
    // behind the labels of DrawKeyHelp, which must move with them. Boxes touch but do not overlap,
    // as translucent white would show brighter there.
    const float boxes[][4] = {
        {L + 10, B + 10, L + 11, T - 10},   {R - 11, B + 10, R - 10, T - 10},   {L + 11, T - 11, R - 11, T - 10},
        {L + 11, B + 10, R - 11, B + 11},   {L + 11, T - 29, L + 124, T - 11},  {L + 11, B + 161, L + 125, B + 171},
        {L + 11, B + 111, L + 125, B + 121}, {L + 11, B + 61, L + 125, B + 71}, {L + 11, B + 11, L + 241, B + 21},
        {M - 75, B + 11, M + 75, B + 21},   {R - 125, T - 21, R - 11, T - 11},  {R - 125, B + 11, R - 11, B + 21},
    };
    for (const auto& box : boxes)
        DrawFlatQuad(box[0], box[1], box[2], box[3], white, alpha);
}

void DrawReticle(float a)
{
    const Shade white = Shifted(ColorWhite, 0.0f);
    const float alpha = 0.65f * a;
    BindBaseTexture(kPlainWhiteTexture);
    DrawFlatQuad(-120.0f, 0.0f, -70.0f, 1.0f, white, alpha);
    DrawFlatQuad(70.0f, 0.0f, 120.0f, 1.0f, white, alpha);
    DrawFlatQuad(0.0f, 70.0f, 1.0f, 120.0f, white, alpha);
    DrawFlatQuad(0.0f, -120.0f, 1.0f, -70.0f, white, alpha);
    BindBaseTexture(kReticleTexture);
    // The textured quad takes no colour argument, so the fade has to be set as the current colour.
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    DrawTexturedQuad(-40.0f, -40.0f, 40.0f, 40.0f, 0.0f, 1.0f, 0.0f, 1.0f);
}

void DrawKeyHelp(float a)
{
    const float L = OrthoLeft, R = OrthoRight, B = OrthoBottom, T = OrthoTop, M = (L + R) / 2.0f;
    const float zoom = PhotoZoomFactor(RenderPhotoZoom);
    // The marker's height follows the zoom: factor 1.0 puts it at -34.2, 2.5 at 7.05 and 4.0 at
    // 48.3.
    PrintText(40.0f, zoom * 27.5f - 61.7f, 1, a, 3, 0.75f, false, 0, "%s", "<");
    PrintText(L + 16, T - 20, 0, a, 2, 1.25f, false, 0, "%s", "PHOTO MODE");
    PrintText(L + 16, B + 165.5f, 0, a, 1, 0.75f, false, 0, "%s", "PITCH  [W][S]");
    PrintText(L + 110, B + 165.5f, 0, a, 2, 0.75f, false, 1, "%s", "3.4\xB0");
    PrintText(L + 16, B + 115.5f, 0, a, 1, 0.75f, false, 0, "%s", "YAW  [A][D]");
    PrintText(L + 110, B + 115.5f, 0, a, 2, 0.75f, false, 1, "%s", "72.9\xB0");
    PrintText(L + 16, B + 65.5f, 0, a, 1, 0.75f, false, 0, "%s", "ROLL  [Q][E]");
    PrintText(L + 110, B + 65.5f, 0, a, 2, 0.75f, false, 1, "%s", "-6.8\xB0");
    PrintText(L + 16, B + 15.5f, 0, a, 1, 0.75f, false, 0, "%s", "MOVE CAMERA  [LEFT][RIGHT]  [UP][DOWN]  [R][F]");
    PrintText(M, B + 15.5f, 0, a, 1, 0.75f, false, 1, "%s", "HIDE THE INTERFACE  [SPACE]");
    PrintText(R - 120, T - 16, 0, a, 1, 0.75f, false, 0, "%s", "ZOOM  [Z][X]");
    PrintText(R - 16, T - 16, 0, a, 2, 0.75f, false, 2, "%1.1fX", zoom);
    PrintText(R - 120, B + 15.5f, 0, a, 1, 0.75f, false, 0, "%s", "VIGNETTE  [C][V]");
    PrintText(R - 16, B + 15.5f, 0, a, 2, 0.75f, false, 2, "%1.0f^", RenderPhotoVignette);
}

} // namespace

// A larger setting gives a smaller factor: -15 gives 4.0, 0 gives 2.5 and 15 gives 1.0. The result
// is not clamped.
float PhotoZoomFactor(float photoZoom)
{
    return 4.0f - (photoZoom + 15.0f) * 0.1f;
}

// Runs from 0.5 at 0 to 1.0 at 100, so a setting of 0 still darkens the sides.
float PhotoVignetteAlpha(float vignette)
{
    return 0.5f + 0.005f * vignette;
}

float PhotoVignetteWidth(float vignette)
{
    return 150.0f + 2.0f * vignette;
}

void DrawPhotoOverlay()
{
    const float a = std::clamp(RenderPhotoHelpAlpha, 0.0f, 1.0f);
    DrawVignette(RenderPhotoVignette);
    DrawFrame(a);
    DrawReticle(a);
    DrawKeyHelp(a);
    // The current colour outlives this call, so white is restored for whatever is drawn next.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
