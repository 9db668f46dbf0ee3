/*
 * Makes, checks and deletes the OpenGL images the renderer draws into and keeps their names in
 * globals, where 0 means not made. Helpers at the top build one depth buffer or one texture each,
 * and the Create functions call them with sizes read from the settings globals, so those sizes
 * must be final first. CreateMultisampleTargets may lower MsaaSamples and may leave its
 * framebuffer unmade, which CheckRenderTargetsComplete allows for by testing MsaaSamples again.
 * Some framebuffers get their images at creation, while others are only named here.
 * DeleteRenderTargets puts the names back to 0. All of it needs a current GL context.
 */
#include "render/render_targets.h"

#include <algorithm>
#include <cstdio>

#include "career/settings_file.h"
#include "platform/message_box.h"
#include "render/kept_pictures.h"
#include "render/sky_and_reflections.h"

int ShadowMapSize = 1024;
int SmallTargetWidth = 320;
int SmallTargetHeight = 180;
int MaxSamples = 0;
// While this is 0, MakePaintMap sets no anisotropy, so the value has to be known before
// CreateCarPaintMaps runs.
int MaxAnisotropy = 0;

GLuint RaceFbo = 0;
GLuint RaceMsaaFbo = 0;
GLuint GarageFbo = 0;
GLuint OffscreenFbo = 0;
GLuint ShadowFbo = 0;
GLuint MotionBlurFbo = 0;
GLuint SceneFbos[2] = {};

GLuint RaceMsaaRenderbuffers[kMsaaRenderbufferCount] = {};
GLuint RaceDepthRenderbuffer = 0;
GLuint GarageDepthRenderbuffer = 0;
GLuint CubeMapDepthRenderbuffer = 0;
GLuint MirrorDepthRenderbuffer = 0;
// False until a blur is known to have left the target empty, since new texture storage has
// undefined contents.
bool SmokeBlurBlank = false;

GLuint RenderTargetTextures[kRenderTargetTextureCount] = {};
GLuint RaceSceneTexture = 0;
GLuint RaceGlassTexture = 0;
GLuint MotionBlurTexture = 0;
GLuint NameTagTextures[kNameTagTextureCount] = {};
GLuint ShadowDepthTextures = 0;
GLuint EnvironmentCubeMap = 0;
GLenum CubeMapFaceTargets[6] = {};
GLuint CarPaintMaps[kPaintMapKinds][kPaintMapSlots] = {};
GLuint WholeTexelSampler = 0;
GLuint HudLayerTexture = 0;
bool HudLayerFilled = false;

// The second output is GL_NONE, so whatever a program writes there is dropped and the velocity
// image keeps its contents. Both arrays have two entries, so the same count fits either one.
const GLenum DrawBuffersColorOnly[2] = {GL_COLOR_ATTACHMENT0_EXT, GL_NONE};
// The order matches the attachments of RaceFbo and RaceMsaaFbo: output 0 goes to the scene colour,
// output 1 to the velocity.
const GLenum DrawBuffersColorVelocity[2] = {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT};

namespace {
constexpr int kShowroomTargetCount = 4;   // RenderTargetTextures[0..3] are W x Hc
constexpr int kScreenTargetCount = 7;     // [4..6] are W x H
// This and the two constants above are end indices into one array, not separate counts: the ranges
// are 0 to 3, 4 to 6 and 7 to 8. Index 9 is left for the square mirror target.
constexpr int kSmokeBlurTargetCount = 9;  // [7..8] are the small half-float targets

// Leaves the new renderbuffer bound. Attachments of one framebuffer must agree in size under the
// EXT rules, so width and height have to match the colour image it will be used with.
void MakeDepthRenderbuffer(GLuint* name, int width, int height)
{
    glGenRenderbuffersEXT(1, name);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, *name);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
}

// Acts on the rectangle texture bound at the moment. Rectangle textures have no mipmap levels and
// accept no repeating wrap, so linear filtering and edge clamping are set on both axes.
void SetRectangleParameters()
{
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint MakeRectangleTarget(int width, int height)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, name);
    SetRectangleParameters();
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return name;
}

// The smoke blur targets keep values above 1 between its two passes.
GLuint MakeHalfFloatRectangleTarget(int width, int height)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, name);
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA16F_ARB, width, height, 0, GL_RGBA, GL_HALF_FLOAT_ARB, nullptr);
    SetRectangleParameters();
    return name;
}

