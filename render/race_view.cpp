#include "render/race_view.h"

#include <GL/glew.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>

#include "app/clock_state.h"
#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "content/track_quadtree.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "race/clipping_points.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "render/billboards.h"
#include "render/car_drawing.h"
#include "render/noise_textures.h"
#include "render/post_passes.h"
#include "render/projection.h"
#include "render/render_targets.h"
#include "render/renderer_setup.h"
#include "render/scene_lighting.h"
#include "render/shader_programs.h"
#include "render/shadow_maps.h"
#include "render/sun_glare.h"
#include "render/tire_effects.h"
#include "render/vegetation.h"
#include "ui/hud.h"

Matrix4 ModelViewMatrix;
Matrix4 ProjectionMatrix;
Matrix4 ModelViewProjection;

namespace {

constexpr float kTreeAmbients[kLightPresetCount] = {0.65f, 0.64f, 0.72f, 0.62f, 0.54f};
constexpr float kSkyDomeY = -100.0f;
constexpr float kCutOutAlpha = 0.5f;

enum UniformSetId : int {
    TransparencyUniforms = 5,
    MapUniforms = 6,
    RoadUniforms = 7,
    TreesUniforms = 12,
    LandscapeUniforms = 15,
};

bool Multisampled()
{
    return MsaaSamples > 0;
}

const GlslProgram& UseProgram(ShaderProgramId id)
{
    glUseProgramObjectARB(ShaderPrograms[id].Program);
    return ShaderPrograms[id];
}

void PassPreviousView(const GlslProgram& program)
{
    glUniformMatrix4fvARB(program.Uniforms[UniformMatr], 1, GL_FALSE, ModelViewProjection.m);
}

void RecomputeModelViewProjection()
{
    ModelViewProjection = ProjectionMatrix * ModelViewMatrix;
}

void EnableUnit2D(int unit, GLuint texture)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void DisableUnits2D(int from, int downTo)
{
    for (int unit = from; unit >= downTo; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
}

void ResetTextureMatrix(int unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// Unit 2 the noise volume, unit 1 the sun's shadow map through its texture matrix.
void SetupShadowAndNoiseUnits()
{
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, NoiseTexture3D);
    LoadShadowTextureMatrix(kTrackShadowUnit);
    glEnable(GL_TEXTURE_2D);
}

void EndShadowAndNoiseUnits()
{
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_3D);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    ResetTextureMatrix(1);
    glActiveTexture(GL_TEXTURE0);
}

bool TrackReady()
{
    return TrackQuadTree && TrackModel && TrackLeaves;
}

void DrawLeafMeshes(int layer, int material)
{
    const int count = std::clamp(VisibleLeaves.Count, 0, kQuadTreeLeafCount);
    for (int i = 0; i < count; ++i) {
        const int leaf = VisibleLeaves.Leaves[i];
        if (leaf < 0 || leaf >= kQuadTreeLeafCount)
            continue;
        const std::vector<TrackMesh>& meshes = TrackLeaves[leaf].LayerMeshes[layer];
        if (static_cast<size_t>(material) >= meshes.size() || meshes[material].VertexArray == 0)
            continue;
        glBindVertexArray(meshes[material].VertexArray);
        glDrawElements(GL_TRIANGLES, meshes[material].IndexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}

// Material-major: one binding per material, then its mesh in every visible leaf.
void DrawTrackLayer(int layer, MaterialRange range)
{
    if (!TrackReady())
        return;
    const std::vector<TrackMaterial>& materials = TrackModel->Layers[layer].Materials;
    const int end = std::min(range.End, static_cast<int>(materials.size()));
    for (int m = std::max(range.First, 0); m < end; ++m) {
        if (materials[m].Diffuse.GlName != 0)
            glBindTexture(GL_TEXTURE_2D, materials[m].Diffuse.GlName);
        DrawLeafMeshes(layer, m);
    }
}

// A road material changes the bindings only when it has both of its textures.
void DrawRoadLayer()
{
    if (!TrackReady())
        return;
    const std::vector<TrackMaterial>& materials = TrackModel->Layers[TrackLayerRoad].Materials;
    for (size_t m = 0; m < materials.size(); ++m) {
        if (materials[m].Diffuse.GlName != 0 && materials[m].Second.GlName != 0) {
            EnableUnit2D(5, materials[m].Second.GlName);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, materials[m].Diffuse.GlName);
        }
        DrawLeafMeshes(TrackLayerRoad, static_cast<int>(m));
    }
}

int LayerMaterialCount(int layer)
{
    return TrackModel ? TrackModel->MaterialCount(layer) : 0;
}

void BindSceneLayer(GLuint singleSample, int msaaRenderbuffer)
{
    if (Multisampled()) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceMsaaFbo);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                     RaceMsaaRenderbuffers[msaaRenderbuffer]);
    } else {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, singleSample,
                                  0);
    }
}

