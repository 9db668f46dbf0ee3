/*
 * Draws one showroom frame in layers. DrawGarageScene steps the car and camera, brings the cube
 * map, paint and shadow map up to date, then draws the opaque layer into RenderTargetTextures[2]
 * and the glass layer into [1], the second over the depth the first left behind. CompositeLayers
 * joins them in [0], and the post and blur passes then reuse [1] and [2], so the order of these
 * steps matters. With multisampling both layers go through one multisampled buffer, and
 * ResolveLayer copies each out before the next is cleared.
 */
#include "render/garage_scene.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include "app/clock_state.h"
#include "app/snapshot_state.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "race/physics_math.h"
#include "race/race_camera.h"
#include "race/sample_car.h"
#include "race/world_step.h"
#include "render/car_drawing.h"
#include "render/car_paint.h"
#include "render/car_wheels.h"
#include "render/noise_textures.h"
#include "render/pass_views.h"
#include "render/post_passes.h"
#include "render/projection.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "render/shader_programs.h"
#include "render/shadow_maps.h"
#include "render/showroom_camera.h"
#include "render/sky_and_reflections.h"
#include "render/sun_glare.h"
#include "screens/part_pickers.h"
#include "screens/screen_state.h"

uint32_t ShowroomPicturesDrawn = 0;

namespace {

constexpr float kSkyDomeDepth = -125.0f;
constexpr float kShowroomViewDistance = 15000.0f;
constexpr float kTailLampGlow = 1.5f;
constexpr int kBodyPiece = 0;
constexpr int kGlassPiece = 1;
// Parts 0 to 3 are the wheels, which DrawCarWheels draws.
constexpr int kFirstBodyPart = 4;
constexpr int kExhaustPart = 5;
constexpr int kLastBodyPart = 9;
constexpr int kPartUnit4Texture = 51;
// Paint map kinds 2 and 3 belong to the wheels.
constexpr int kBodyColourKind = 0;
constexpr int kBodyTransparencyKind = 1;

// Chooses the path in BindLayerTarget, ResolveLayer and DrawShowroomCar, so its answer must not
// change within a frame.
bool Multisampled()
{
    return MsaaSamples > 0 && RaceMsaaFbo != 0;
}

// The framebuffer argument is a binding point, so ResolveLayer can attach to the draw side alone.
// The depth buffer is the same whichever colour texture is attached, which lets the glass layer
// reuse the opaque layer's depth.
void AttachGarageTarget(GLenum framebuffer, GLuint texture)
{
    glFramebufferTexture2DEXT(framebuffer, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
    glFramebufferRenderbufferEXT(framebuffer, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, GarageDepthRenderbuffer);
}

// The opaque and glass layers are drawn into the multisampled scene (colour only) or straight
// into their garage target.
void BindLayerTarget(GLuint texture)
{
    if (Multisampled()) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceMsaaFbo);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                     RaceMsaaRenderbuffers[0]);
        glDrawBuffersARB(2, DrawBuffersColorOnly);
    } else {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
        AttachGarageTarget(GL_FRAMEBUFFER_EXT, texture);
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    }
}

// Resolves the samples into the layer's texture; without multisampling the layer was drawn there
// directly. Both layers share one multisampled colour buffer, so this must run before the next
// layer's clear.
void ResolveLayer(GLuint texture)
{
    if (!Multisampled())
        return;
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, RaceMsaaFbo);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GarageFbo);
    AttachGarageTarget(GL_DRAW_FRAMEBUFFER_EXT, texture);
    // A multisampled source needs equal rectangles, and the depth bit needs GL_NEAREST, or GL
    // rejects the copy.
    glBlitFramebufferEXT(0, 0, ScreenWidth, ScreenHeightCopy, 0, 0, ScreenWidth, ScreenHeightCopy,
                         GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
}

// The cube map shows the sky and the ground under the car, never the car or the camera: while
// the player reads a menu nothing of it changes, and it is rendered again only when it would.
void RenderShowroomCubeMap(const Vector3& shown)
{
    if (!CubeMapShows(CubeMapSceneAround(shown)))
        RenderEnvironmentCubeMap(false, RenderCameraEye, RenderCameraCentre, RenderCameraUp, shown);
}

void LookThroughCamera()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(RenderCameraEye.x, RenderCameraEye.y, RenderCameraEye.z, RenderCameraCentre.x, RenderCameraCentre.y,
              RenderCameraCentre.z, RenderCameraUp.x, RenderCameraUp.y, RenderCameraUp.z);
}

