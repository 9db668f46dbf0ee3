/*
 * Brings a fresh GL context to the state the game draws from, in one pass through InitRenderer.
 * The GL entry points come first, then default state, framebuffers, interface textures and fonts,
 * then the larger targets, and the shader programs last. The steps in between are split by
 * numbered error checks, and the first failure ends the start-up with 0 after a line on stderr.
 * LastGlError holds the result of the latest check, so a caller can still read it after a failure.
 */
#include "render/renderer_setup.h"

#include <GL/glew.h>
#include <cstdio>
#include <cstring>

#include "app/frame_pacing.h"
#include "content/loading_steps.h"
#include "race/tire_curves.h"
#include "render/bitmap_fonts.h"
#include "render/noise_textures.h"
#include "render/render_targets.h"
#include "render/shader_programs.h"
#include "render/shadow_maps.h"

int LastGlError = 0;

namespace {
const GLfloat kDefaultFogColour[4] = {0.37f, 0.37f, 0.37f, 1.0f};   // the interface's dark grey
constexpr GLfloat kDefaultFogDensity = 0.0005f;
constexpr int kRepeatingMipmapPreset = 0;
constexpr int kMagnifiedPreset = 1;
constexpr int kClampedMipmapPreset = 3;
constexpr int kGlowTexture = 2;

// Pairs an address with its name so that a missing function can be reported by name.
struct GlEntryPoint {
    const char* Name;
    const void* Address;
};

// The entry points the renderer calls without a check of its own; a GL without one of them
// would crash at its first use.
const char* MissingGlEntryPoint()
{
    // GLEW defines these names as macros for function pointers that glewInit fills in. The table
    // therefore has to be built on each call: a static one initialised before glewInit would hold
    // only nulls.
    const GlEntryPoint entryPoints[] = {
        {"glGenFramebuffersEXT", reinterpret_cast<const void*>(glGenFramebuffersEXT)},
        {"glBindFramebufferEXT", reinterpret_cast<const void*>(glBindFramebufferEXT)},
        {"glFramebufferTexture2DEXT", reinterpret_cast<const void*>(glFramebufferTexture2DEXT)},
        {"glFramebufferRenderbufferEXT", reinterpret_cast<const void*>(glFramebufferRenderbufferEXT)},
        {"glCheckFramebufferStatusEXT", reinterpret_cast<const void*>(glCheckFramebufferStatusEXT)},
        {"glGenRenderbuffersEXT", reinterpret_cast<const void*>(glGenRenderbuffersEXT)},
        {"glRenderbufferStorageEXT", reinterpret_cast<const void*>(glRenderbufferStorageEXT)},
        {"glRenderbufferStorageMultisampleEXT", reinterpret_cast<const void*>(glRenderbufferStorageMultisampleEXT)},
        {"glBlitFramebufferEXT", reinterpret_cast<const void*>(glBlitFramebufferEXT)},
        {"glGenerateMipmapEXT", reinterpret_cast<const void*>(glGenerateMipmapEXT)},
        {"glDrawBuffersARB", reinterpret_cast<const void*>(glDrawBuffersARB)},
        {"glColorMaski", reinterpret_cast<const void*>(glColorMaski)},
        {"glClampColorARB", reinterpret_cast<const void*>(glClampColorARB)},
        {"glTexImage3D", reinterpret_cast<const void*>(glTexImage3D)},
        {"glActiveTextureARB", reinterpret_cast<const void*>(glActiveTextureARB)},
        {"glCreateProgramObjectARB", reinterpret_cast<const void*>(glCreateProgramObjectARB)},
        {"glCreateShaderObjectARB", reinterpret_cast<const void*>(glCreateShaderObjectARB)},
        {"glShaderSourceARB", reinterpret_cast<const void*>(glShaderSourceARB)},
        {"glCompileShaderARB", reinterpret_cast<const void*>(glCompileShaderARB)},
        {"glAttachObjectARB", reinterpret_cast<const void*>(glAttachObjectARB)},
        {"glLinkProgramARB", reinterpret_cast<const void*>(glLinkProgramARB)},
        {"glGetObjectParameterivARB", reinterpret_cast<const void*>(glGetObjectParameterivARB)},
        {"glGetInfoLogARB", reinterpret_cast<const void*>(glGetInfoLogARB)},
        {"glGetUniformLocationARB", reinterpret_cast<const void*>(glGetUniformLocationARB)},
        {"glUseProgramObjectARB", reinterpret_cast<const void*>(glUseProgramObjectARB)},
        {"glUniform1iARB", reinterpret_cast<const void*>(glUniform1iARB)},
        {"glUniform1fARB", reinterpret_cast<const void*>(glUniform1fARB)},
        {"glUniformMatrix4fvARB", reinterpret_cast<const void*>(glUniformMatrix4fvARB)},
        {"glUniform2fARB", reinterpret_cast<const void*>(glUniform2fARB)},
        {"glUniform3fARB", reinterpret_cast<const void*>(glUniform3fARB)},
        {"glGenQueriesARB", reinterpret_cast<const void*>(glGenQueriesARB)},
        {"glBeginQueryARB", reinterpret_cast<const void*>(glBeginQueryARB)},
        {"glEndQueryARB", reinterpret_cast<const void*>(glEndQueryARB)},
        {"glGetQueryObjectuivARB", reinterpret_cast<const void*>(glGetQueryObjectuivARB)},
        {"glDeleteQueriesARB", reinterpret_cast<const void*>(glDeleteQueriesARB)},
        {"glBindVertexArray", reinterpret_cast<const void*>(glBindVertexArray)},
        {"glGenVertexArrays", reinterpret_cast<const void*>(glGenVertexArrays)},
        {"glDeleteVertexArrays", reinterpret_cast<const void*>(glDeleteVertexArrays)},
    };
    for (const GlEntryPoint& entry : entryPoints)
        if (!entry.Address)
            return entry.Name;
    // Null means that each listed function has an address; otherwise the first missing one in
    // table order is named.
    return nullptr;
}

bool LoadGlEntryPoints()
{
    // Makes GLEW fetch function pointers even for extensions the driver does not list. It has to
    // be set before glewInit, which reads it.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    // GLEW can report a failure of its own display query while every entry point loaded
    // (seen with some Wayland set-ups); the entry points decide.
    if (result != GLEW_OK)
        std::fprintf(stderr, "renderer: GLEW: %s\n", reinterpret_cast<const char*>(glewGetErrorString(result)));
    if (const char* missing = MissingGlEntryPoint()) {
        std::fprintf(stderr, "renderer: the GL lacks %s\n", missing);
        return false;
    }
    // Errors raised while GLEW probes the context stay pending in the GL. Left there, they would
    // be reported at check 1 as if the textures or fonts had caused them.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

// Reads the pending GL error into LastGlError and reports whether there was none. The number only
// tells the checks apart in the log: 1 follows the textures, fonts and tire curve, 2 the texture
// switches, 3 the noise texture and 4 the shadow map.
bool PassesGlErrorCheck(int check)
{
    LastGlError = static_cast<int>(glGetError());
    if (LastGlError == GL_NO_ERROR)
        return true;
    std::fprintf(stderr, "renderer: GL error 0x%04x at start-up check %d\n", LastGlError, check);
    // glGetError clears one flag at a time and several can be pending, so the rest are drained;
    // only the first is kept and printed.
    while (glGetError() != GL_NO_ERROR) {
    }
    return false;
}

void SetDefaultFog()
{
    // Only the colour and density are set; fog itself is not switched on here.
    glFogfv(GL_FOG_COLOR, kDefaultFogColour);
    glFogf(GL_FOG_DENSITY, kDefaultFogDensity);
}

void QueryMaxAnisotropy()
{
    // Zero stands for no anisotropy and stays when the extension is absent or the renderer is a
    // software one. Querying the limit without the extension would raise GL_INVALID_ENUM and fail
    // check 1.
    MaxAnisotropy = 0;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (GLEW_EXT_texture_filter_anisotropic && !IsSoftwareRasteriser(renderer))
        glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &MaxAnisotropy);
}

void SetDefaultGlState()
{
    // With clamping off, vertex and fragment colours may go above 1.0, which floating-point
    // targets can store; clamped, anything brighter than white would be cut to 1.0.
    glClampColorARB(GL_CLAMP_VERTEX_COLOR_ARB, GL_FALSE);
    glClampColorARB(GL_CLAMP_FRAGMENT_COLOR_ARB, GL_FALSE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Additive blending: source times its alpha is added to what is already there. It is only
    // prepared, since blending is disabled on the next line until a draw enables it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    // Depth is cleared to 1.0, the far end, so the first surface at a pixel passes. With GL_LESS a
    // later one at exactly the same depth is rejected.
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    StartFramePacing();   // some displays (Xvfb) keep their own interval: the main loop then sleeps
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
}

// tex00 to tex08: the font atlases and the interface's own pictures, uploaded here at once.
// The glow behind the start-up and race screens is only ever drawn many times its size, so it
// is never minified: sampled without its smaller copies it looks the same, and a software
// renderer draws it a good deal faster.
int InterfaceTexturePreset(int n)
{
    if (n == kGlowTexture)
        return kMagnifiedPreset;
    // For example, n = 1 and n = 5 get preset 3, n = 2 has already returned preset 1, and n = 0
    // gets preset 0.
    return (n == 1 || n == 5) ? kClampedMipmapPreset : kRepeatingMipmapPreset;
}

void LoadInterfaceTextures()
{
    for (int n = 0; n < kFirstSceneTexture; ++n) {
        char path[32];
        // The number is padded to two digits: n = 2 gives base/textures/tex02.tga, 23 characters,
        // which fits the buffer with its terminator.
        std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", n);
        BaseTextures[n].Load(path, InterfaceTexturePreset(n), true);
    }
}

void LoadFonts()
{
    LoadFontWidths("base/font1.ini", 1);
    LoadFontWidths("base/font2.ini", 2);
    BuildFont1Lists();
    BuildFont2Lists();
}

bool CreateLateTargets()
{
    CreateRectangleTargets();
    CreateSquareTargets();
    CreateCarPaintMaps();
    CreateShadowMapTexture();
    // A pending error stops here, before the race targets and the cube map are created.
    if (!PassesGlErrorCheck(4))
        return false;
    CreateRaceTargets();
    CreateEnvironmentCubeMap();
    return true;
}
} // namespace

bool IsSoftwareRasteriser(const char* renderer)
{
    // Matches part of the string, because the driver adds its own details around the name. A null
    // string counts as hardware.
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                        std::strstr(renderer, "Software Rasterizer"));
}

