#include "render/car_paint.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/trace.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "render/render_targets.h"
#include "render/shader_programs.h"
#include "render/text_printing.h"
#include "screens/screen_driver.h"
#include "ui/colour_wheel.h"

std::atomic<uint8_t> PaintDirty{0};
float ComposedZoneColor[kPaintSlots][kPaintZoneCount][3] = {};
float ComposedZoneMaterial[kPaintSlots][kPaintZoneCount] = {};

namespace {

constexpr float kBodySpaceWidth = 2048.0f;
constexpr float kBodySpaceHeight = 1024.0f;
constexpr float kWheelSpaceWidth = 1024.0f;
constexpr float kWheelSpaceHeight = 512.0f;
constexpr int kFrameCornerTexture = 44;
constexpr int kTyreSidewallTexture = 63;
constexpr float kPatternAnchor = 0.0015624f;

enum class LayerPass { Diffuse, Reflection, Transparency };

struct MapInProgress {
    int Kind;
    int Slot;
    TargetSize Size;
};

int LayerKind(const VinylLayer& layer)
{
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

// The texels of the map a layer copy can touch, in the layer's transform: local half extents
// spanned about the layer's centre; the whole map for texts or a box that is not finite.
struct TexelBox {
    int X, Y, Width, Height;
};

TexelBox WholeMap(const MapInProgress& map)
{
    return {0, 0, map.Size.Width, map.Size.Height};
}

TexelBox BoxUnder(const MapInProgress& map, float halfX, float halfY, float spaceWidth, float spaceHeight)
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const float reachX = std::fabs(m[0] * halfX) + std::fabs(m[4] * halfY);
    const float reachY = std::fabs(m[1] * halfX) + std::fabs(m[5] * halfY);
    const float toTexelX = static_cast<float>(map.Size.Width) / spaceWidth;
    const float toTexelY = static_cast<float>(map.Size.Height) / spaceHeight;
    const float x0 = (m[12] - reachX) * toTexelX - 2.0f, x1 = (m[12] + reachX) * toTexelX + 2.0f;
    const float y0 = (m[13] - reachY) * toTexelY - 2.0f, y1 = (m[13] + reachY) * toTexelY + 2.0f;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return WholeMap(map);
    const int left = static_cast<int>(std::clamp(x0, 0.0f, static_cast<float>(map.Size.Width)));
    const int right = static_cast<int>(std::clamp(std::ceil(x1), 0.0f, static_cast<float>(map.Size.Width)));
    const int bottom = static_cast<int>(std::clamp(y0, 0.0f, static_cast<float>(map.Size.Height)));
    const int top = static_cast<int>(std::clamp(std::ceil(y1), 0.0f, static_cast<float>(map.Size.Height)));
    return {left, bottom, right - left, top - bottom};
}

// A picture's or pattern's quad with its frame marks; a text's extent is not known here.
TexelBox LayerBox(const MapInProgress& map, const VinylLayer& layer, int kind)
{
    if (IsTextKind(kind))
        return WholeMap(map);
    constexpr float kFrameMarkReach = 10.0f;
    const float halfX = (128.0f + 128.0f * std::fabs(layer.Skew)) * std::fabs(layer.Scale * layer.StretchX);
    const float halfY = 128.0f * std::fabs(layer.Scale * layer.StretchY);
    const bool wheel = map.Kind >= 2;
    return BoxUnder(map, halfX + kFrameMarkReach, halfY + kFrameMarkReach, wheel ? kWheelSpaceWidth : kBodySpaceWidth,
                    wheel ? kWheelSpaceHeight : kBodySpaceHeight);
}

// A layer pass never samples the map it writes: the map so far under the layer goes to the
// scratch on unit 1 before each draw, so every copy mixes over all copies below it.
void CopyMapBeneath(const MapInProgress& map, const TexelBox& box)
{
    glFlush();
    if (box.Width <= 0 || box.Height <= 0)
        return;
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, PaintScratchTexture(map.Size.Width, map.Size.Height));
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, box.X, box.Y, box.X, box.Y, box.Width, box.Height);
    glActiveTextureARB(GL_TEXTURE0_ARB);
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
    PickedColor[0] = PickedColor[1] = PickedColor[2] = 1.0f;
    ConvertColorWheelToRgb(layer.Hue, layer.Brightness, layer.Saturation, &PickedColor[0], &PickedColor[1],
                           &PickedColor[2]);
    for (int c = 0; c < 3; ++c)
        look.Colour[c] = PickedColor[c];
    look.OnlyAlpha = true;
    return look;
}

void ApplyLook(LayerPass pass, const LayerLook& look, const VinylLayer& layer, const GlslProgram& program)
{
    if (pass == LayerPass::Reflection) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glUniform1fARB(program.Uniforms[UniformReflection0], layer.Material);
        return;
    }
    glColor4fv(look.Colour);
    if (pass == LayerPass::Diffuse)
        glUniform1fARB(program.Uniforms[UniformIsOnlyAlpha], look.OnlyAlpha ? 1.0f : 0.0f);
}