void PlaceRaceView()
{
    ViewDistance = kRaceFarPlane;
    SetupProjection(ScreenWidth, ScreenHeight);
    UpdateRaceCamera(CameraCar, 1);
}

void BlitRace(GLbitfield buffers)
{
    glBlitFramebufferEXT(0, 0, ScreenWidth, ScreenHeight, 0, 0, ScreenWidth, ScreenHeight, buffers, GL_NEAREST);
}

void AttachBoth(GLenum multisampleRenderbuffer, GLuint texture)
{
    glFramebufferRenderbufferEXT(GL_READ_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                 multisampleRenderbuffer);
    glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
}

// --- the frame's steps -------------------------------------------------------------------

void SetFog()   // 1
{
    const float colour[4] = {SceneLightValues.FogColor[0], SceneLightValues.FogColor[1], SceneLightValues.FogColor[2],
                             1.0f};
    glFogfv(GL_FOG_COLOR, colour);
    glFogf(GL_FOG_DENSITY, SceneLightValues.FogDensity);
}

// The scene layer's draw buffers are set once a frame, and each step picks what it writes by the
// buffers' write masks: a software renderer finishes all the work it has gathered whenever the
// draw buffers change, which would split the frame into many smaller ones.
enum SceneOutput { SceneOutputNone, SceneOutputColour, SceneOutputVelocity, SceneOutputBoth };

void SelectSceneOutput(SceneOutput output)
{
    const GLboolean colour = output == SceneOutputColour || output == SceneOutputBoth;
    const GLboolean velocity = output == SceneOutputVelocity || output == SceneOutputBoth;
    glColorMaski(0, colour, colour, colour, colour);
    glColorMaski(1, velocity, velocity, velocity, velocity);
}

// What the scene's lit passes write: their colour, and their velocity while it is read.
void SelectLitSceneOutput()
{
    SelectSceneOutput(VelocityTargetRead() ? SceneOutputBoth : SceneOutputColour);
}

void BeginSceneLayer()   // 2, 3, 4
{
    BindSceneLayer(RaceSceneTexture, 0);
    glDrawBuffersARB(2, SceneDrawBuffers());
    SelectSceneOutput(SceneOutputColour);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PlaceRaceView();
}