void ViewAndLight()
{
    LookThroughCamera();
    glGetFloatv(GL_TRANSPOSE_MODELVIEW_MATRIX, CameraMatrixTransposed.m);
    // The transposed matrix is stored by rows, so these nine elements are its upper-left 3 x 3,
    // and elements 3, 7 and 11, the translation, are skipped: CameraRotation[3] takes m[4].
    constexpr int kRotationElements[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        CameraRotation[i] = CameraMatrixTransposed.m[kRotationElements[i]];
    SetSceneLighting();
}

void RenderShowroomShadow()
{
    // With shadows off the map is cleared rather than left alone, because DrawGround loads the
    // shadow matrix either way.
    const bool shadows = ShadowMapSize > kShadowsOffMapSize;
    SetupPassView(shadows ? GarageShadowPass : GaragePlainPass);
    LookThroughCamera();
    ComputeCameraBasis();
    glLoadIdentity();
    if (shadows)
        RenderShadowMapGarageCar();
    else
        ClearShadowMap();
}

// Multiplies onto the current modelview, so the caller must have the car's pose loaded. A missing
// model draws nothing.
void DrawPart(Model* model, const Matrix4& placement, int group)
{
    if (!model)
        return;
    glPushMatrix();
    glMultMatrixf(placement.m);
    model->DrawMeshVBO(-1, group);
    glPopMatrix();
}

void DrawBodyParts(const CSampleCar& car)
{
    for (int part = kFirstBodyPart; part <= kLastBodyPart; ++part) {
        Model* model = CarPartModels[0][CarModelLod][part];
        if (part != kExhaustPart) {
            DrawPart(model, car.PartPlacements[part], 0);
            continue;
        }
        // The car's record decides the exhaust, or ActiveCar when it has none; layout 2 draws the
        // model twice and an unknown layout not at all.
        const ExhaustOutlets outlets = ExhaustLayoutOutlets(car.Record ? car.Record->ExhaustLayout : ActiveCar.ExhaustLayout);
        for (int i = 0; i < outlets.Count; ++i)
            DrawPart(model, ExhaustOutletPlacement(car.PartPlacements[part], outlets.Outlets[i]),
                     outlets.Outlets[i].Group);
    }
}

void BindUnit4(GLuint texture)
{
    glActiveTexture(GL_TEXTURE4);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
}

// The car's shell, exhaust pipe and lamps (opaque) or its glass and lamp lenses, tail lamps lit.
// The showroom car is the one the player looks at closely: the full car program whatever the
// shader quality, at the detail level the renderer last chose.
void DrawShowroomCar(int pass, bool carShown)
{
    // Begun and ended even when no car is shown. The draw buffers are chosen after this call so
    // that the choice below holds.
    const BoundCarProgram before = BeginCarPassWith(pass, ProgramObjects, kObjectsUniformSet);
    if (!Multisampled())
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);   // the showroom keeps no velocity image
    else
        glDrawBuffersARB(2, DrawBuffersColorOnly);
    const CSampleCar& car = Cars[0];
    Model* body = CarModels[0][CarModelLod][pass == 0 ? kBodyPiece : kGlassPiece];
    BindUnit4(CarPaintMaps[kBodyTransparencyKind][0]);
    if (carShown && body) {
        const auto colour = static_cast<int32_t>(CarPaintMaps[kBodyColourKind][0]);
        glPushMatrix();
        glMultMatrixf(PoseMatrix(car.Pose).m);
        body->DrawMeshesWithParams(colour, 0.0f, kTailLampGlow, 0.0f, 0, pass == 0 ? 3 : 4);
        if (pass == 0) {
            BindUnit4(BaseTextures[kPartUnit4Texture].GlName);
            DrawBodyParts(car);
            // Wheels are drawn in the opaque pass only, so their velocity matrices move on once a
            // frame.
            DrawCarWheels(0, false);
        }
        glPopMatrix();
    }
    EndCarPass(before);
}

// The menu ground under the Garage program: its two materials, the shadow, noise and the menu's
// landscape pictures. Culling and the alpha test come back as they were: the menu pictures drawn
// after the showroom rely on the alpha test the renderer set up.
void DrawGround()
{
    // Returns before any state is changed, leaving the ground undrawn.
    if (!MenuRoadModel || !ShaderPrograms[ProgramGarage].Program)
        return;
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    LoadShadowTextureMatrix(1);
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, NoiseTexture3D);
    for (int unit : {3, 4}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, LandscapeTextures[unit - 3].GlName);
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    const GlslProgram& program = ShaderPrograms[ProgramGarage];
    glUseProgramObjectARB(program.Program);
    SetShaderUniforms(17);
    ModelViewProjection = ProjectionMatrix * ModelViewMatrix;
    glUniformMatrix4fvARB(program.Uniforms[UniformMatr], 1, GL_FALSE, ModelViewProjection.m);
    MenuRoadModel->DrawMultiUV();
    glUseProgramObjectARB(0);
    glPopAttrib();
    for (int unit : {5, 4, 3}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_3D);
    // Unit 1's texture matrix is not covered by the attribute pop, so it is reset by hand, and the
    // matrix mode goes back to modelview for the push and pop calls of later drawing.
    glActiveTexture(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
}