// Leaves the texture bound. Only level 0 is made, so the minifying filter must be one without
// mipmaps: with GL's default filter the texture would be incomplete and could not be sampled.
GLuint MakeSquareTarget(int size, GLint wrap)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return name;
}

GLuint MakePaintMap(int kind, int slot)
{
    // The size comes from the same function that gives the composition's viewport, so picture and
    // texture cover the same area.
    const TargetSize size = CarPaintMapSize(kind, slot, ReflectionMapSize, OtherCarQuality);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only the body maps, kinds 0 and 1, get anisotropic filtering, and only when the setting is
    // on and the GL offers it. The wheel maps stay with plain trilinear filtering.
    if (kind <= 1 && AnisotropicFiltering != 0 && MaxAnisotropy > 0)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, PaintMapAnisotropy(MaxAnisotropy));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.Width, size.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The minifying filter reads mipmaps, so the whole chain must exist for the texture to be
    // complete. The levels hold nothing useful yet and do not follow later drawing into level 0 by
    // themselves.
    glGenerateMipmapEXT(GL_TEXTURE_2D);
    return name;
}

// Returns string literals, so the result needs no freeing. A status of 0, which GL gives when the
// query itself fails, ends in the default case.
const char* FramebufferStatusName(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT: return "incomplete attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT: return "missing attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: return "attachments of different sizes";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "incompatible formats";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT: return "incomplete draw buffer";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT: return "incomplete read buffer";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE_EXT: return "mixed sample counts";
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT: return "unsupported combination of formats";
    default: return "unknown status";
    }
}

// Leaves framebuffer 0 bound whatever was bound before, so a caller in the middle of drawing would
// have to bind its own again. The status is read before unbinding, because the query concerns the
// bound framebuffer.
bool CheckFramebufferComplete(GLuint framebuffer, const char* name)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        return true;
    std::fprintf(stderr, "renderer: framebuffer %s is not complete: %s (0x%04x)\n", name,
                 FramebufferStatusName(status), status);
    if (status == GL_FRAMEBUFFER_UNSUPPORTED_EXT)
        PlatformMessageBox("GL_FRAMEBUFFER_UNSUPPORTED_EXT!", "ERROR", BoxIcon::Exclamation);
    return false;
}

// Skips names still at 0 and resets the rest, so a target that was never made, or was already
// deleted, costs no GL call. The two functions below follow the same rule.
void DeleteTextureName(GLuint* name)
{
    if (*name)
        glDeleteTextures(1, name);
    *name = 0;
}

void DeleteRenderbufferName(GLuint* name)
{
    if (*name)
        glDeleteRenderbuffersEXT(1, name);
    *name = 0;
}

void DeleteFramebufferName(GLuint* name)
{
    if (*name)
        glDeleteFramebuffersEXT(1, name);
    *name = 0;
}
} // namespace

// Maps are twice as wide as high. With a reflection size of 1024, slot 0 gets 1024 x 512; another
// slot gets the same at quality 2, 512 x 256 at quality 1 and 256 x 128 at any other value. Wheel
// maps ignore both settings. The divisions are whole-number ones, so a reflection size below 8
// would give the smallest maps a height of 0.
TargetSize CarPaintMapSize(int kind, int slot, int reflectionMapSize, int otherCarQuality)
{
    const int r = reflectionMapSize;
    if (kind >= 2)
        return {kWheelPaintMapWidth, kWheelPaintMapHeight};
    if (slot == 0 || otherCarQuality == 2)
        return {r, r / 2};
    if (otherCarQuality == 1)
        return {r / 2, r / 4};
    return {r / 4, r / 8};
}

int PaintMapAnisotropy(int maxAnisotropy)
{
    // Taking off 0.1 before the cast cuts a whole number down to the next lower one: 16 becomes
    // 15.9, then 15. A maximum of 1 becomes 0.9, then 0, and is raised back to 1, the lowest value
    // GL accepts.
    return std::max(1, static_cast<int>(static_cast<float>(maxAnisotropy) - 0.1f));
}

// Reserves names only. None of these has an image attached yet, so testing them for completeness
// at this point would fail.
void CreateFramebufferNames()
{
    glGenFramebuffersEXT(1, &OffscreenFbo);
    glGenFramebuffersEXT(1, &GarageFbo);
    glGenFramebuffersEXT(1, &ShadowFbo);
    glGenFramebuffersEXT(1, &SceneFbos[0]);
    glGenFramebuffersEXT(1, &SceneFbos[1]);
    glGenFramebuffersEXT(1, &MotionBlurFbo);
}

