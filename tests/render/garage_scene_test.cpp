// The showroom behind the menus, drawn with the race scene's cars and renderer.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "render/car_paint.h"
#include "render/garage_scene.h"
#include "render/render_targets.h"
#include "screens/screen_driver.h"
#include "tests/render/car_scene.h"

namespace {

SceneImage ReadTarget(GLuint texture)
{
    SceneImage image;
    image.Width = ScreenWidth;
    image.Height = ScreenHeight;
    image.Rgb.resize(static_cast<size_t>(3 * image.Width * image.Height));
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGB, GL_UNSIGNED_BYTE, image.Rgb.data());
    return image;
}

class GarageSceneGl : public CarSceneGl {
protected:
    void SetUp() override
    {
        CarSceneGl::SetUp();
        CurrentScreen = ScreenMainMenu;
        TargetScreen = ScreenMainMenu;
        SetupNewCar(0, ActiveCar);
    }
    void TearDown() override
    {
        CurrentScreen = ScreenRace;
        CarSceneGl::TearDown();
    }
};

// Three showroom frames with a fresh paint request; the shown image and the blurred copy.
void ExpectShowroomDrawn(const std::string& name)
{
    PaintDirty = 1;
    for (int frame = 0; frame < 3; ++frame)
        DrawGarageScene();
    EXPECT_EQ(PaintDirty.load(), 0) << "the showroom composes the player's paint";
    const SceneImage shown = ReadTarget(RenderTargetTextures[1]);
    const SceneImage blurred = ReadTarget(RenderTargetTextures[3]);
    CarSceneGl::SaveScreenshot(shown, name);
    CarSceneGl::SaveScreenshot(blurred, name + "_blurred");
    EXPECT_GT(shown.Brightness(ScreenWidth / 2, ScreenHeight / 2), 5.0f) << "the car stands in the middle";
    EXPECT_GT(blurred.Brightness(ScreenWidth / 2, ScreenHeight / 2), 5.0f);
    GLint framebuffer = -1, program = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(program, 0);
}

TEST_F(GarageSceneGl, DrawsTheCarIntoTheShowroomTargetsAndTheBlurredCopy)
{
    for (int samples : {4, 0}) {
        SCOPED_TRACE(samples);
        StartRenderer(samples);
        ExpectShowroomDrawn(samples ? "garage_scene_msaa" : "garage_scene");
    }
}

}  // namespace