// Without a reader of the velocity the backdrop still lays its depth, which hides what lies
// beyond it.
void DrawSky()   // 5, 6, 7
{
    DrawSkyDome(0.0f, kSkyDomeY, 0.0f);
    if (VelocityTargetRead()) {
        SelectSceneOutput(SceneOutputVelocity);
        glClearColor(0.5f, 0.5f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
    } else {
        SelectSceneOutput(SceneOutputNone);
    }
    const GlslProgram& sky = UseProgram(ProgramSky);
    RecomputeModelViewProjection();
    PassPreviousView(sky);
    glUniform1fARB(sky.Uniforms[UniformSpeedScale], 1.0f);
    DrawBackdropBox(0, 0, 0);
    glUseProgramObjectARB(0);
}

void DrawMapLayer()   // 8
{
    SelectLitSceneOutput();
    const GlslProgram& map = UseProgram(ProgramMap);
    SetShaderUniforms(MapUniforms);
    PassPreviousView(map);
    SetupShadowAndNoiseUnits();
    DrawTrackLayer(TrackLayerMap, {0, LayerMaterialCount(TrackLayerMap)});
}

// The flags draw with the Map program still bound, their matrices through its "matr".
void DrawClippingFlags()   // 9
{
    SelectSceneOutput(SceneOutputColour);
    MatrUniform = ShaderPrograms[ProgramMap].Uniforms[UniformMatr];
    UpdateClippingPointFlags();
    SelectLitSceneOutput();
    glUseProgramObjectARB(0);
}

// The cars' pass used units 1 and 2 since the map layer set them up.
void DrawRoad()   // 10
{
    SetupShadowAndNoiseUnits();
    const GlslProgram& road = UseProgram(ProgramRoad);
    SetShaderUniforms(RoadUniforms);
    RecomputeModelViewProjection();
    PassPreviousView(road);
    EnableUnit2D(3, LandscapeTextures[0].GlName);
    EnableUnit2D(4, LandscapeTextures[1].GlName);
    glActiveTexture(GL_TEXTURE0);
    DrawRoadLayer();
}

void DrawLand()   // 11
{
    const GlslProgram& land = UseProgram(ProgramLandscape);
    SetShaderUniforms(LandscapeUniforms);
    PassPreviousView(land);
    EnableUnit2D(5, LandscapeTextures[1].GlName);
    EnableUnit2D(4, LandscapeTextures[3].GlName);
    EnableUnit2D(3, LandscapeTextures[2].GlName);
    glActiveTexture(GL_TEXTURE0);
    DrawTrackLayer(TrackLayerLand, {0, LayerMaterialCount(TrackLayerLand)});
}

void EndTrackUnits()   // 12
{
    glUseProgramObjectARB(0);
    DisableUnits2D(5, 2);
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_3D);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_2D);
    ResetTextureMatrix(1);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
}

// The opaque cars go before the road and the land, so that what they hide of the track is
// never shaded. Both write depth and neither blends, so the picture is the one of the other
// order; the flags, which blend, stay before the cars.
void DrawOpaqueCars()   // 12, 13
{
    EndTrackUnits();
    DrawCars(0);
    RecomputeModelViewProjection();
}

void DrawMarks()   // 14
{
    SelectSceneOutput(SceneOutputNone);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    if (TireEffectsEnabled)
        DrawTireTracks();
    SelectLitSceneOutput();
}

void BeginCutOuts()   // 15
{
    if (Multisampled())
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE_ARB);
    else
        glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GEQUAL, kCutOutAlpha);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_CULL_FACE);
    if (GrassEnabled)
        DrawGrass();
}

void DrawTransparentParts()   // 16, 17, 18
{
    DisableUnits2D(7, 2);
    SetupShadowAndNoiseUnits();
    const GlslProgram& trans = UseProgram(ProgramTransparency);
    SetShaderUniforms(TransparencyUniforms);
    PassPreviousView(trans);
    DrawTrackLayer(TrackLayerTrans, TransparentPartMaterials(LayerMaterialCount(TrackLayerTrans)));
    glUseProgramObjectARB(0);
    EndShadowAndNoiseUnits();
}

void DrawTrees()   // 19
{
    const GlslProgram& trees = UseProgram(ProgramTrees);
    SetShaderUniforms(TreesUniforms);
    float ambient = 0.0f;
    if (TreeAmbient(CurrentSession.LightPreset, &ambient))
        glUniform1fARB(trees.Uniforms[UniformMatAmbient], ambient);
    PassPreviousView(trees);
    DrawTrackLayer(TrackLayerTrans, TreeMaterials(LayerMaterialCount(TrackLayerTrans)));
}

void EndCutOuts()   // 20
{
    glUseProgramObjectARB(0);
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    ResetTextureMatrix(1);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE_ARB);
}

void DrawOverlays()   // 21
{
    SelectSceneOutput(SceneOutputColour);
    if (NameTagsVisible)
        DrawRacerNameTags();
    DrawSunGlare();
    DrawExhaustFlames();
}