void ClearReflection(LayerPass pass, const GlslProgram& program)
{
    if (pass == LayerPass::Reflection)
        glUniform1fARB(program.Uniforms[UniformReflection0], 0.0f);
}

void PrintLayerText(const VinylLayer& layer, const LayerLook& look)
{
    TextColorOverride = 1;
    for (int c = 0; c < 4; ++c)
        TextOverrideColor[c] = look.Colour[c];
    TextOverrideColor[3] = 1.0f;
    TextFlushPerGlyph = 1;
    PrintText(0.0f, 0.0f, 1, 1.0f, LayerKind(layer) == 10 ? 1 : 3, 8.0f * layer.Scale, false, 1, "%.15s",
              layer.Text);
    TextColorOverride = 0;
    TextFlushPerGlyph = 0;
}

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
        const float corners[4][4] = {{0, 0, (-128 - 128 * k) * x, -y}, {1, 0, (128 - 128 * k) * x, -y},
                                     {1, 1, (128 + 128 * k) * x, y},   {0, 1, (128 * k - 128) * x, y}};
        QuadFrom(corners);
        return;
    }
    const float corners[4][4] = {{1, 0, (128 * k - 128) * x, -y}, {0, 0, (128 * k + 128) * x, -y},
                                 {0, 1, (128 - 128 * k) * x, y},  {1, 1, (-128 - 128 * k) * x, y}};
    QuadFrom(corners);
}

// The copy's picture: 1 the mirror image, 2 the layer as it reads, more only for text.
void DrawLayerShape(const VinylLayer& layer, const LayerLook& look, int copyMode)
{
    const int kind = LayerKind(layer);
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
    const float corners[4][4] = {{0, 0, -7, -7}, {0.5f, 0, 7, -7}, {0.5f, 1, 7, 7}, {0, 1, -7, 7}};
    QuadFrom(corners);
    glPopMatrix();
}

void BeginLayerPass(LayerPass pass, const GlslProgram& program, const MapInProgress& map, int slot)
{
    glUseProgramObjectARB(program.Program);
    glUniform1iARB(program.Uniforms[UniformDecal0], 0);
    glUniform1iARB(program.Uniforms[UniformDecal1], 1);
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
    BindUnit(1, PaintScratchTexture(map.Size.Width, map.Size.Height));
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void EndLayerPass()
{
    UnitsOff(3);
    glUseProgramObjectARB(0);
    glEnable(GL_CULL_FACE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// One copy of a layer (the layer itself or its reflected copy) with its frame marks, each draw
// over a fresh copy of the map beneath.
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
    const TexelBox box = LayerBox(map, layer, LayerKind(layer));
    CopyMapBeneath(map, box);
    glBindTexture(GL_TEXTURE_2D, picture);
    ApplyLook(pass, look, layer, program);
    DrawLayerShape(layer, look, copyMode);
    ClearReflection(pass, program);
    if (IsFramedLayer(index, record)) {
        CopyMapBeneath(map, box);
        DrawVinylLayerFrame(index, map.Slot, record);
    }
    glBindTexture(GL_TEXTURE_2D, picture);
    glPopMatrix();
    glFlush();
}

void DrawLayers(LayerPass pass, const GlslProgram& program, const MapInProgress& map, const CarRecord& record)
{
    for (int index = 0; index < kVinylLayerCount; ++index) {
        const VinylLayer& layer = record.VinylLayers[index];
        if (layer.VinylCode == 0)
            break;
        const int kind = LayerKind(layer);
        // A picture that did not load would read as opaque black: such a layer is left out.
        if (!IsTextKind(kind) && VinylTextures[map.Slot][index].GlName == 0)
            continue;
        glUniform1fARB(program.Uniforms[UniformIsGlassOverlay], layer.GlassOverlay == 1.0f ? 1.0f : 0.0f);
        DrawLayerCopy(pass, program, map, index, record, 0);
        const int reflect = static_cast<int8_t>(layer.ReflectMode);
        if (reflect > 0 && (reflect <= 2 || IsTextKind(kind)))
            DrawLayerCopy(pass, program, map, index, record, reflect);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void BeginMap(const MapInProgress& map, float spaceWidth, float spaceHeight)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, SceneFbos[map.Kind < 2 ? 0 : 1]);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              CarPaintMaps[map.Kind][map.Slot], 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, map.Size.Width, map.Size.Height);
    glMatrixMode(GL_PROJECTION);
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
    const GLboolean alpha = map.Kind == 1 ? GL_TRUE : GL_FALSE;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alpha);
}

