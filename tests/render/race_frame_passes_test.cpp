// The race frame's cheaper ways of drawing its passes, each against the way it stands in for:
// the programs built without shadow taps while shadows are off, the frame without velocity while
// no pass reads it, the layers joined and graded in one pass, and the HUD's side shading laid
// from its prepared layer. Each pair must give the same picture, within 2/255 per channel.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "race/race_records.h"
#include "screens/screen_driver.h"
#include "render/car_drawing.h"
#include "render/garage_scene.h"
#include "render/post_passes.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/shader_programs.h"
#include "render/shadow_maps.h"
#include "render/showroom_camera.h"
#include "render/sun_glare.h"
#include "tests/render/race_frame.h"
#include "tests/support/ppm_picture.h"
#include "ui/hud.h"

namespace {

constexpr int kAllowance = 2;   // per channel, of 255

::testing::AssertionResult SamePicture(const SceneImage& expected, const SceneImage& drawn)
{
    const PictureDifference d = ComparePictures(expected.Rgb, drawn.Rgb, kAllowance);
    if (d.Largest <= kAllowance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "largest difference " << d.Largest << "/255, " << d.PixelsOver
                                         << " pixels over " << kAllowance;
}

// The programs as start-up builds them for a shadow map of that size; the size in force stays.
void BuildProgramsFor(int shadowMapSize)
{
    const int inForce = ShadowMapSize;
    ShadowMapSize = shadowMapSize;
    ASSERT_TRUE(BuildShaderPrograms());
    ShadowMapSize = inForce;
}

double MeanOf(const SceneImage& image)
{
    double sum = 0.0;
    for (uint8_t v : image.Rgb)
        sum += v;
    return image.Rgb.empty() ? 0.0 : sum / static_cast<double>(image.Rgb.size());
}

class RaceFramePassesGl : public RaceFrameGl {
protected:
    void SetUp() override
    {
        RaceFrameGl::SetUp();
        Vector3 eye, centre;
        ChaseView(&eye, &centre);
        TakeStepCopies(eye, centre);
    }
    void TearDown() override
    {
        ShadowMapSize = 1024;   // the programs the rest of the suite draws with
        BuildShaderPrograms();
        RaceFrameGl::TearDown();
    }

    // With no frame time nothing moves between frames (smoke, flames, glare, flags), so two
    // frames drawn the same way are the same picture. The first frame settles what a frame
    // settles once (the flame flicker, the sun glare's query).
    static void DrawStillFrames()
    {
        RenderFrameTime = 0.0;
        SunGlareIntensity = 1.0f;
        DrawFrame();
        DrawFrame();
    }


    static void FillTexture(GLuint texture, float r, float g, float b)
    {
        BindOffscreenTarget(texture);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
};

// Shadows off: the map is cleared, so the full programs find every surface lit. The programs
// built for shadows off take no taps (their shadow uniforms fall away) and must light it the same.
TEST_F(RaceFramePassesGl, ShadowFreeProgramsDrawWhatTheFullOnesDrawOverALitMap)
{
    const ShaderProgramId lit[] = {ProgramRoad, ProgramLandscape, ProgramMap, ProgramTransparency,
                                   ProgramObjects, ProgramObjectsLS, ProgramGarage};
    for (bool lowQuality : {false, true}) {
        ApplySettings({0, false, false, true, true, lowQuality});
        ClearShadowMap();
        BuildProgramsFor(1024);
        for (ShaderProgramId id : lit)
            EXPECT_NE(ShaderPrograms[id].Uniforms[UniformDistortShadowTexel], -1) << ShaderProgramTable(id).Name;
        DrawStillFrames();
        const SceneImage full = FinalImage();
        BuildProgramsFor(kShadowsOffMapSize);
        for (ShaderProgramId id : lit)
            EXPECT_EQ(ShaderPrograms[id].Uniforms[UniformDistortShadowTexel], -1) << ShaderProgramTable(id).Name;
        DrawStillFrames();
        const SceneImage shadowFree = FinalImage();
        EXPECT_GT(MeanOf(full), 20.0);
        EXPECT_TRUE(SamePicture(full, shadowFree)) << (lowQuality ? "low quality" : "full quality");
        SaveScreenshot(shadowFree, std::string("shadow_free_programs_") + (lowQuality ? "low" : "full"));
    }
}

// The race scene's depth, as the frame leaves it.
std::vector<float> SceneDepth()
{
    std::vector<float> depth(static_cast<size_t>(ScreenWidth) * ScreenHeight);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return depth;
}

// With the low-quality screen pass nothing reads the velocity: the frame neither clears nor
// writes it, and the scene it draws is the scene drawn with the velocity: the same colours and
// the same depth, the sky's backdrop included (it hides what lies beyond it). Without cars the
// scene passes are the same at both qualities, so the scene layers can be set side by side.
TEST_F(RaceFramePassesGl, TheVelocityIsLeftAloneWhileNoPassReadsItAndTheSceneStaysTheSame)
{
    CurrentSession.RacerCount = 0;
    ApplySettings({0, true, false, true, false, false});
    ASSERT_TRUE(VelocityTargetRead());
    DrawStillFrames();
    const SceneImage withVelocity = ReadRectTexture(RaceSceneTexture);
    const std::vector<float> depthWithVelocity = SceneDepth();
    const SceneImage velocity = ReadRectTexture(MotionBlurTexture);
    EXPECT_NEAR(MeanOf(velocity), (128.0 + 128.0 + 0.0) / 3.0, 2.0);   // (0.5, 0.5, 0): no motion

    ApplySettings({0, true, false, true, false, true});
    ASSERT_FALSE(VelocityTargetRead());
    FillTexture(MotionBlurTexture, 1.0f, 0.0f, 1.0f);
    DrawStillFrames();
    const SceneImage untouched = ReadRectTexture(MotionBlurTexture);
    EXPECT_EQ(MeanOf(untouched), (255.0 + 0.0 + 255.0) / 3.0);
    const SceneImage withoutVelocity = ReadRectTexture(RaceSceneTexture);
    EXPECT_GT(MeanOf(withVelocity), 20.0);
    EXPECT_TRUE(SamePicture(withVelocity, withoutVelocity));
    EXPECT_TRUE(SceneDepth() == depthWithVelocity);
}

// The layers as the frame used to join them, pass by pass: the scene, the glass blended over it,
// the smoke screened over both, into the composite target; then the screen post pass.
void JoinLayersPassByPass(bool smoke)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                              RenderTargetTextures[5], 0);
    glDrawBuffersARB(2, DrawBuffersColorOnly);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glColor4f(1, 1, 1, 1);
    const auto quad = [](GLuint texture, float width, float height) {
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
        DrawFullScreenQuad(width, height);
    };
    const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
    glDisable(GL_BLEND);
    quad(RaceSceneTexture, w, h);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    quad(RaceGlassTexture, w, h);
    if (smoke) {
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
        quad(RenderTargetTextures[8], static_cast<float>(SmallTargetWidth), static_cast<float>(SmallTargetHeight));
    }
    glDisable(GL_BLEND);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// The glass layer from left to right through every alpha and through a range of colours.
void PaintGlassRamp()
{
    BindOffscreenTarget(RaceGlassTexture);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glColor4f(1.0f, 0.5f, 0.2f, 0.0f);
    glVertex2f(0, 0);
    glColor4f(0.2f, 0.6f, 1.0f, 1.0f);
    glVertex2f(1, 0);
    glColor4f(0.9f, 0.9f, 0.1f, 1.0f);
    glVertex2f(1, 1);
    glColor4f(0.0f, 0.3f, 0.6f, 0.0f);
    glVertex2f(0, 1);
    glEnd();
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

TEST_F(RaceFramePassesGl, OneLayersPassDrawsWhatTheSeparatePassesDraw)
{
    ApplySettings({0, true, true, true, true, true});
    LaySlidingMarks();
    DrawStillFrames();
    const SceneImage smoke =
        ReadTexture(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[8], SmallTargetWidth, SmallTargetHeight);
    ASSERT_GT(MeanOf(smoke), 0.0);   // the frame has smoke to screen
    PaintGlassRamp();   // glass of every alpha, over the frame's scene
    for (bool withSmoke : {false, true}) {
        const char* name = withSmoke ? "with smoke" : "without smoke";
        JoinLayersPassByPass(withSmoke);
        const SceneImage composite = ReadRectTexture(RenderTargetTextures[5]);
        RenderScreenPostPass(RenderTargetTextures[5], RenderTargetTextures[6], 1.0f);
        const SceneImage graded = ReadRectTexture(RenderTargetTextures[6]);

        RenderRaceLayersPass(RenderTargetTextures[5], 0.0f, withSmoke);
        EXPECT_TRUE(SamePicture(composite, ReadRectTexture(RenderTargetTextures[5]))) << name;
        RenderRaceLayersPass(RenderTargetTextures[6], 1.0f, withSmoke);
        EXPECT_TRUE(SamePicture(graded, ReadRectTexture(RenderTargetTextures[6]))) << name;
    }
    SaveScreenshot(ReadRectTexture(RenderTargetTextures[6]), "race_layers_joined");
    EXPECT_EQ(CheckGLError(), 0);
}

// The HUD over the last race picture, in a target of the race's size.
SceneImage HudOverTheRacePicture()
{
    glCopyImageSubData(RacePicture(), GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, 0, RenderTargetTextures[5],
                       GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, 0, ScreenWidth, ScreenHeight, 1);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                              RenderTargetTextures[5], 0);
    glDrawBuffersARB(2, DrawBuffersColorOnly);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
    DrawHud();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return RaceFrameGl::ReadRectTexture(RenderTargetTextures[5]);
}

TEST_F(RaceFramePassesGl, TheSideShadingFromItsLayerIsTheShadingDrawnDirectly)
{
    HudVisible = 1;
    RenderRaceClock = 30.0;   // past the countdown
    DrawStillFrames();
    const GLuint layer = HudLayerTexture;
    HudLayerTexture = 0;   // no layer: the HUD filters the shading's picture itself
    const SceneImage direct = HudOverTheRacePicture();
    HudLayerTexture = layer;
    const SceneImage fromLayer = HudOverTheRacePicture();
    EXPECT_TRUE(HudLayerFilled);
    EXPECT_TRUE(SamePicture(direct, fromLayer));
    // The shading darkens the edges: without it the HUD's left edge would be the race picture's.
    const SceneImage picture = FinalImage();
    EXPECT_LT(fromLayer.Brightness(10, ScreenHeight / 2), picture.Brightness(10, ScreenHeight / 2) - 5.0f);
    SaveScreenshot(fromLayer, "hud_side_shading_from_layer");

    // A new interface space (another screen shape) fills the layer again.
    const float left = OrthoLeft;
    OrthoLeft += 40.0f;
    HudLayerTexture = 0;
    const SceneImage movedDirect = HudOverTheRacePicture();
    HudLayerTexture = layer;
    EXPECT_TRUE(SamePicture(movedDirect, HudOverTheRacePicture()));
    OrthoLeft = left;
    EXPECT_EQ(CheckGLError(), 0);
}

SceneImage LowerLeftCorner(const SceneImage& image, int width, int height)
{
    SceneImage corner;
    corner.Width = width;
    corner.Height = height;
    for (int y = 0; y < height; ++y) {
        const auto row = image.Rgb.begin() + static_cast<std::ptrdiff_t>(y) * image.Width * 3;
        corner.Rgb.insert(corner.Rgb.end(), row, row + width * 3);
    }
    return corner;
}

// The frame goes straight to the back buffer; the race picture the pause menu shows is drawn
// from the same layers when asked, and with the HUD over it must be what the window got,
// whatever came in between: the menus clear the back buffer, blend, and the frame clock moves on.
TEST_F(RaceFramePassesGl, TheRacePictureUnderTheHudIsWhatTheWindowGot)
{
    constexpr int kCorner = 256;   // the test window's size
    RenderRaceClock = 30.0;
    for (bool lowQuality : {true, false}) {
        ApplySettings({0, true, true, true, true, lowQuality});
        DrawStillFrames();
        const SceneImage window = ReadBackBufferCorner(kCorner, kCorner);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        RenderFrameTime = 7.0;
        glEnable(GL_BLEND);   // as the screens over a stopped race draw
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        RacePicture();
        glDisable(GL_BLEND);
        RenderFrameTime = 0.0;
        const SceneImage picture = HudOverTheRacePicture();
        SaveScreenshot(picture, lowQuality ? "race_picture_low_quality" : "race_picture_full_quality");
        EXPECT_GT(MeanOf(window), 20.0);
        EXPECT_TRUE(SamePicture(window, LowerLeftCorner(picture, kCorner, kCorner)))
            << (lowQuality ? "low quality" : "full quality");
    }
    EXPECT_EQ(CheckGLError(), 0);
}

// The showroom with shadows off draws its floor (the Garage program) and the car with the lit
// programs: without the taps they must show the showroom as it was.
class ShowroomProgramsGl : public CarSceneGl {
protected:
    void SetUp() override
    {
        CarSceneGl::SetUp();
        CurrentScreen = ScreenMainMenu;
        TargetScreen = ScreenMainMenu;
        SetupNewCar(0, ActiveCar);
        if (!MenuRoadModel) {   // the showroom floor, drawn with the Garage program
            MenuRoadModel = LoadModelFile("base/menu/road_0.sbm");
            MenuRoadModel->LoadTextures("base/menu/");
            MenuRoadModel->ProcessPendingTextures();
        }
    }
    void TearDown() override
    {
        CurrentScreen = ScreenRace;
        TargetScreen = ScreenRace;
        GarageShotIndex = 0;
        GarageShotTimer = 0.0f;
        ShadowMapSize = 1024;
        BuildShaderPrograms();
        delete MenuRoadModel;
        MenuRoadModel = nullptr;
        CarSceneGl::TearDown();
    }
    static SceneImage StillShowroom()
    {
        FrameTime = 0.0;
        GarageShotIndex = 0;
        GarageShotTimer = 0.5f;
        GarageSwayTime = 0.0f;
        for (int frame = 0; frame < 2; ++frame)
            DrawGarageScene();
        return RaceFrameGl::ReadRectTexture(RenderTargetTextures[1]);
    }
};

TEST_F(ShowroomProgramsGl, WithShadowsOffTheShadowFreeProgramsShowTheSameShowroom)
{
    ShadowMapSize = kShadowsOffMapSize;
    BuildProgramsFor(1024);
    const SceneImage full = StillShowroom();
    BuildProgramsFor(kShadowsOffMapSize);
    const SceneImage shadowFree = StillShowroom();
    EXPECT_GT(full.Brightness(ScreenWidth / 2, ScreenHeight / 2), 5.0f);
    EXPECT_TRUE(SamePicture(full, shadowFree));
    SaveScreenshot(shadowFree, "showroom_shadow_free_programs");
}

} // namespace
