#include "render/garage_scene.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>

#include "app/clocks.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "race/physics_math.h"
#include "race/race_camera.h"
#include "race/sample_car.h"
#include "race/world_step.h"
#include "render/car_drawing.h"
#include "render/car_paint.h"
#include "render/pass_views.h"
#include "render/post_passes.h"
#include "render/projection.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "render/shader_programs.h"
#include "render/shadow_maps.h"
#include "render/sky_and_reflections.h"
#include "render/sun_glare.h"
#include "screens/screen_driver.h"

namespace {

constexpr float kShotSeconds = 15.0f;
constexpr int kShotCount = 11;
constexpr float kSkyDomeDepth = -125.0f;
constexpr float kShowroomFarPlane = 3000.0f;

// The showroom camera until its shot tables land: each shot circles the car from its own
// bearing, height and distance.
void PlaceShowroomCamera(const Vector3& car)
{
    ShowroomShotTimer += 0.01f * static_cast<float>(FrameTime);
    if (ShowroomShotTimer > kShotSeconds) {
        ShowroomShotTimer = 0.0f;
        RandomTip = (RandomTip + 1 + std::rand() % (kShotCount - 1)) % kShotCount;
    }
    const float bearing = 0.571f * static_cast<float>(RandomTip) + 0.02f * ShowroomShotTimer;
    const float distance = 15.0f + 1.5f * static_cast<float>(RandomTip % 4);
    const float height = 2.0f + 1.0f * static_cast<float>(RandomTip % 3);
    CameraEye = {car.x + distance * std::sin(bearing), car.y + height, car.z + distance * std::cos(bearing)};
    CameraCentre = {car.x, car.y + 0.5f, car.z};
    CameraUp = {0.0f, 1.0f, 0.0f};
}

void LookThroughShowroomCamera()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(CameraEye.x, CameraEye.y, CameraEye.z, CameraCentre.x, CameraCentre.y, CameraCentre.z, CameraUp.x,
              CameraUp.y, CameraUp.z);
    glGetFloatv(GL_TRANSPOSE_MODELVIEW_MATRIX, CameraMatrixTransposed.m);
    constexpr int kRotationElements[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        CameraRotation[i] = CameraMatrixTransposed.m[kRotationElements[i]];
    SetSceneLighting();
}

bool Multisampled()
{
    return MsaaSamples > 0 && RaceMsaaFbo != 0;
}

void AttachGarageTarget(GLenum framebuffer, GLuint texture)
{
    glFramebufferTexture2DEXT(framebuffer, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
    glFramebufferRenderbufferEXT(framebuffer, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, GarageDepthRenderbuffer);
}

void BindOpaqueTarget()
{
    if (Multisampled()) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceMsaaFbo);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                     RaceMsaaRenderbuffers[0]);
        glDrawBuffersARB(2, DrawBuffersColorOnly);
    } else {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
        AttachGarageTarget(GL_FRAMEBUFFER_EXT, RenderTargetTextures[2]);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ResolveOpaqueTarget()
{
    if (!Multisampled())
        return;
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, RaceMsaaFbo);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GarageFbo);
    AttachGarageTarget(GL_DRAW_FRAMEBUFFER_EXT, RenderTargetTextures[2]);
    glBlitFramebufferEXT(0, 0, ScreenWidth, ScreenHeight, 0, 0, ScreenWidth, ScreenHeight,
                         GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// The glass is depth-tested against the resolved opaque scene, so only its colour is cleared.
void BindGlassTarget()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
    AttachGarageTarget(GL_FRAMEBUFFER_EXT, RenderTargetTextures[1]);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void ScreenImage(GLuint texture)
{
    const float w = static_cast<float>(ScreenWidth);
    const float h = static_cast<float>(ScreenHeight);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(-400.0f, -200.0f);
    glTexCoord2f(w, 0); glVertex2f(400.0f, -200.0f);
    glTexCoord2f(w, h); glVertex2f(400.0f, 200.0f);
    glTexCoord2f(0, h); glVertex2f(-400.0f, 200.0f);
    glEnd();
}

void CompositeLayers()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                              RenderTargetTextures[0], 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    glUseProgramObjectARB(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-400.0, 400.0, -200.0, 200.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glDisable(GL_BLEND);
    ScreenImage(RenderTargetTextures[2]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ScreenImage(RenderTargetTextures[1]);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_TEXTURE_2D);
}

void RenderShowroomShadow()
{
    if (ShadowMapSize > kShadowsOffMapSize) {
        SetupPassView(GarageShadowPass);
        RenderShadowMapGarageCar();
    } else {
        SetupPassView(GaragePlainPass);
        ClearShadowMap();
    }
}

}  // namespace

void DrawGarageScene()
{
    if (!GarageFbo || !RenderTargetTextures[0])
        return;
    glFogfv(GL_FOG_COLOR, SceneLightValues.FogColor);
    glFogf(GL_FOG_DENSITY, SceneLightValues.FogDensity);
    CSampleCar& car = Cars[0];
    car.TakeRenderCopies();
    RunGarageSimulationStep(static_cast<float>(FrameSecondsClamped));
    const bool carShown = !IsEmptyCarSlot(ActiveCar) && CarModels[0][0][0] != nullptr;
    const PxVec3 at = car.RenderPose.p;
    PlaceShowroomCamera({at.x, at.y, at.z});
    if (PaintDirty.load(std::memory_order_acquire))
        ComposeCarPaint(0, ActiveCar);
    RenderShowroomShadow();

    ViewDistance = kShowroomFarPlane;
    SetupProjection(ScreenWidth, ScreenHeight);
    BindOpaqueTarget();
    LookThroughShowroomCamera();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glPushMatrix();
    DrawSkyDome(at.x, kSkyDomeDepth, at.z);
    glPopMatrix();
    CarModelLod = 0;
    if (carShown)
        DrawShowroomCar(0);
    DrawSunGlare();
    ResolveOpaqueTarget();

    BindGlassTarget();
    SetupProjection(ScreenWidth, ScreenHeight);
    LookThroughShowroomCamera();
    glEnable(GL_DEPTH_TEST);
    if (carShown)
        DrawShowroomCar(1);

    CompositeLayers();
    RenderMenuPostPass(RenderTargetTextures[0], RenderTargetTextures[1], 1.0f);
    if (!LowQualityEffects) {
        RenderBlurMenuPass(RenderTargetTextures[1], RenderTargetTextures[2], 0);
        RenderBlurMenuPass(RenderTargetTextures[2], RenderTargetTextures[3], 1);
        RenderBlurMenuPass(RenderTargetTextures[3], RenderTargetTextures[2], 0);
        RenderBlurMenuPass(RenderTargetTextures[2], RenderTargetTextures[3], 1);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glUseProgramObjectARB(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    SetupProjection(ScreenWidth, ScreenHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