// A layer without smoke blurs to nothing: once the blurred target holds nothing, frames
// without smoke leave it as it is.
void DrawSmokeLayer()   // 22
{
    if (!TireEffectsEnabled)
        return;
    const bool smoke = AnyTireSmokeToDraw();
    if (!smoke && SmokeBlurBlank)
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, OffscreenFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                              RenderTargetTextures[4], 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 RaceDepthRenderbuffer);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTireSmoke();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    RenderBlurSmokePass(RenderTargetTextures[4], RenderTargetTextures[7], 0);
    RenderBlurSmokePass(RenderTargetTextures[7], RenderTargetTextures[8], 1);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_TEXTURE_2D);
    SmokeBlurBlank = !smoke;
}

// The glass is depth-tested against the whole scene, so only its colour is cleared.
void DrawGlassLayer()   // 23
{
    BindSceneLayer(RaceGlassTexture, 1);
    SelectSceneOutput(SceneOutputColour);
    glClear(GL_COLOR_BUFFER_BIT);
    SelectLitSceneOutput();
    PlaceRaceView();
    DrawCars(1);
}

void ReadBackView()   // 24
{
    SelectSceneOutput(SceneOutputBoth);   // the masks as every other pass expects them
    glDrawBuffersARB(2, DrawBuffersColorOnly);
    glGetFloatv(GL_MODELVIEW_MATRIX, ModelViewMatrix.m);
    glGetFloatv(GL_PROJECTION_MATRIX, ProjectionMatrix.m);
}

void ResolveMultisample()   // 25
{
    if (!Multisampled())
        return;
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, RaceMsaaFbo);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, RaceFbo);
    if (VelocityTargetRead()) {
        glReadBuffer(GL_COLOR_ATTACHMENT1_EXT);
        glDrawBuffer(GL_COLOR_ATTACHMENT1_EXT);
        BlitRace(GL_COLOR_BUFFER_BIT);
    }
    AttachBoth(RaceMsaaRenderbuffers[1], RaceGlassTexture);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    BlitRace(GL_COLOR_BUFFER_BIT);
    AttachBoth(RaceMsaaRenderbuffers[0], RaceSceneTexture);
    BlitRace(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BeginScreenSpace()   // 26
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glColor4f(1, 1, 1, 1);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The frame's last pass, kept so that the race picture can be drawn again from the same layers:
// they stay as they are until the next race frame.
struct LastPass {
    bool Smoke = false;
    float BlurScale = 0.0f;
    bool Drawn = false;          // a race frame has drawn it since the renderer started
    bool PictureMade = false;    // the race picture holds this frame
};
LastPass Last;

// With the low-quality effects the last pass joins and grades the layers itself; the motion blur
// reads them joined from the composite target.
void DrawLastPass(GLuint destination)
{
    if (LowQualityEffects)
        RenderRaceLayersPass(destination, 1.0f, Last.Smoke);
    else
        RenderMotionBlurPass(destination, RenderTargetTextures[5], Last.BlurScale);
}

// What this frame's last pass draws with, and the layers joined where the motion blur reads them.
void CompositeLayers()   // 27
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    Last = {};
    Last.Smoke = TireEffectsEnabled && !SmokeBlurBlank;   // adding a blank image changes nothing
    Last.BlurScale = MotionBlurScale(ScreenWidth, RenderFrameTime, PhotoMode != 0,
                                     MotionBlurPreviousViewValid.load(std::memory_order_acquire) != 0);
    Last.Drawn = true;
    if (!LowQualityEffects)
        RenderRaceLayersPass(RenderTargetTextures[5], 0.0f, Last.Smoke);
}

// The last pass straight into the back buffer.
void RunPostPass()   // 28
{
    DrawLastPass(kBackBuffer);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_TEXTURE_2D);
}

// From the next frame on the read-back view is this race's.
void RestoreFrameState()   // 31
{
    MotionBlurPreviousViewValid.store(1, std::memory_order_release);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace

void DrawFullScreenQuad(float width, float height)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(OrthoLeft, OrthoBottom);
    glTexCoord2f(width, 0);
    glVertex2f(OrthoRight, OrthoBottom);
    glTexCoord2f(width, height);
    glVertex2f(OrthoRight, OrthoTop);
    glTexCoord2f(0, height);
    glVertex2f(OrthoLeft, OrthoTop);
    glEnd();
}