void CreateDepthRenderbuffers()
{
    MakeDepthRenderbuffer(&GarageDepthRenderbuffer, ScreenWidth, ScreenHeightCopy);
    MakeDepthRenderbuffer(&CubeMapDepthRenderbuffer, CubeMapSize, CubeMapSize);
    MakeDepthRenderbuffer(&MirrorDepthRenderbuffer, kMirrorTargetSize, kMirrorTargetSize);
}

void CreateMultisampleTargets()
{
    // Cleared first because a failed query leaves the variable untouched. A GL without this limit
    // then counts as offering 0 samples, and the checks below turn antialiasing off.
    MaxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES_EXT, &MaxSamples);
    // An edited settings file can ask for more samples than the GL offers; storage with too
    // many samples fails and would leave the race without a framebuffer.
    if (MsaaSamples > MaxSamples) {
        std::fprintf(stderr, "renderer: %d antialiasing samples asked for, the GL offers %d\n", MsaaSamples, MaxSamples);
        MsaaSamples = MaxSamples;
    }
    if (MsaaSamples < 0)
        MsaaSamples = 0;
    // Copied after both limits, so it holds the count really in use: 16 asked for with 8 offered
    // leaves 8 in both variables.
    PendingSamples = MsaaSamples;
    // With no samples RaceMsaaFbo and its renderbuffers stay 0. Binding that 0 would select the
    // window's own framebuffer, so users must look at MsaaSamples first.
    if (MsaaSamples <= 0)
        return;
    glGenRenderbuffersEXT(kMsaaRenderbufferCount, RaceMsaaRenderbuffers);
    for (int i = 0; i < kMsaaRenderbufferCount; ++i) {
        // Index 3 is the depth buffer and the others are colour. All four share one sample count
        // and size, since a framebuffer with mixed sample counts is incomplete.
        const GLenum format = i == 3 ? GL_DEPTH_COMPONENT24 : GL_RGBA8;
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, RaceMsaaRenderbuffers[i]);
        glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, MsaaSamples, format, ScreenWidth, ScreenHeight);
    }
    glGenFramebuffersEXT(1, &RaceMsaaFbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceMsaaFbo);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                 RaceMsaaRenderbuffers[0]);
    // Index 2, the velocity, goes to the second colour output. Index 1 has storage but is not
    // attached here.
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_RENDERBUFFER_EXT,
                                 RaceMsaaRenderbuffers[2]);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 RaceMsaaRenderbuffers[3]);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void CreateRectangleTargets()
{
    // The blur targets are about to be new storage with undefined contents, so an earlier finding
    // that they were blank no longer holds.
    SmokeBlurBlank = false;
    for (int i = 0; i < kShowroomTargetCount; ++i)
        RenderTargetTextures[i] = MakeRectangleTarget(ScreenWidth, ScreenHeightCopy);
    for (int i = kShowroomTargetCount; i < kScreenTargetCount; ++i)
        RenderTargetTextures[i] = MakeRectangleTarget(ScreenWidth, ScreenHeight);
    for (int i = kScreenTargetCount; i < kSmokeBlurTargetCount; ++i)
        RenderTargetTextures[i] = MakeHalfFloatRectangleTarget(SmallTargetWidth, SmallTargetHeight);
}

void CreateSquareTargets()
{
    // The mirror target repeats outside 0 to 1, while the name tags clamp so that their opposite
    // edges do not bleed into each other under linear filtering.
    RenderTargetTextures[9] = MakeSquareTarget(kMirrorTargetSize, GL_REPEAT);
    for (GLuint& tag : NameTagTextures)
        tag = MakeSquareTarget(kNameTagSize, GL_CLAMP_TO_EDGE);
}

void CreateCarPaintMaps()
{
    for (int slot = 0; slot < kPaintMapSlots; ++slot)
        for (int kind = 0; kind < kPaintMapKinds; ++kind)
            CarPaintMaps[kind][slot] = MakePaintMap(kind, slot);
}

// The texture answers a lookup with a depth comparison, not a colour: the result is 1 where the
// third coordinate is less than or equal to the stored depth, else 0. Luminance mode copies that
// result to red, green and blue with alpha 1. Nearest filtering tests a single texel without
// averaging neighbours.
void CreateShadowMapTexture()
{
    glGenTextures(1, &ShadowDepthTextures);
    glBindTexture(GL_TEXTURE_2D, ShadowDepthTextures);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_LUMINANCE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);
    // This is state of the active texture unit, not of the texture, so it remains in force for
    // whatever is bound there later.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_BYTE, nullptr);
}