void EndMap(const MapInProgress& map)
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
    glBindTexture(GL_TEXTURE_2D, CarPaintMaps[map.Kind][map.Slot]);
    if (map.Kind >= 2 && AnisotropicFiltering == 1 && MaxAnisotropy > 0)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        static_cast<float>(static_cast<int>(static_cast<float>(MaxAnisotropy) - 0.1f)));
    glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glGenerateMipmapEXT(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

MapInProgress MapOf(int kind, int slot)
{
    return {kind, slot, CarPaintMapSize(kind, slot, ReflectionMapSize, OtherCarQuality)};
}

void ComposeBodyColour(int slot, const CarRecord& record)
{
    const MapInProgress map = MapOf(0, slot);
    const float w = kBodySpaceWidth;
    const float h = kBodySpaceHeight;
    BeginMap(map, w, h);
    FlatQuad(record.ZoneColor[0], 0.0f, 0.0f, w, h);
    PictureQuad(CarDiffuseB[slot], w, h);
    glDisable(GL_BLEND);
    glFlush();
    BeginLayerPass(LayerPass::Diffuse, ShaderPrograms[ProgramMixVinylsDiffuse], map, slot);
    DrawLayers(LayerPass::Diffuse, ShaderPrograms[ProgramMixVinylsDiffuse], map, record);
    EndLayerPass();
    glEnable(GL_BLEND);
    PictureQuad(CarDiffuseA[slot], w, h);
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, record.ZoneMaterial[0]);
    PictureQuad(CarReflectionA[slot], w, h);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    PictureQuad(CarReflectionB[slot], w, h);
    glDisable(GL_ALPHA_TEST);
    glFlush();
    glDisable(GL_CULL_FACE);
    BeginLayerPass(LayerPass::Reflection, ShaderPrograms[ProgramMixVinylsReflection], map, slot);
    DrawLayers(LayerPass::Reflection, ShaderPrograms[ProgramMixVinylsReflection], map, record);
    EndLayerPass();
    EndMap(map);
}

void ComposeBodyTransparency(int slot, const CarRecord& record)
{
    const MapInProgress map = MapOf(1, slot);
    const float w = kBodySpaceWidth;
    const float h = kBodySpaceHeight;
    BeginMap(map, w, h);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    FlatQuad(white, 0.0f, 0.0f, w, h);
    glFlush();
    glColor4f(1.0f, 1.0f, 1.0f, 0.6f);
    PictureQuad(CarTransparency[slot], w, h);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glFlush();
    BeginLayerPass(LayerPass::Transparency, ShaderPrograms[ProgramMixVinylsTransparency], map, slot);
    DrawLayers(LayerPass::Transparency, ShaderPrograms[ProgramMixVinylsTransparency], map, record);
    EndLayerPass();
    EndMap(map);
}

struct WheelPictures {
    const Texture& Diffuse;
    const Texture& ReflectionA;
    const Texture& ReflectionB;
};

constexpr float kBrakeX1 = 310.0f;
constexpr float kBrakeY0 = 402.0f;

void ComposeWheels(int kind, int slot, const CarRecord& record)
{
    const int zone = kind == 2 ? 1 : 2;
    const WheelPictures pictures = kind == 2
        ? WheelPictures{Wheel0Diffuse[slot], Wheel0ReflectionA[slot], Wheel0ReflectionB[slot]}
        : WheelPictures{Wheel1Diffuse[slot], Wheel1ReflectionA[slot], Wheel1ReflectionB[slot]};
    const MapInProgress map = MapOf(kind, slot);
    const float w = kWheelSpaceWidth;
    const float h = kWheelSpaceHeight;
    BeginMap(map, w, h);
    FlatQuad(record.ZoneColor[zone], 0.0f, 0.0f, w, h);
    FlatQuad(record.ZoneColor[3], 0.0f, kBrakeY0, kBrakeX1, h);
    PictureQuad(pictures.Diffuse, w, h);
    const float row = 0.125f * static_cast<float>(GetMaskedInt(&record.PartLevels[Tires]));
    glBindTexture(GL_TEXTURE_2D, BaseTextures[kTyreSidewallTexture].GlName);
    const float sidewall[4][4] = {{row, 0, 512, 0}, {row + 0.125f, 0, 1024, 0}, {row + 0.125f, 1, 1024, 128},
                                  {row, 1, 512, 128}};
    QuadFrom(sidewall);
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, record.ZoneMaterial[zone]);
    PictureQuad(pictures.ReflectionA, w, h);
    glColor4f(1.0f, 1.0f, 1.0f, record.ZoneMaterial[3]);
    const float brake[4][4] = {{0, 0.7844f, 0, kBrakeY0}, {0.3027f, 0.7844f, kBrakeX1, kBrakeY0},
                               {0.3027f, 1, kBrakeX1, h}, {0, 1, 0, h}};
    QuadFrom(brake);
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    PictureQuad(pictures.ReflectionB, w, h);
    glDisable(GL_BLEND);
    EndMap(map);
}

int UsedLayerCount(const CarRecord& record)
{
    int count = 0;
    while (count < kVinylLayerCount && record.VinylLayers[count].VinylCode != 0)
        ++count;
    return count;
}

}  // namespace

bool IsFramedLayer(int layer, const CarRecord& record)
{
    const int target = TargetScreen.load(std::memory_order_acquire);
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
    if (CarPaintMaps[0][slot]) {
        ComposeBodyColour(slot, record);
        ComposeBodyTransparency(slot, record);
        ComposeWheels(2, slot, record);
        ComposeWheels(3, slot, record);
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
    PaintDirty.store(0, std::memory_order_release);
}
