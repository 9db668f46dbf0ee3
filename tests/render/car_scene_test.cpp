// The five default cars on track 0's start slots, lit by the preset and shadowed by the sun.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "app/frame_snapshot.h"
#include "input/driving_controls.h"
#include "race/physics_math.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/car_drawing.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "tests/render/car_scene.h"

namespace {

TEST_F(CarSceneGl, ShowsTheFiveCarsWithLampsAndFlames)
{
    Cars[0].RenderBrakeLight = 1.0f;
    Cars[1].RenderReverseLight = 1.0f;
    for (int i : {2, 3, 4}) {
        Cars[i].RenderLimiterLevel = 1.0f;
        Cars[i].RenderEngineLoad = 1.0f;
    }
    FlameFlickerTimer = 1.0f;
    FlameFlickerThreshold = -3.0f;
    const SceneImage image = DrawScene({});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    SaveScreenshot(image, "cars_shadows_msaa0");
    int x = 0, y = 0;
    ASSERT_TRUE(ProjectToScreen(ToVector3(Cars[0].RenderPose.p), &x, &y));
    EXPECT_GT(image.Brightness(x, y), 5.0f);
}

} // namespace