void CreateRaceTargets()
{
    RaceSceneTexture = MakeRectangleTarget(ScreenWidth, ScreenHeight);
    RaceGlassTexture = MakeRectangleTarget(ScreenWidth, ScreenHeight);
    MotionBlurTexture = MakeRectangleTarget(ScreenWidth, ScreenHeight);
    HudLayerTexture = MakeRectangleTarget(ScreenWidth, ScreenHeight);
    // The layer texture is new and holds no HUD parts yet, so they must be drawn again before it
    // is used.
    HudLayerFilled = false;
    // Has the same size as the scene and velocity textures it is attached with below.
    MakeDepthRenderbuffer(&RaceDepthRenderbuffer, ScreenWidth, ScreenHeight);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glGenFramebuffersEXT(1, &RaceFbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                              RaceSceneTexture, 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_TEXTURE_RECTANGLE_ARB,
                              MotionBlurTexture, 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 RaceDepthRenderbuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // A sampler object bound to a texture unit overrides the filter and wrap settings of the
    // texture there, until it is unbound. The targets' own linear filtering is left unchanged for
    // other readers.
    glGenSamplers(1, &WholeTexelSampler);
    glSamplerParameteri(WholeTexelSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(WholeTexelSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(WholeTexelSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(WholeTexelSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void BindOffscreenTarget(GLuint rectangleTexture)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, OffscreenFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                              rectangleTexture, 0);
    // The framebuffer is shared, so a depth buffer from an earlier use may still be attached. One
    // of another size would make it incomplete, hence the 0. Drawing after this call has no depth
    // test.
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    // The framebuffer stays bound for the caller, who also has to set a viewport fitting the
    // texture, since none is set here.
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
}

void CreateEnvironmentCubeMap()
{
    for (int face = 0; face < 6; ++face)
        CubeMapFaceTargets[face] = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
    glEnable(GL_TEXTURE_CUBE_MAP);
    glGenTextures(1, &EnvironmentCubeMap);
    glBindTexture(GL_TEXTURE_CUBE_MAP, EnvironmentCubeMap);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum face : CubeMapFaceTargets)
        glTexImage2D(face, 0, GL_RGB, CubeMapSize, CubeMapSize, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // In fixed-function drawing an enabled cube map takes priority over a 2D texture on the same
    // unit, so leaving it on would disturb later drawing.
    glDisable(GL_TEXTURE_CUBE_MAP);
    ForgetCubeMapScene();
}

bool CheckRenderTargetsComplete()
{
    bool complete = CheckFramebufferComplete(RaceFbo, "RaceFbo");
    if (MsaaSamples > 0)
        complete = CheckFramebufferComplete(RaceMsaaFbo, "RaceMsaaFbo") && complete;
    return complete;
}

// Also works after a partial set-up, because names still at 0 are passed over.
void DeleteRenderTargets()
{
    for (GLuint& name : RenderTargetTextures)
        DeleteTextureName(&name);
    for (GLuint& name : NameTagTextures)
        DeleteTextureName(&name);
    for (auto& kind : CarPaintMaps)
        for (GLuint& name : kind)
            DeleteTextureName(&name);
    DeleteTextureName(&RaceSceneTexture);
    DeleteTextureName(&RaceGlassTexture);
    DeleteTextureName(&MotionBlurTexture);
    DeleteTextureName(&HudLayerTexture);
    HudLayerFilled = false;
    DeleteTextureName(&ShadowDepthTextures);
    DeleteTextureName(&EnvironmentCubeMap);
    for (GLuint& name : RaceMsaaRenderbuffers)
        DeleteRenderbufferName(&name);
    DeleteRenderbufferName(&RaceDepthRenderbuffer);
    DeleteRenderbufferName(&GarageDepthRenderbuffer);
    DeleteRenderbufferName(&CubeMapDepthRenderbuffer);
    DeleteRenderbufferName(&MirrorDepthRenderbuffer);
    if (WholeTexelSampler != 0)
        glDeleteSamplers(1, &WholeTexelSampler);
    WholeTexelSampler = 0;
    // Deleted after their images: a texture or renderbuffer still attached to an unbound
    // framebuffer keeps its storage until that framebuffer is gone.
    for (GLuint* fbo : {&RaceFbo, &RaceMsaaFbo, &GarageFbo, &OffscreenFbo, &ShadowFbo, &MotionBlurFbo,
                        &SceneFbos[0], &SceneFbos[1]})
        DeleteFramebufferName(fbo);
    DeleteKeptPictures();
}
