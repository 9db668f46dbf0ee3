// The off-screen images the renderer draws into: framebuffers, renderbuffers and target
// textures, made once at start-up from the settings in force and kept for the whole run.
// A change of screen size, antialiasing or quality in the options applies at the next start.
#pragma once
#include <GL/glew.h>

constexpr int kRenderTargetTextureCount = 10;
constexpr int kNameTagTextureCount = 5;
constexpr int kPaintMapKinds = 4;        // body colour, body transparency, front wheels, rear wheels
constexpr int kPaintMapSlots = 5;        // one per car of the race
constexpr int kMsaaRenderbufferCount = 4;
constexpr int kNameTagSize = 512;
constexpr int kMirrorTargetSize = 512;
constexpr int kWheelPaintMapWidth = 1024;
constexpr int kWheelPaintMapHeight = 512;
constexpr int kShadowsOffMapSize = 16;   // a map of this size means shadows are off

// Sizes derived at start-up before the targets are made.
extern int ShadowMapSize;                // 16 (off), 1024, 2048, 4096 or 8192
extern int SmallTargetWidth;             // the smoke blur targets
extern int SmallTargetHeight;
extern int MaxSamples;                   // the largest multisample count the GL offers
extern int MaxAnisotropy;                // the largest texture anisotropy the GL offers; 0 for none
                                         // and on a software rasteriser (renderer_setup.h)

// The smoke blur's last target is known to hold no smoke (cleared and blurred from an empty
// layer since the targets were made): a race frame with no smoke then skips the layer.
extern bool SmokeBlurBlank;

// Framebuffers.
extern GLuint RaceFbo;                   // the single-sample race scene: colour, velocity, depth
extern GLuint RaceMsaaFbo;               // only when MsaaSamples > 0
extern GLuint GarageFbo;
extern GLuint OffscreenFbo;              // shared by the cube map, name tags, blur, smoke, mirror
extern GLuint ShadowFbo;
extern GLuint MotionBlurFbo;
extern GLuint SceneFbos[2];              // paint maps: [0] body kinds 0 and 1, [1] wheel kinds 2 and 3

// Renderbuffers.
extern GLuint RaceMsaaRenderbuffers[kMsaaRenderbufferCount];   // scene, glass, velocity, depth
extern GLuint RaceDepthRenderbuffer;
extern GLuint GarageDepthRenderbuffer;
extern GLuint CubeMapDepthRenderbuffer;
extern GLuint MirrorDepthRenderbuffer;   // kMirrorTargetSize square, the mirror pass's depth

// Target textures.
extern GLuint RenderTargetTextures[kRenderTargetTextureCount];
extern GLuint RaceSceneTexture;
extern GLuint RaceGlassTexture;
extern GLuint MotionBlurTexture;         // per-pixel velocity, (0.5, 0.5) = no motion
extern GLuint NameTagTextures[kNameTagTextureCount];
extern GLuint ShadowDepthTextures;
extern GLuint EnvironmentCubeMap;
extern GLenum CubeMapFaceTargets[6];     // +X, -X, +Y, -Y, +Z, -Z
extern GLuint CarPaintMaps[kPaintMapKinds][kPaintMapSlots];
// Nearest filtering, bound over a target's own linear filtering by the screen passes that read
// every texel at its centre: the same picture, without the cost of filtering.
extern GLuint WholeTexelSampler;
// W x H: the parts of the race HUD that never change, drawn into it once (ui/hud.cpp); made
// empty with the race targets, when HudLayerFilled is cleared.
extern GLuint HudLayerTexture;
extern bool HudLayerFilled;

// The colour outputs of the race framebuffers, for glDrawBuffersARB.
extern const GLenum DrawBuffersColorOnly[2];
extern const GLenum DrawBuffersColorVelocity[2];

struct TargetSize {
    int Width;
    int Height;
};

// The size of a car's paint map, which is also the viewport the paint composition renders with:
// the player's body maps are the full reflection-map size, the other cars' follow OtherCarQuality.
TargetSize CarPaintMapSize(int kind, int slot, int reflectionMapSize, int otherCarQuality);

// The anisotropy the body paint maps get: one below the GL's maximum, never below 1.
int PaintMapAnisotropy(int maxAnisotropy);

// OffscreenFbo bound with a rectangle target as its one colour image and no depth, drawn into.
void BindOffscreenTarget(GLuint rectangleTexture);

// Start-up, in the order the renderer's set-up calls them.
void CreateFramebufferNames();
void CreateDepthRenderbuffers();
void CreateMultisampleTargets();         // reads MaxSamples; lowers MsaaSamples to it
void CreateRectangleTargets();
void CreateSquareTargets();              // the mirror target and the name tags
void CreateCarPaintMaps();
void CreateShadowMapTexture();
void CreateRaceTargets();
void CreateEnvironmentCubeMap();

// Every framebuffer that holds its attachments after start-up must be complete; false names
// the first one that is not on stderr.
bool CheckRenderTargetsComplete();

// Shutdown, with the GL context still current: deletes every target, renderbuffer and framebuffer.
void DeleteRenderTargets();
