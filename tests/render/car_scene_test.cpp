// The five default cars behind track 0's first start slot, lit by the preset and shadowed by
// the sun, with and without multisampling and shadows, and from the cockpit.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "input/driving_controls.h"
#include "race/physics_math.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/car_drawing.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "render/shadow_maps.h"
#include "tests/render/car_scene.h"

namespace {

// Brake lamps on car 0, reversing lamps on car 1, the rev limiter on 2 to 4.
void LightTheScene()
{
    Cars[0].RenderBrakeLight = 1.0f;
    Cars[1].RenderReverseLight = 1.0f;
    for (int i : {2, 3, 4}) {
        Cars[i].RenderLimiterLevel = 1.0f;
        Cars[i].RenderEngineLoad = 1.0f;
    }
    FlameFlickerTimer = 1.0f;
    FlameFlickerThreshold = -3.0f;
}

TEST_F(CarSceneGl, TheLitSceneWithAndWithoutMultisamplingAndShadows)
{
    LightTheScene();
    for (int samples : {0, 4}) {
        StartRenderer(samples);
        for (bool shadows : {true, false}) {
            SceneOptions options;
            options.Shadows = shadows;
            const SceneImage image = DrawScene(options);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << samples << " " << shadows;
            SaveScreenshot(image, std::string("cars_") + (shadows ? "shadows" : "noshadows") + "_msaa" +
                                      std::to_string(samples));
            int x = 0, y = 0;
            ASSERT_TRUE(ProjectToScreen(CarPoint(0, 0.0f, 2.7f, 0.0f), &x, &y));
            EXPECT_GT(image.Redness(x, y), 60.0f) << "car 0's roof, painted red";
            ASSERT_TRUE(ProjectToScreen(CarPoint(1, 0.0f, 2.9f, 0.0f), &x, &y));
            EXPECT_GT(image.Brightness(x, y), 40.0f) << "car 1";
        }
    }
    CameraView = 3;
    // The race camera's cockpit place: 0.95 back, 1.2 up and 0.65 to the driver's side.
    Vector3 eye = CarPoint(0, -0.95f, 1.2f, -0.65f), centre = CarPoint(0, 4.05f, 1.2f, -0.65f);
    Cars[0].RenderSteerAngleLeft = 0.15f;
    SceneOptions cockpit;
    cockpit.Eye = eye;
    cockpit.Centre = centre;
    CurrentSession.RaceStarted = 1;
    SaveScreenshot(DrawScene(cockpit), "cockpit_view");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    StartRenderer(0);
}

TEST_F(CarSceneGl, FiveHundredFramesLeaveNoGlErrorAndNoNewGlObjects)
{
    LightTheScene();
    // The passes only: a small viewport keeps the frames quick under a software renderer.
    ScreenWidth = 64;
    ScreenHeight = 36;
    for (int samples : {0, 4}) {
        StartRenderer(samples);
        ScreenWidth = 64;
        ScreenHeight = 36;
        const LiveGlObjects before = CountLiveGlObjects();
        ASSERT_GT(before.Textures, 0);
        Vector3 eye, centre;
        ChaseView(&eye, &centre);
        RenderCameraEye = eye;
        for (int frame = 0; frame < 500; ++frame) {
            LowQualityEffects = frame % 2;
            RenderShadowMapWorld();
            BindSceneTarget();
            DrawCars(0);
            DrawExhaustFlames();
            DrawCars(1);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << samples;
        EXPECT_TRUE(CountLiveGlObjects() == before) << samples;
    }
    StartRenderer(0);
}

} // namespace