bool TreeAmbient(int preset, float* ambient)
{
    if (preset < 0 || preset >= kLightPresetCount)
        return false;
    *ambient = kTreeAmbients[preset];
    return true;
}

MaterialRange TransparentPartMaterials(int materialCount)
{
    return {0, std::max(0, materialCount - 2)};
}

MaterialRange TreeMaterials(int materialCount)
{
    return {std::max(0, materialCount - 2), std::max(0, materialCount)};
}

namespace {

// With KESTRAVIN_STEP_TIMES set, every step of the frame is bracketed by glFinish and the
// medians of the last 30 frames go to stderr, in wall-clock time and in the process's CPU time
// (with LP_NUM_THREADS=0 a software renderer draws on this thread alone, and the CPU time then
// stays true on a busy machine): a test aid for software renderers, never on by default, since
// the glFinish calls themselves cost time.
struct TimedStep {
    const char* Name;
    void (*Draw)();
};

constexpr TimedStep kRaceSteps[] = {
    {"fog", SetFog},
    {"scene layer", BeginSceneLayer},
    {"sky", DrawSky},
    {"map", DrawMapLayer},
    {"flags", DrawClippingFlags},
    {"cars", DrawOpaqueCars},
    {"road", DrawRoad},
    {"land", DrawLand},
    {"end track", EndTrackUnits},
    {"marks", DrawMarks},
    {"grass", BeginCutOuts},
    {"transparent", DrawTransparentParts},
    {"trees", DrawTrees},
    {"end cut-outs", EndCutOuts},
    {"overlays", DrawOverlays},
    {"smoke", DrawSmokeLayer},
    {"glass", DrawGlassLayer},
    {"read back", ReadBackView},
    {"resolve", ResolveMultisample},
    {"screen space", BeginScreenSpace},
    {"composite", CompositeLayers},
    {"post", RunPostPass},
    {"hud", DrawHud},
    {"restore", RestoreFrameState},
};
constexpr int kRaceStepCount = static_cast<int>(sizeof kRaceSteps / sizeof kRaceSteps[0]);
constexpr int kTimedFrames = 30;

bool StepTimesWanted()
{
    static const bool wanted = std::getenv("KESTRAVIN_STEP_TIMES") != nullptr;
    return wanted;
}

double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double Median(double (&values)[kTimedFrames])
{
    std::sort(values, values + kTimedFrames);
    return values[kTimedFrames / 2];
}

void DrawTimedRaceView()
{
    static double wall[kRaceStepCount][kTimedFrames], cpu[kRaceStepCount][kTimedFrames];
    static int frame = 0;
    glFinish();
    for (int i = 0; i < kRaceStepCount; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMilliseconds();
        kRaceSteps[i].Draw();
        glFinish();
        cpu[i][frame] = ProcessCpuMilliseconds() - cpuStart;
        wall[i][frame] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (++frame < kTimedFrames)
        return;
    frame = 0;
    double wallTotal = 0.0, cpuTotal = 0.0;
    for (int i = 0; i < kRaceStepCount; ++i) {
        const double w = Median(wall[i]), c = Median(cpu[i]);
        wallTotal += w;
        cpuTotal += c;
        std::fprintf(stderr, "step %-14s %8.2f ms %8.2f ms cpu\n", kRaceSteps[i].Name, w, c);
    }
    std::fprintf(stderr, "step total          %8.2f ms %8.2f ms cpu\n", wallTotal, cpuTotal);
}

} // namespace

GLuint RacePicture()
{
    if (Last.Drawn && !Last.PictureMade) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        DrawLastPass(RenderTargetTextures[6]);
        glPopAttrib();
        Last.PictureMade = true;
    }
    return RenderTargetTextures[6];
}

void DrawRaceView()
{
    if (StepTimesWanted())
        return DrawTimedRaceView();
    for (const TimedStep& step : kRaceSteps)
        step.Draw();
}

int CheckGLError()
{
    LastGlError = 0;
    LastGlError = static_cast<int>(glGetError());
    if (LastGlError == GL_NO_ERROR)
        return 0;
    std::fprintf(stderr, "GL error 0x%04x\n", static_cast<unsigned>(LastGlError));
    return LastGlError;
}
