/*
 * Paints the texture maps of a car, two for the body and two for the wheels, by drawing quads into
 * them through a framebuffer. ComposeCarPaint gathers what a slot's maps are made from, compares
 * it with the slot's last composition and draws again just what differs; for the body maps that
 * can be a small box around the changed vinyl layers. A map is drawn between BeginMap, which aims
 * framebuffer, scissor and projection at it, and EndMap, which renews the mipmaps and returns to
 * the screen. Whatever a map is newly drawn from must also join the compared inputs, or the map
 * goes stale.
 */
#include "render/car_paint.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "foundation/trace_line.h"
#include "render/car_paint_mipmaps.h"
#include "render/render_targets.h"
#include "render/shader_programs.h"
#include "render/text_printing.h"
#include "screens/screen_state.h"
#include "ui/colour_wheel.h"

std::atomic<uint8_t> PaintDirty{0};
// The zone colours and materials of the last ComposeCarPaint call for a slot, set even when the
// slot has no maps to draw.
float ComposedZoneColor[kPaintSlots][kPaintZoneCount][3] = {};
float ComposedZoneMaterial[kPaintSlots][kPaintZoneCount] = {};
// Counts the calls that drew at least one map; a call that found nothing changed is left out.
uint32_t PaintCompositions = 0;

namespace {

// Quads are placed in these units whatever the map's size in texels, and BeginMap's projection
// does the scaling: on a body map 1024 texels wide, two units make a texel.
constexpr float kBodySpaceWidth = 2048.0f;
constexpr float kBodySpaceHeight = 1024.0f;
constexpr float kWheelSpaceWidth = 1024.0f;
constexpr float kWheelSpaceHeight = 512.0f;
constexpr int kFrameCornerTexture = 44;
constexpr int kTyreSidewallTexture = 63;
constexpr float kPatternAnchor = 0.0015624f;

enum class LayerPass { Diffuse, Reflection, Transparency };

// What one copy of each layer can touch in the body maps: [layer][0] the layer, [layer][1] its
// reflected copy; empty where nothing is drawn.
struct LayerAreas {
    TexelBox Copies[kVinylLayerCount][2];
};

struct MapInProgress {
    int Kind;
    int Slot;
    TargetSize Size;
    TexelBox Area;                   // the texels composed again: the whole map or a changed part
    const LayerAreas* Layers;        // body maps only
};

int LayerKind(const VinylLayer& layer)
{
    // The thousands of the code give the kind: 10042 is kind 10. Codes below 1000, with them the 0
    // of an unused layer, give kind 0.
    return layer.VinylCode / 1000;
}

bool IsColourKind(int kind)
{
    switch (kind) {
    case 1: case 2: case 3: case 6: case 7: case 10: case 11: case 12: return true;
    default: return false;
    }
}

bool IsTextKind(int kind)
{
    return kind == 10 || kind == 11;
}

void FullQuad(float width, float height)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f); glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f); glVertex2f(width, 0.0f);
    glTexCoord2f(1.0f, 1.0f); glVertex2f(width, height);
    glTexCoord2f(0.0f, 1.0f); glVertex2f(0.0f, height);
    glEnd();
}

void QuadFrom(const float corners[4][4])
{
    glBegin(GL_QUADS);
    for (int c = 0; c < 4; ++c) {
        glTexCoord2f(corners[c][0], corners[c][1]);
        glVertex2f(corners[c][2], corners[c][3]);
    }
    glEnd();
}

// Fills with the plain colour, so texturing is off while it draws. The white set at the end
// matters, because the pictures drawn next are multiplied by the current colour.
void FlatQuad(const float rgb[3], float x0, float y0, float x1, float y1)
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(rgb[0], rgb[1], rgb[2], 1.0f);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0); glVertex2f(x1, y0); glVertex2f(x1, y1); glVertex2f(x0, y1);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void PictureQuad(const Texture& picture, float width, float height)
{
    glBindTexture(GL_TEXTURE_2D, picture.GlName);
    FullQuad(width, height);
}