// Fills the projection CompositeLayers sets, -400 to 400 by -200 to 200. Rectangle textures take
// texel coordinates rather than 0 to 1, hence w and h.
void ScreenImage(GLuint texture)
{
    const float w = static_cast<float>(ScreenWidth);
    const float h = static_cast<float>(ScreenHeightCopy);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(-400.0f, -200.0f);
    glTexCoord2f(w, 0); glVertex2f(400.0f, -200.0f);
    glTexCoord2f(w, h); glVertex2f(400.0f, 200.0f);
    glTexCoord2f(0, h); glVertex2f(-400.0f, 200.0f);
    glEnd();
}

// The glass layer over the opaque one into RenderTargetTextures[0].
void CompositeLayers()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                              RenderTargetTextures[0], 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-400.0, 400.0, -200.0, 200.0, -1.0, 1.0);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    // The opaque layer replaces what is there. The glass layer is then blended over it by its
    // alpha: 0 leaves the opaque colour, and 0.25 gives a quarter glass and three quarters opaque.
    glDisable(GL_BLEND);
    ScreenImage(RenderTargetTextures[2]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ScreenImage(RenderTargetTextures[1]);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

// Entries past Count are zeroed and look like an unmirrored group 0, so callers must stop at
// Count.
ExhaustOutlets ExhaustLayoutOutlets(int layout)
{
    switch (layout) {
    case 0: return {1, {{0, false}, {}}};
    case 1: return {1, {{1, false}, {}}};
    case 2: return {2, {{0, false}, {1, true}}};
    default: return {0, {}};
    }
}

// Element 14 is the z translation in GL's column order: 0.4 becomes -0.4. The orientation is not
// mirrored, so the triangles keep their winding.
Matrix4 ExhaustOutletPlacement(const Matrix4& exhaustPlacement, const ExhaustOutlet& outlet)
{
    Matrix4 placement = exhaustPlacement;
    if (outlet.Mirrored)
        placement.m[14] = -placement.m[14];
    return placement;
}

void DrawGarageScene()
{
    if (!GarageFbo || !RenderTargetTextures[0])
        return;
    glFogfv(GL_FOG_COLOR, SceneLightValues.FogColor);
    glFogf(GL_FOG_DENSITY, SceneLightValues.FogDensity);
    CSampleCar& car = Cars[0];
    // The wheels settle straight, except on the tire picker, which shows the tires turned.
    car.Steering = CurrentScreen.load(std::memory_order_acquire) == ScreenTires ? kTirePickerSteering : 0.0f;
    car.TakeRenderCopies();
    RunGarageSimulationStep(static_cast<float>(FrameSecondsClamped));
    UpdateGarageCamera();
    const PxVec3 shown = car.RenderPose.p;
    RenderShowroomCubeMap({shown.x, shown.y, shown.z});
    // Composed before either layer is drawn, since the car is drawn with these paint maps. Acquire
    // order makes what was written before a release store of the flag visible here.
    if (PaintDirty.load(std::memory_order_acquire))
        ComposeCarPaint(0, ActiveCar);
    RenderShowroomShadow();
    const bool carShown = !IsEmptyCarSlot(ActiveCar);

    ViewDistance = kShowroomViewDistance;
    SetupProjection(ScreenWidth, ScreenHeightCopy);
    BindLayerTarget(RenderTargetTextures[2]);
    // Alpha 0 matters for the glass layer, whose clear below relies on this value: pixels without
    // glass must add nothing in CompositeLayers.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ViewAndLight();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glPushMatrix();
    DrawSkyDome(car.Pose.p.x, kSkyDomeDepth, car.Pose.p.z);
    glPopMatrix();
    DrawShowroomCar(0, carShown);
    DrawGround();
    DrawSunGlare();
    ResolveLayer(RenderTargetTextures[2]);

    BindLayerTarget(RenderTargetTextures[1]);
    // Colour only: the opaque layer's depth stays for the glass to be tested against.
    glClear(GL_COLOR_BUFFER_BIT);
    ViewAndLight();
    DrawShowroomCar(1, carShown);
    ResolveLayer(RenderTargetTextures[1]);

    CompositeLayers();
    // Overwrites the glass layer in [1], which is no longer needed once composited.
    RenderMenuPostPass(RenderTargetTextures[0], RenderTargetTextures[1], 1.0f);
    if (!LowQualityEffects) {
        // The picture goes from [1] through [2] to [3], then back through [2] to [3], the last
        // argument alternating between 0 and 1. [2] is scratch here, and [1] keeps the sharp
        // picture.
        RenderBlurMenuPass(RenderTargetTextures[1], RenderTargetTextures[2], 0);
        RenderBlurMenuPass(RenderTargetTextures[2], RenderTargetTextures[3], 1);
        RenderBlurMenuPass(RenderTargetTextures[3], RenderTargetTextures[2], 0);
        RenderBlurMenuPass(RenderTargetTextures[2], RenderTargetTextures[3], 1);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glUseProgramObjectARB(0);
    // The layers used ScreenHeightCopy; drawing to the window after this uses ScreenHeight.
    SetupProjection(ScreenWidth, ScreenHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ++ShowroomPicturesDrawn;
}