bool HasGlslSupport(const char* extensions)
{
    // glGetString gives null for GL_EXTENSIONS in a core profile context; that counts as no
    // support.
    return extensions && std::strstr(extensions, "GL_ARB_shading_language_100") &&
           std::strstr(extensions, "GL_ARB_shader_objects");
}

int InitRenderer()
{
    if (!LoadGlEntryPoints())
        return 0;
    SetDefaultFog();
    CreateFramebufferNames();
    CreateDepthRenderbuffers();
    CreateMultisampleTargets();
    // Framebuffer 0 is the window's own, so the steps that follow no longer touch an off-screen
    // target.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Runs before the first texture is loaded, so MaxAnisotropy is already settled by then.
    QueryMaxAnisotropy();
    SetDefaultGlState();
    LoadInterfaceTextures();
    LoadFonts();
    LoadTireFrictionCurve("base/fpoints.ini");
    if (!PassesGlErrorCheck(1))
        return 0;
    glEnable(GL_TEXTURE_2D);
    // In fixed-function texturing an enabled rectangle target takes precedence over the 2D one on
    // the same unit.
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    if (!PassesGlErrorCheck(2))
        return 0;
    CreateNoiseTexture3D(&NoiseTexture3D, kNoiseTextureEdge);
    // The order matters: when check 3 fails, the late targets are not created at all.
    if (!PassesGlErrorCheck(3) || !CreateLateTargets())
        return 0;
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    if (!CheckRenderTargetsComplete())
        return 0;
    // A race with shadows off samples the map as it is: it must start lit everywhere.
    ClearShadowMap();
    if (!HasGlslSupport(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)))) {
        std::fprintf(stderr, "renderer: the GL offers no GLSL (GL_ARB_shading_language_100, GL_ARB_shader_objects)\n");
        return 0;
    }
    // The programs come last: their sources are built with a define that depends on ShadowMapSize,
    // so that setting must be final by now.
    return BuildShaderPrograms() ? 1 : 0;
}