// Leaves the given unit active, so the caller has to select unit 0 again before it binds a layer's
// picture.
void BindUnit(int unit, GLuint texture)
{
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void UnitsOff(int highest)
{
    for (int unit = highest; unit >= 1; --unit) {
        glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
}

bool IsEmpty(const TexelBox& box)
{
    return box.Width <= 0 || box.Height <= 0;
}

TexelBox Intersection(const TexelBox& a, const TexelBox& b)
{
    const int left = std::max(a.X, b.X), right = std::min(a.X + a.Width, b.X + b.Width);
    const int bottom = std::max(a.Y, b.Y), top = std::min(a.Y + a.Height, b.Y + b.Height);
    // Boxes that lie apart give a negative width or height, which IsEmpty takes as empty: 0..10
    // and 20..30 give a width of -10.
    return {left, bottom, right - left, top - bottom};
}

TexelBox Union(const TexelBox& a, const TexelBox& b)
{
    // An empty box is passed over, because its corner, often (0, 0), would stretch the result. The
    // union is one box around both, so it may hold texels that neither has.
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    const int left = std::min(a.X, b.X), right = std::max(a.X + a.Width, b.X + b.Width);
    const int bottom = std::min(a.Y, b.Y), top = std::max(a.Y + a.Height, b.Y + b.Height);
    return {left, bottom, right - left, top - bottom};
}

bool SameBox(const TexelBox& a, const TexelBox& b)
{
    // Empty boxes are equal wherever they lie, so a layer drawn neither before nor now does not
    // count as moved.
    return (IsEmpty(a) && IsEmpty(b)) || (a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height);
}

TexelBox WholeMap(const TargetSize& size)
{
    return {0, 0, size.Width, size.Height};
}

// Half extents of what a copy of a layer paints, in the layer's own frame: the picture quad
// (which the skew widens), the frame marks about its corners, and a text's glyphs.
struct Reach {
    float X, Y;
};

Reach LayerReach(const VinylLayer& layer)
{
    constexpr float kFrameMarkReach = 10.0f;
    // With scale 0.5, stretch 1 and skew 0.25 the reach is (128 + 32) x 0.5 + 10 = 90 in x and 64
    // + 10 = 74 in y. The frame marks extend 7 units past the corners, within the 10 added.
    Reach reach = {(128.0f + 128.0f * std::fabs(layer.Skew)) * std::fabs(layer.Scale * layer.StretchX) + kFrameMarkReach,
                   128.0f * std::fabs(layer.Scale * layer.StretchY) + kFrameMarkReach};
    if (IsTextKind(LayerKind(layer))) {
        char text[sizeof layer.Text + 1] = {};
        // The field may be filled to its last byte without a terminator; the buffer is one byte
        // longer and zeroed, so the copy is terminated.
        std::memcpy(text, layer.Text, sizeof layer.Text);
        float halfWidth = 0.0f, halfHeight = 0.0f;
        MeasureCentredGlyphReach(LayerKind(layer) == 10 ? 1 : 3, 8.0f * layer.Scale, text, &halfWidth, &halfHeight);
        reach.X = std::max(reach.X, halfWidth);
        reach.Y = std::max(reach.Y, halfHeight);
    }
    return reach;
}

// The texels of a body map one copy of a layer can touch (copy 0 the layer, any other its
// reflected copy), two to spare on each side; the whole map when that is not finite.
TexelBox CopyBox(const TargetSize& size, const VinylLayer& layer, int copyMode)
{
    // Centre, sign and the 270 degrees must match the transform in DrawLayerCopy. If one changed
    // alone, copies would be skipped or cut off at the edge of a wrong box.
    const float sign = copyMode == 0 ? 1.0f : -1.0f;
    const Reach reach = LayerReach(layer);
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    const double turn = (270.0 + sign * static_cast<double>(layer.Rotation)) * kRadiansPerDegree;
    const float c = static_cast<float>(std::cos(turn)), s = static_cast<float>(std::sin(turn));
    // Half extents of the turned box. An unrotated layer is turned by 270 degrees, where the
    // cosine is 0 and the sine -1, so a reach of 90 by 74 becomes 74 by 90 on the map.
    const float reachX = std::fabs(c * reach.X) + std::fabs(s * reach.Y);
    const float reachY = std::fabs(s * reach.X) + std::fabs(c * reach.Y);
    const float centreX = 1024.0f + layer.PositionX, centreY = 512.0f + sign * layer.PositionY;
    const float toTexelX = static_cast<float>(size.Width) / kBodySpaceWidth;
    const float toTexelY = static_cast<float>(size.Height) / kBodySpaceHeight;
    const float x0 = (centreX - reachX) * toTexelX - 2.0f, x1 = (centreX + reachX) * toTexelX + 2.0f;
    const float y0 = (centreY - reachY) * toTexelY - 2.0f, y1 = (centreY + reachY) * toTexelY + 2.0f;
    // Infinities and NaN have no int value to be cast to. The whole map takes longer to compose
    // but leaves no touched texel out.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return WholeMap(size);
    const float width = static_cast<float>(size.Width), height = static_cast<float>(size.Height);
    // Clamping before the cast keeps huge positions within int range. A copy wholly off the map
    // has both edges clamped to the same side and ends up empty, so it is not drawn.
    const int left = static_cast<int>(std::clamp(std::floor(x0), 0.0f, width));
    const int right = static_cast<int>(std::clamp(std::ceil(x1), 0.0f, width));
    const int bottom = static_cast<int>(std::clamp(std::floor(y0), 0.0f, height));
    const int top = static_cast<int>(std::clamp(std::ceil(y1), 0.0f, height));
    return {left, bottom, right - left, top - bottom};
}

struct LayerLook {
    float Colour[4];
    bool OnlyAlpha;
};

LayerLook LookOf(const VinylLayer& layer)
{
    LayerLook look = {{1.0f, 1.0f, 1.0f, 1.0f}, false};
    if (!IsColourKind(LayerKind(layer)))
        return look;
    // The conversion works in the global PickedColor, which holds this layer's colour afterwards.
    PickedColor[0] = PickedColor[1] = PickedColor[2] = 1.0f;
    ConvertColorWheelToRgb(layer.Hue, layer.Brightness, layer.Saturation, &PickedColor[0], &PickedColor[1],
                           &PickedColor[2]);
    for (int c = 0; c < 3; ++c)
        look.Colour[c] = PickedColor[c];
    look.OnlyAlpha = true;
    return look;
}

// In the reflection pass the material a layer gives the paint is the blend's constant alpha.
void ApplyLook(LayerPass pass, const LayerLook& look, const VinylLayer& layer, const GlslProgram& program)
{
    if (pass == LayerPass::Reflection) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBlendColor(0.0f, 0.0f, 0.0f, layer.Material);
        return;
    }
    glColor4fv(look.Colour);
    // The diffuse pass alone sets this for the single layer; the transparency pass keeps the 0
    // from BeginLayerPass.
    if (pass == LayerPass::Diffuse)
        glUniform1fARB(program.Uniforms[UniformIsOnlyAlpha], look.OnlyAlpha ? 1.0f : 0.0f);
}

// Called between a layer's shape and its frame marks: with the constant alpha at 0 the marks pull
// the reflection towards 0 and not towards the layer's material.
void ClearReflection(LayerPass pass)
{
    if (pass == LayerPass::Reflection)
        glBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void PrintLayerText(const VinylLayer& layer, const LayerLook& look)
{
    TextColorOverride = 1;
    for (int c = 0; c < 4; ++c)
        TextOverrideColor[c] = look.Colour[c];
    TextOverrideColor[3] = 1.0f;
    // Font and size must be the ones LayerReach measures with, or the layer's box would not fit
    // its glyphs. The precision in the format ends the print after 15 characters, terminator or
    // not.
    PrintText(0.0f, 0.0f, 1, 1.0f, LayerKind(layer) == 10 ? 1 : 3, 8.0f * layer.Scale, false, 1, "%.15s",
              layer.Text);
    TextColorOverride = 0;
}

// The quad is a window onto a pattern fixed to the map. Coordinates of ±1 scaled by 0.2 lie over
// ±128 units scaled alike, so a unit is 0.2 / 128 = 0.0015625 of the texture at whatever size;
// kPatternAnchor shifts the texture at practically that rate with the position, and the texture
// turns with the quad. Moving, turning or stretching the layer therefore uncovers other parts of
// the pattern without dragging it along.
void PatternQuad(const VinylLayer& layer, float mirror)
{
    const float s = layer.Scale;
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(kPatternAnchor * layer.PositionX, mirror * kPatternAnchor * layer.PositionY, 0.0f);
    glRotatef(270.0f + mirror * layer.Rotation, 0.0f, 0.0f, 1.0f);
    glScalef(0.2f * s * layer.StretchX, 0.2f * s * layer.StretchY, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    const float x = 128.0f * s * layer.StretchX;
    const float y = 128.0f * s * layer.StretchY;
    const float corners[4][4] = {{-1, -1, -x, -y}, {1, -1, x, -y}, {1, 1, x, y}, {-1, 1, -x, y}};
    QuadFrom(corners);
    // Back to the identity, because the other quads give plain coordinates and would otherwise be
    // drawn with this layer's pattern transform.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void PictureLayerQuad(const VinylLayer& layer, bool mirrored)
{
    const float k = layer.Skew;
    const float x = layer.Scale * layer.StretchX;
    const float y = 128.0f * layer.Scale * layer.StretchY;
    if (!mirrored) {
        // The skew moves the lower edge by -128k and the upper by +128k. At scale and stretch 1
        // and k = 0.25 the lower edge runs from -160 to 96 and the upper from -96 to 160.
        const float corners[4][4] = {{0, 0, (-128 - 128 * k) * x, -y}, {1, 0, (128 - 128 * k) * x, -y},
                                     {1, 1, (128 + 128 * k) * x, y},   {0, 1, (128 * k - 128) * x, y}};
        QuadFrom(corners);
        return;
    }
    // Flipping x here, together with the turn by 270 minus the rotation in DrawLayerCopy, equals
    // flipping the map's y about its middle line. That is why the texture runs backwards and the
    // lean is opposite: the lower edge of the example now runs from -96 to 160.
    const float corners[4][4] = {{1, 0, (128 * k - 128) * x, -y}, {0, 0, (128 * k + 128) * x, -y},
                                 {0, 1, (128 - 128 * k) * x, y},  {1, 1, (-128 - 128 * k) * x, y}};
    QuadFrom(corners);
}

// The copy's picture: 1 the mirror image, 2 the layer as it reads, more only for text.
void DrawLayerShape(const VinylLayer& layer, const LayerLook& look, int copyMode)
{
    const int kind = LayerKind(layer);
    // The copy mode does not reach the text print, so a reflected text is moved and turned but its
    // letters are not mirrored.
    if (IsTextKind(kind))
        PrintLayerText(layer, look);
    else if (kind == 9)
        PatternQuad(layer, copyMode == 0 ? 1.0f : -1.0f);
    else if (copyMode <= 2)
        PictureLayerQuad(layer, copyMode == 1);
}

void FrameMark(float x, float y, float turn)
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glRotatef(turn, 0.0f, 0.0f, 1.0f);
    // Takes the left half of the corner picture, 14 units square; the quarter turns passed in fit
    // it to the four corners.
    const float corners[4][4] = {{0, 0, -7, -7}, {0.5f, 0, 7, -7}, {0.5f, 1, 7, 7}, {0, 1, -7, 7}};
    QuadFrom(corners);
    glPopMatrix();
}

// A layer's program gives its colour times how much of the texel it covers, and that cover as
// the alpha; the blend keeps the rest of the map so far, so every copy covers the copies below
// it as it is drawn and no draw waits for the one before. The reflection pass writes only the
// alpha, mixed toward the layer's material (the constant alpha) by the cover.
void BeginLayerPass(LayerPass pass, const GlslProgram& program, int slot)
{
    glUseProgramObjectARB(program.Program);
    glUniform1iARB(program.Uniforms[UniformDecal0], 0);
    glUniform1iARB(program.Uniforms[UniformDecal2], 2);
    glUniform1iARB(program.Uniforms[UniformDecal3], 3);
    glUniform1fARB(program.Uniforms[UniformIsGlassOverlay], 1.0f);
    glUniform1fARB(program.Uniforms[UniformIsOnlyAlpha], 0.0f);
    if (pass == LayerPass::Reflection) {
        BindUnit(3, CarDiffuseB[slot].GlName);
        BindUnit(2, CarDiffuseA[slot].GlName);
    } else {
        BindUnit(2, pass == LayerPass::Diffuse ? CarDiffuseB[slot].GlName : CarDiffuseA[slot].GlName);
    }
    // BindUnit left a higher unit active, while the layer pictures and their coordinates belong to
    // unit 0.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // A reflection of 0.2 so far, a material of 0.8 and a cover of 0.5 give 0.5 x 0.8 + 0.5 x 0.2
    // = 0.5. The colour factors zero and one keep the colour already in the map.
    if (pass == LayerPass::Reflection)
        glBlendFuncSeparate(GL_ZERO, GL_ONE, GL_CONSTANT_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
    // A negative stretch reverses the winding of a quad, and culling could then drop the layer.
    glDisable(GL_CULL_FACE);
}

// Leaves blending off and culling on whatever they were before, so the composers set blending
// again for their next picture.
void EndLayerPass()
{
    UnitsOff(3);
    glUseProgramObjectARB(0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// One copy of a layer (the layer itself or its reflected copy) with its frame marks.
void DrawLayerCopy(LayerPass pass, const GlslProgram& program, const MapInProgress& map, int index,
                   const CarRecord& record, int copyMode)
{
    const VinylLayer& layer = record.VinylLayers[index];
    const GLuint picture = VinylTextures[map.Slot][index].GlName;
    const LayerLook look = LookOf(layer);
    const float sign = copyMode == 0 ? 1.0f : -1.0f;
    glPushMatrix();
    glTranslatef(1024.0f + layer.PositionX, 512.0f + sign * layer.PositionY, 0.0f);
    glRotatef(270.0f + sign * layer.Rotation, 0.0f, 0.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, picture);
    ApplyLook(pass, look, layer, program);
    DrawLayerShape(layer, look, copyMode);
    ClearReflection(pass);
    DrawVinylLayerFrame(index, map.Slot, record);
    // The frame marks may have bound their own picture on unit 0; this puts the layer's back.
    glBindTexture(GL_TEXTURE_2D, picture);
    glPopMatrix();
}

// The reflected copy a layer gets: 0 none; 1 mirrored and 2 as it reads for every kind; any
// other mode below 128 for texts only (the byte counts as signed, so 128 and up are none).
int ReflectedCopyMode(const VinylLayer& layer)
{
    const int reflect = static_cast<int8_t>(layer.ReflectMode);
    return reflect > 0 && (reflect <= 2 || IsTextKind(LayerKind(layer))) ? reflect : 0;
}

// The first layer with code 0 ends the list, even when later ones hold a code. DrawLayers stops at
// the same place.
int UsedLayerCount(const CarRecord& record)
{
    int count = 0;
    while (count < kVinylLayerCount && record.VinylLayers[count].VinylCode != 0)
        ++count;
    return count;
}

// A picture that did not load would read as opaque black: such a layer is left out.
bool IsDrawnLayer(int slot, const CarRecord& record, int index)
{
    return index < UsedLayerCount(record) &&
           (IsTextKind(LayerKind(record.VinylLayers[index])) || VinylTextures[slot][index].GlName != 0);
}

void FindLayerAreas(int slot, const CarRecord& record, const TargetSize& size, LayerAreas* areas)
{
    for (int index = 0; index < kVinylLayerCount; ++index) {
        TexelBox* copies = areas->Copies[index];
        // The boxes stay empty for a layer that is not drawn and for a reflected copy that does
        // not exist, and both DrawLayers and ChangedLayersArea rely on that.
        copies[0] = copies[1] = TexelBox{0, 0, 0, 0};
        if (!IsDrawnLayer(slot, record, index))
            continue;
        const VinylLayer& layer = record.VinylLayers[index];
        copies[0] = CopyBox(size, layer, 0);
        if (const int mode = ReflectedCopyMode(layer); mode != 0)
            copies[1] = CopyBox(size, layer, mode);
    }
}

// Each copy that reaches into the area being composed; the others cannot change a texel of it.
void DrawLayers(LayerPass pass, const GlslProgram& program, const MapInProgress& map, const CarRecord& record)
{
    for (int index = 0; index < kVinylLayerCount; ++index) {
        const VinylLayer& layer = record.VinylLayers[index];
        if (layer.VinylCode == 0)
            break;
        if (!IsDrawnLayer(map.Slot, record, index))
            continue;
        glUniform1fARB(program.Uniforms[UniformIsGlassOverlay], layer.GlassOverlay == 1.0f ? 1.0f : 0.0f);
        // Without a reflected copy the second mode is 0, which would draw the layer itself twice.
        // The empty box from FindLayerAreas keeps that copy out.
        const int modes[2] = {0, ReflectedCopyMode(layer)};
        for (int copy = 0; copy < 2; ++copy)
            if (!IsEmpty(Intersection(map.Layers->Copies[index][copy], map.Area)))
                DrawLayerCopy(pass, program, map, index, record, modes[copy]);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void BeginMap(const MapInProgress& map, float spaceWidth, float spaceHeight)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, SceneFbos[map.Kind < 2 ? 0 : 1]);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              CarPaintMaps[map.Kind][map.Slot], 0);
    // The scissor confines the clear as well as the quads, so texels outside the area keep their
    // earlier composition. It has to be set before glClear for that reason.
    if (SameBox(map.Area, WholeMap(map.Size))) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glEnable(GL_SCISSOR_TEST);
        glScissor(map.Area.X, map.Area.Y, map.Area.Width, map.Area.Height);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, map.Size.Width, map.Size.Height);
    glMatrixMode(GL_PROJECTION);
    // Popped by EndMap, so the two calls must come in pairs. The modelview is not saved and is the
    // identity afterwards.
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, spaceWidth, 0.0, spaceHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The mask comes after the clear, which has to reset alpha too. In the body transparency map
    // the quads write alpha along with colour; in the others alpha holds the reflection strength,
    // and the composer writes it in a later step of its own.
    const GLboolean alpha = map.Kind == 1 ? GL_TRUE : GL_FALSE;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alpha);
}

void EndMap(const MapInProgress& map)
{
    // Full writing must be back before the next BeginMap, whose clear obeys the colour mask.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, CarPaintMaps[map.Kind][map.Slot]);
    if (map.Kind >= 2 && AnisotropicFiltering == 1 && MaxAnisotropy > 0)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        static_cast<float>(static_cast<int>(static_cast<float>(MaxAnisotropy) - 0.1f)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // The quads went into level 0 alone. The smaller levels are renewed for the same area, or the
    // car would show its old paint from a distance.
    BuildPaintMapMipmaps(map.Size.Width, map.Size.Height, map.Area);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TargetSize MapSize(int kind, int slot)
{
    return CarPaintMapSize(kind, slot, ReflectionMapSize, OtherCarQuality);
}

MapInProgress WholeMapOf(int kind, int slot)
{
    const TargetSize size = MapSize(kind, slot);
    return {kind, slot, size, WholeMap(size), nullptr};
}

void ComposeBodyColour(const MapInProgress& map, const CarRecord& record)
{
    const int slot = map.Slot;
    const float w = kBodySpaceWidth;
    const float h = kBodySpaceHeight;
    BeginMap(map, w, h);
    // The colour is built from the bottom up: zone colour, picture B, the vinyl layers, then
    // picture A. Being last, picture A lies over the vinyls, so details in it cannot be painted
    // over by a layer.
    FlatQuad(record.ZoneColor[0], 0.0f, 0.0f, w, h);
    PictureQuad(CarDiffuseB[slot], w, h);
    glDisable(GL_BLEND);
    BeginLayerPass(LayerPass::Diffuse, ShaderPrograms[ProgramMixVinylsDiffuse], slot);
    DrawLayers(LayerPass::Diffuse, ShaderPrograms[ProgramMixVinylsDiffuse], map, record);
    EndLayerPass();
    glEnable(GL_BLEND);
    PictureQuad(CarDiffuseA[slot], w, h);
    glDisable(GL_BLEND);
    // From here on just alpha is written, the strength of the reflection. With blending off,
    // picture A replaces what the clear left there by its own alpha times the zone's material.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, record.ZoneMaterial[0]);
    PictureQuad(CarReflectionA[slot], w, h);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Picture B replaces the strength where its alpha is above 0. Without the test, and with
    // blending off, its empty texels would write 0 over picture A.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    PictureQuad(CarReflectionB[slot], w, h);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    BeginLayerPass(LayerPass::Reflection, ShaderPrograms[ProgramMixVinylsReflection], slot);
    DrawLayers(LayerPass::Reflection, ShaderPrograms[ProgramMixVinylsReflection], map, record);
    EndLayerPass();
    EndMap(map);
}

void ComposeBodyTransparency(const MapInProgress& map, const CarRecord& record)
{
    const int slot = map.Slot;
    const float w = kBodySpaceWidth;
    const float h = kBodySpaceHeight;
    BeginMap(map, w, h);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    FlatQuad(white, 0.0f, 0.0f, w, h);
    // The picture goes on at 0.6 of its alpha, so even an opaque black texel leaves 0.4 of the
    // white below it.
    glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
    PictureQuad(CarTransparency[slot], w, h);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    BeginLayerPass(LayerPass::Transparency, ShaderPrograms[ProgramMixVinylsTransparency], slot);
    DrawLayers(LayerPass::Transparency, ShaderPrograms[ProgramMixVinylsTransparency], map, record);
    EndLayerPass();
    EndMap(map);
}

struct WheelPictures {
    const Texture& Diffuse;
    const Texture& ReflectionA;
    const Texture& ReflectionB;
};

// The brakes' corner of the wheel map runs from x 0 to 310 and from y 402 to the top at 512. The
// texture coordinates 0.3027 and 0.7844 below are about these edges over 1024 and 512, so they
// have to change together.
constexpr float kBrakeX1 = 310.0f;
constexpr float kBrakeY0 = 402.0f;

void ComposeWheels(int kind, int slot, const CarRecord& record)
{
    const int zone = kind == 2 ? 1 : 2;
    const WheelPictures pictures = kind == 2
        ? WheelPictures{Wheel0Diffuse[slot], Wheel0ReflectionA[slot], Wheel0ReflectionB[slot]}
        : WheelPictures{Wheel1Diffuse[slot], Wheel1ReflectionA[slot], Wheel1ReflectionB[slot]};
    const MapInProgress map = WholeMapOf(kind, slot);
    const float w = kWheelSpaceWidth;
    const float h = kWheelSpaceHeight;
    BeginMap(map, w, h);
    FlatQuad(record.ZoneColor[zone], 0.0f, 0.0f, w, h);
    // The brake colour covers the rim colour in its corner before the picture is blended over
    // both, so the picture's own details stay visible on either.
    FlatQuad(record.ZoneColor[3], 0.0f, kBrakeY0, kBrakeX1, h);
    PictureQuad(pictures.Diffuse, w, h);
    // The sidewall texture is split into eight columns by tyre level: level 3 gives s from 0.375
    // to 0.5. The strip fills the right half of the map up to y 128.
    const float row = 0.125f * static_cast<float>(GetMaskedInt(&record.PartLevels[Tires]));
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kTyreSidewallTexture].GlName);
    const float sidewall[4][4] = {{row, 0, 512, 0}, {row + 0.125f, 0, 1024, 0}, {row + 0.125f, 1, 1024, 128},
                                  {row, 1, 512, 128}};
    QuadFrom(sidewall);
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, record.ZoneMaterial[zone]);
    PictureQuad(pictures.ReflectionA, w, h);
    // The corner gets its reflection a second time with the brakes' material. Blending is off, so
    // this replaces the rim's value and does not mix with it.
    glColor4f(1.0f, 1.0f, 1.0f, record.ZoneMaterial[3]);
    const float brake[4][4] = {{0, 0.7844f, 0, kBrakeY0}, {0.3027f, 0.7844f, kBrakeX1, kBrakeY0},
                               {0.3027f, 1, kBrakeX1, h}, {0, 1, 0, h}};
    QuadFrom(brake);
    // Blending is on again so that texels of this picture with alpha 0 leave the strength written
    // above as it is.
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    PictureQuad(pictures.ReflectionB, w, h);
    glDisable(GL_BLEND);
    EndMap(map);
}

// A GL name comes back for a new texture once the old one is deleted, and the maps are made
// again under their old names when the renderer starts over: the composer tells texture
// objects apart by a serial it writes into each one's debug label. Without labels every
// texture counts as new, so every composition is a whole one.
uint32_t NextTextureSerial = 0;

uint32_t TextureSerial(GLuint name)
{
    if (name == 0 || !glIsTexture(name))
        return 0;
    constexpr char kLabelFormat[] = "paint input %u";
    char label[32] = {};
    unsigned serial = 0;
    if (glObjectLabel && glGetObjectLabel) {
        GLsizei length = 0;
        glGetObjectLabel(GL_TEXTURE, name, sizeof label, &length, label);
        if (length > 0 && std::sscanf(label, kLabelFormat, &serial) == 1 && serial != 0)
            return serial;
    }
    // Counting up before use makes the first serial 1, so 0 stays free to mean no texture.
    serial = ++NextTextureSerial;
    if (glObjectLabel) {
        std::snprintf(label, sizeof label, kLabelFormat, serial);
        glObjectLabel(GL_TEXTURE, name, -1, label);
    }
    return serial;
}

// Everything a slot's body maps are composed from but the layers, and what its wheel maps are
// composed from. Plain fields of four bytes, compared as bytes.
struct BodyInputs {
    float Colour[3];
    float Material;
    uint32_t Maps[2];
    uint32_t Pictures[8];   // diff_b, diff_a, refl_a, refl_b, trans, frame corner, two fonts
    int32_t Width, Height;
};

struct WheelInputs {
    float Colours[3][3];    // front rims, rear rims, brakes
    float Materials[3];
    int32_t TyreRow;
    uint32_t Maps[2];
    uint32_t Pictures[7];   // the three of each wheel row, the tyre sidewalls
};

// What a slot's maps were last composed from.
struct ComposedPaint {
    // False in the zeroed table until a slot's first composition, which is therefore a whole one.
    bool Valid;
    BodyInputs Body;
    WheelInputs Wheels;
    VinylLayer Layers[kVinylLayerCount];
    uint32_t LayerPictures[kVinylLayerCount];
    int32_t FramedLayer;    // -1: none
    LayerAreas Areas;
};

ComposedPaint LastComposed[kPaintSlots] = {};

BodyInputs BodyInputsOf(int slot, const CarRecord& record)
{
    BodyInputs inputs = {};
    for (int c = 0; c < 3; ++c)
        inputs.Colour[c] = record.ZoneColor[0][c];
    inputs.Material = record.ZoneMaterial[0];
    // The maps being painted count as inputs too: one that was made again has lost its paint
    // although colours and pictures are the same.
    for (int kind = 0; kind < 2; ++kind)
        inputs.Maps[kind] = TextureSerial(CarPaintMaps[kind][slot]);
    // The frame corner and the font atlases belong here because frame marks and texts are drawn
    // into the map itself. After a reload of one of them the whole body is composed again.
    const GLuint pictures[8] = {CarDiffuseB[slot].GlName, CarDiffuseA[slot].GlName, CarReflectionA[slot].GlName,
                                CarReflectionB[slot].GlName, CarTransparency[slot].GlName,
                                BaseTextures[kFrameCornerTexture].GlName, BaseTextures[kFont1AtlasTexture].GlName,
                                BaseTextures[kFont3AtlasTexture].GlName};
    for (int i = 0; i < 8; ++i)
        inputs.Pictures[i] = TextureSerial(pictures[i]);
    const TargetSize size = MapSize(0, slot);
    inputs.Width = size.Width;
    inputs.Height = size.Height;
    return inputs;
}

WheelInputs WheelInputsOf(int slot, const CarRecord& record)
{
    WheelInputs inputs = {};
    for (int zone = 1; zone < kPaintZoneCount; ++zone) {
        for (int c = 0; c < 3; ++c)
            inputs.Colours[zone - 1][c] = record.ZoneColor[zone][c];
        inputs.Materials[zone - 1] = record.ZoneMaterial[zone];
    }
    inputs.TyreRow = GetMaskedInt(&record.PartLevels[Tires]);
    for (int kind = 2; kind < 4; ++kind)
        inputs.Maps[kind - 2] = TextureSerial(CarPaintMaps[kind][slot]);
    const GLuint pictures[7] = {Wheel0Diffuse[slot].GlName, Wheel0ReflectionA[slot].GlName,
                                Wheel0ReflectionB[slot].GlName, Wheel1Diffuse[slot].GlName,
                                Wheel1ReflectionA[slot].GlName, Wheel1ReflectionB[slot].GlName,
                                BaseTextures[kTyreSidewallTexture].GlName};
    for (int i = 0; i < 7; ++i)
        inputs.Pictures[i] = TextureSerial(pictures[i]);
    return inputs;
}

int FramedLayerOf(const CarRecord& record)
{
    // The frame is part of the paint, so selecting another layer or leaving the vinyl screens
    // changes this value and has the layer's area composed again without its marks.
    return IsFramedLayer(SelectedVinylLayer, record) ? SelectedVinylLayer : -1;
}

void RememberComposition(int slot, const CarRecord& record, ComposedPaint* now)
{
    now->Valid = true;
    now->Body = BodyInputsOf(slot, record);
    now->Wheels = WheelInputsOf(slot, record);
    std::memcpy(now->Layers, record.VinylLayers, sizeof now->Layers);
    const int used = UsedLayerCount(record);
    // Layers past the used ones get 0, so a texture left in an unused place does not look like a
    // change.
    for (int index = 0; index < kVinylLayerCount; ++index)
        now->LayerPictures[index] = index < used ? TextureSerial(VinylTextures[slot][index].GlName) : 0;
    now->FramedLayer = FramedLayerOf(record);
    FindLayerAreas(slot, record, MapSize(0, slot), &now->Areas);
}

// The texels of the body maps that can differ between two compositions whose other inputs are
// the same: where any layer that changed (its record, its picture, its frame, where it is drawn)
// was drawn before and is drawn now. The layers that did not change paint the same texels
// elsewhere, and every texel is mixed from the layers over it alone.
TexelBox ChangedLayersArea(const ComposedPaint& before, const ComposedPaint& now)
{
    TexelBox area = {0, 0, 0, 0};
    for (int index = 0; index < kVinylLayerCount; ++index) {
        const TexelBox* was = before.Areas.Copies[index];
        const TexelBox* is = now.Areas.Copies[index];
        const bool changed = !SameBox(was[0], is[0]) || !SameBox(was[1], is[1]) ||
                             std::memcmp(&before.Layers[index], &now.Layers[index], sizeof(VinylLayer)) != 0 ||
                             before.LayerPictures[index] != now.LayerPictures[index] ||
                             (before.FramedLayer == index) != (now.FramedLayer == index);
        if (changed)   // a layer drawn neither time has empty areas
            area = Union(area, Union(Union(was[0], was[1]), Union(is[0], is[1])));
    }
    return area;
}

// Composes again only the maps whose inputs changed, and of the body maps only the texels a
// changed layer reaches; true when any map was drawn.
bool ComposeWhatChanged(int slot, const CarRecord& record)
{
    ComposedPaint& last = LastComposed[slot];
    // Not initialised here, so RememberComposition has to set each field; a field it left out
    // would be compared and stored with a random value.
    ComposedPaint now;
    RememberComposition(slot, record, &now);
    // The size of map kind 0 serves both body maps, as do the layer areas, so the two maps have to
    // be equally large.
    const TargetSize bodySize = MapSize(0, slot);
    const bool wheels = !last.Valid || std::memcmp(&last.Wheels, &now.Wheels, sizeof now.Wheels) != 0;
    // Compared as bytes, so 0.0 and -0.0 differ; such a difference costs one needless composition
    // and does no harm. A change in the body's inputs reaches every texel, which is why it takes
    // the whole map.
    const TexelBox area = !last.Valid || std::memcmp(&last.Body, &now.Body, sizeof now.Body) != 0
        ? WholeMap(bodySize)
        : ChangedLayersArea(last, now);
    if (!IsEmpty(area)) {
        ComposeBodyColour({0, slot, bodySize, area, &now.Areas}, record);
        ComposeBodyTransparency({1, slot, bodySize, area, &now.Areas}, record);
    }
    if (wheels) {
        ComposeWheels(2, slot, record);
        ComposeWheels(3, slot, record);
    }
    // Stored after the comparison and the drawing: stored earlier, the old and new state would be
    // equal and nothing would be composed.
    last = now;
    return wheels || !IsEmpty(area);
}

}  // namespace

bool IsFramedLayer(int layer, const CarRecord& record)
{
    const int target = TargetScreen.load(std::memory_order_acquire);
    // The range is checked before the layer is read, so a selection of -1 is simply no framed
    // layer. Kind 0 rejects unused layers.
    return layer >= 0 && layer < kVinylLayerCount && layer == SelectedVinylLayer &&
           LayerKind(record.VinylLayers[layer]) != 0 && (target == ScreenVinylLayers || target == ScreenVinylEdit);
}

void DrawVinylLayerFrame(int layer, int slot, const CarRecord& record)
{
    (void)slot;
    if (!IsFramedLayer(layer, record))
        return;
    const VinylLayer& v = record.VinylLayers[layer];
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kFrameCornerTexture].GlName);
    // The marks stand at the corners of the box around the skewed picture, in the layer's own
    // coordinates, so the caller's matrix must already be moved and turned to the copy, as
    // DrawLayerCopy does.
    const float x = (128.0f + 128.0f * std::fabs(v.Skew)) * v.Scale * std::fabs(v.StretchX);
    const float y = 128.0f * v.Scale * std::fabs(v.StretchY);
    FrameMark(-x, -y, 180.0f);
    FrameMark(x, -y, -90.0f);
    FrameMark(x, y, 0.0f);
    FrameMark(-x, y, 90.0f);
}

void ComposeCarPaint(int slot, const CarRecord& record)
{
    if (slot < 0 || slot >= kPaintSlots)
        return;
    // A slot without maps skips the drawing, yet its copied values are updated and PaintDirty is
    // cleared below.
    if (CarPaintMaps[0][slot]) {
        if (ComposeWhatChanged(slot, record))
            ++PaintCompositions;
        // Set whether or not a map was drawn, so the caller finds the same colour and blending
        // either way.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    for (int zone = 0; zone < kPaintZoneCount; ++zone) {
        ComposedZoneMaterial[slot][zone] = record.ZoneMaterial[zone];
        for (int c = 0; c < 3; ++c)
            ComposedZoneColor[slot][zone][c] = record.ZoneColor[zone][c];
    }
    LoadedPartValues[slot][Tires] = GetMaskedInt(&record.PartLevels[Tires]);
    TraceLine("paint %d %d", slot, UsedLayerCount(record));
    // One flag serves all slots, and composing a single slot clears it. It is stored last with
    // release order, so a thread that reads this 0 with acquire also sees the values written
    // above.
    PaintDirty.store(0, std::memory_order_release);
}
