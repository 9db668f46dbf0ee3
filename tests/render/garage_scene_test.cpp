// The showroom behind the menus, drawn with the race scene's cars and renderer.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/clocks.h"
#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "render/car_drawing.h"
#include "render/car_paint.h"
#include "render/garage_scene.h"
#include "app/frame_snapshot.h"
#include "race/race_camera.h"
#include "race/sample_car.h"
#include "render/render_targets.h"
#include "render/showroom_camera.h"
#include "render/sky_and_reflections.h"
#include "screens/part_pickers.h"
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
        TargetScreen = ScreenRace;
        GarageShotIndex = 0;
        GarageShotTimer = 0.0f;
        LowQualityEffects = 0;
        CarSceneGl::TearDown();
    }
};

// A picture made in the test: stripes, a wedge (not symmetric) or a checker tile.
GLuint MadePicture(int look)
{
    std::vector<uint8_t> pixels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &pixels[4 * (y * 64 + x)];
            const bool on = look == 0 ? (y / 16) % 2 == 0 : look == 1 ? x < y : ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = look == 0 ? (on ? 255 : 20) : 255;
            p[1] = look == 0 ? (on ? 255 : 40) : on ? 255 : 0;
            p[2] = look == 0 ? (on ? 255 : 200) : on ? 255 : 0;
            p[3] = look == 1 ? (on ? 255 : 0) : 255;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

void ClearTarget(GLuint texture, float grey)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// The scene returns on the window's framebuffer with no program bound.
void ExpectBackOnTheWindow()
{
    GLint framebuffer = -1, program = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(program, 0);
}

// The showroom picture in the middle of the car's place on screen: the mean colour of the
// centre block.
float CentreRedness(const SceneImage& image)
{
    return image.Redness(image.Width / 2, image.Height / 2);
}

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
    ExpectBackOnTheWindow();
}

TEST_F(GarageSceneGl, DrawsTheCarIntoTheShowroomTargetsAndTheBlurredCopy)
{
    for (int samples : {4, 0}) {
        SCOPED_TRACE(samples);
        StartRenderer(samples);
        ExpectShowroomDrawn(samples ? "garage_scene_msaa" : "garage_scene");
    }
}

// The showroom car's front wheels stand straight, but turned on the tire picker so that its
// tires show.
TEST_F(GarageSceneGl, TheTirePickerHoldsTheFrontWheelsTurned)
{
    StartRenderer(0);
    const double frameSeconds = FrameSecondsClamped;
    FrameSecondsClamped = 0.01;
    for (const auto& [screen, steering] : {std::pair{ScreenTires, kTirePickerSteering}, std::pair{ScreenGarage, 0.0f},
                                           std::pair{ScreenTires, kTirePickerSteering}}) {
        CurrentScreen = TargetScreen = screen;
        for (int frame = 0; frame < 2; ++frame)
            DrawGarageScene();
        EXPECT_FLOAT_EQ(Cars[0].Steering, steering) << screen;
        EXPECT_FLOAT_EQ(Cars[0].SteerAngleLeft, steering) << screen;
    }
    FrameSecondsClamped = frameSeconds;
}

TEST(ExhaustLayouts, EachLayoutDrawsItsOutletsAndTwoMirrorsTheSecond)
{
    struct Case {
        int Layout;
        int Count;
        ExhaustOutlet First, Second;
    };
    const Case cases[] = {{0, 1, {0, false}, {}}, {1, 1, {1, false}, {}}, {2, 2, {0, false}, {1, true}},
                          {3, 0, {}, {}}, {-1, 0, {}, {}}};
    Matrix4 placement;
    for (int i = 0; i < 16; ++i)
        placement.m[i] = static_cast<float>(i + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Layout);
        const ExhaustOutlets outlets = ExhaustLayoutOutlets(c.Layout);
        ASSERT_EQ(outlets.Count, c.Count);
        const ExhaustOutlet wanted[2] = {c.First, c.Second};
        for (int k = 0; k < outlets.Count; ++k) {
            EXPECT_EQ(outlets.Outlets[k].Group, wanted[k].Group);
            EXPECT_EQ(outlets.Outlets[k].Mirrored, wanted[k].Mirrored);
            const Matrix4 at = ExhaustOutletPlacement(placement, outlets.Outlets[k]);
            for (int e = 0; e < 16; ++e)
                EXPECT_EQ(at.m[e], e == 14 && wanted[k].Mirrored ? -15.0f : placement.m[e]) << e;
        }
    }
}

TEST_F(GarageSceneGl, LowQualityLeavesTheBlurTargetAloneAndAnEmptySlotStillRunsEveryPass)
{
    StartRenderer(0);
    DrawGarageScene();
    const float withCar = CentreRedness(ReadTarget(RenderTargetTextures[1]));
    EXPECT_GT(withCar, 40.0f) << "the red default car fills the middle";

    LowQualityEffects = 1;
    ClearTarget(RenderTargetTextures[3], 0.25f);
    DrawGarageScene();
    const SceneImage kept = ReadTarget(RenderTargetTextures[3]);
    EXPECT_NEAR(kept.Brightness(10, 10), 64.0f, 1.5f);
    EXPECT_NEAR(kept.Brightness(ScreenWidth / 2, ScreenHeight / 2), 64.0f, 1.5f);

    LowQualityEffects = 0;
    const int32_t model = GetMaskedInt(&ActiveCar.ModelId);
    SetMaskedInt(&ActiveCar.ModelId, -1);
    ClearTarget(RenderTargetTextures[3], 0.0f);
    DrawGarageScene();
    SetMaskedInt(&ActiveCar.ModelId, model);
    const SceneImage empty = ReadTarget(RenderTargetTextures[1]);
    EXPECT_LT(CentreRedness(empty), withCar - 30.0f) << "no car is drawn";
    ExpectBackOnTheWindow();
}

// The composed showroom picture, before its post pass, with the clocks stopped so that the car,
// the camera and the sway stand still between frames.
SceneImage StillShowroomPicture()
{
    const double frameTime = FrameTime, frameSeconds = FrameSecondsClamped;
    FrameTime = 0.0;
    FrameSecondsClamped = 0.0;
    DrawGarageScene();
    FrameTime = frameTime;
    FrameSecondsClamped = frameSeconds;
    return ReadTarget(RenderTargetTextures[0]);
}

int DifferingPixels(const SceneImage& a, const SceneImage& b)
{
    int differing = 0;
    for (size_t i = 0; i + 2 < a.Rgb.size() && i + 2 < b.Rgb.size(); i += 3)
        differing += std::abs(a.Rgb[i] - b.Rgb[i]) + std::abs(a.Rgb[i + 1] - b.Rgb[i + 1]) +
                         std::abs(a.Rgb[i + 2] - b.Rgb[i + 2]) > 12;
    return differing;
}

// The player looks at the showroom car up close: the shader setting changes the menus' cards and
// blur, never how the car itself is drawn.
TEST_F(GarageSceneGl, TheShowroomCarLooksTheSameWithLowQualityShaders)
{
    StartRenderer(0);
    for (int frame = 0; frame < 3; ++frame)
        DrawGarageScene();   // the car settles
    const SceneImage high = StillShowroomPicture();
    const SceneImage highAgain = StillShowroomPicture();
    LowQualityEffects = 1;
    const SceneImage low = StillShowroomPicture();
    LowQualityEffects = 0;
    ASSERT_GT(CentreRedness(high), 40.0f) << "the red default car fills the middle";
    EXPECT_LT(DifferingPixels(high, highAgain), 20) << "the still frames repeat";
    EXPECT_LT(DifferingPixels(high, low), 20);
}

// The showroom draws the detail level the renderer chose last, in its shadow and on screen.
TEST_F(GarageSceneGl, TheShowroomDrawsTheCarAtTheChosenDetailLevel)
{
    StartRenderer(0);
    DrawGarageScene();
    const float withCar = CentreRedness(ReadTarget(RenderTargetTextures[1]));
    Model* const body = CarModels[0][1][0];
    CarModels[0][1][0] = nullptr;   // level 1 without its body: nothing of the car is drawn
    CarModelLod = 1;
    DrawGarageScene();
    const float withoutBody = CentreRedness(ReadTarget(RenderTargetTextures[1]));
    const int levelAfter = CarModelLod;
    CarModels[0][1][0] = body;
    CarModelLod = 0;
    EXPECT_EQ(levelAfter, 1);
    EXPECT_LT(withoutBody, withCar - 30.0f);
}

TEST_F(GarageSceneGl, AColourChangeShowsInTheVeryNextFrame)
{
    StartRenderer(0);
    DrawGarageScene();
    const float red = CentreRedness(ReadTarget(RenderTargetTextures[1]));
    const CarRecord before = ActiveCar;
    const float blue[3] = {0.1f, 0.2f, 0.9f};
    std::memcpy(ActiveCar.ZoneColor[0], blue, sizeof blue);
    PaintDirty = 1;
    DrawGarageScene();
    const float after = CentreRedness(ReadTarget(RenderTargetTextures[1]));
    ActiveCar = before;
    PaintDirty = 1;
    DrawGarageScene();
    EXPECT_LT(after, red - 30.0f);
}

TEST_F(GarageSceneGl, WithShadowsOffTheShadowMapIsClearedEveryFrame)
{
    StartRenderer(0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, ShadowFbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, ShadowDepthTextures, 0);
    glClearDepth(0.5);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    const int size = ShadowMapSize;
    ShadowMapSize = kShadowsOffMapSize;
    DrawGarageScene();
    ShadowMapSize = size;
    std::vector<float> depth(static_cast<size_t>(size) * size);
    glBindTexture(GL_TEXTURE_2D, ShadowDepthTextures);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    EXPECT_EQ(*std::min_element(depth.begin(), depth.end()), 1.0f);
}

// Pictures for the developer to look at (KESTRAVIN_SCREENSHOT_DIR): the default car in the
// eleven shots half a second in, the store view, the orbit entry and the part close-ups, and a
// car with a flag, a mirrored wedge, a pattern and a text layer.
TEST_F(GarageSceneGl, ShowroomPicturesOfEveryShotAndView)
{
    if (!std::getenv("KESTRAVIN_SCREENSHOT_DIR"))
        GTEST_SKIP() << "KESTRAVIN_SCREENSHOT_DIR names no folder";
    StartRenderer(0, 854, 480);
    // The scene fixture's plain paint maps give way to full-size ones the composer draws into.
    for (auto& kind : CarPaintMaps)
        glDeleteTextures(kPaintMapSlots, kind);
    CreateCarPaintMaps();
    PaintDirty = 1;
    auto take = [](int32_t screen, int shot, const std::string& name) {
        CurrentScreen = screen;
        TargetScreen = screen;
        GarageShotIndex = shot;
        GarageShotTimer = 0.5f;
        GarageViewParams[0] = 0.18f, GarageViewParams[1] = -1.57f, GarageViewParams[2] = 5.0f;
        DrawGarageScene();
        SaveScreenshot(ReadTarget(RenderTargetTextures[1]), name);
    };
    for (int shot = 0; shot < kGarageShotCount; ++shot)
        take(ScreenMainMenu, shot, "showroom_shot_" + std::to_string(shot));
    take(70, 0, "showroom_store_view");
    take(502, 0, "showroom_orbit_entry");
    take(52, 0, "showroom_tyres");
    take(54, 0, "showroom_engine");
    take(58, 0, "showroom_front_wheels");

    const CarRecord before = ActiveCar;
    const GLuint pictures[3] = {MadePicture(0), MadePicture(1), MadePicture(2)};
    VinylLayer layers[4] = {};
    for (VinylLayer& layer : layers) {
        layer.Scale = 1.0f;
        layer.StretchX = layer.StretchY = 1.0f;
        layer.Brightness = layer.Saturation = 1.0f;
    }
    layers[0].VinylCode = 4001, layers[0].PositionX = 300.0f, layers[0].PositionY = 250.0f;
    layers[1].VinylCode = 5002, layers[1].PositionX = -250.0f, layers[1].PositionY = 250.0f, layers[1].ReflectMode = 1;
    layers[2].VinylCode = 9001, layers[2].PositionY = 0.0f, layers[2].Scale = 1.5f, layers[2].StretchX = 4.0f;
    layers[3].VinylCode = 10000, layers[3].PositionX = 0.0f, layers[3].PositionY = 300.0f, layers[3].Scale = 2.0f;
    layers[3].ReflectMode = 3;
    std::memcpy(layers[3].Text, "DRIFT 86", 9);
    for (int i = 0; i < kVinylLayerCount; ++i)
        ActiveCar.VinylLayers[i] = i < 4 ? layers[i] : VinylLayer{};
    for (int i = 0; i < 3; ++i)
        VinylTextures[0][i].GlName = pictures[i];
    PaintDirty = 1;
    take(ScreenMainMenu, 6, "showroom_vinyls_side");

    take(ScreenMainMenu, 3, "showroom_vinyls_other_side");
    for (int i = 0; i < 3; ++i)
        VinylTextures[0][i].GlName = 0;
    glDeleteTextures(3, pictures);
    ActiveCar = before;
    PaintDirty = 1;
    DrawGarageScene();
}

// ---- the showroom's cube map, rendered again only when what it shows changes ----

constexpr int kMenuDomeTexture = 57;
constexpr int kCubeGroundTexture = 69;

// The six faces as they stand, one after the other.
std::vector<uint8_t> ReadCubeMap()
{
    const size_t face = static_cast<size_t>(3 * CubeMapSize * CubeMapSize);
    std::vector<uint8_t> faces(6 * face);
    glBindTexture(GL_TEXTURE_CUBE_MAP, EnvironmentCubeMap);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int i = 0; i < 6; ++i)
        glGetTexImage(CubeMapFaceTargets[i], 0, GL_RGB, GL_UNSIGNED_BYTE, &faces[i * face]);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return faces;
}

// Every face a colour no render of the sky and ground makes, to see whether a frame renders it.
void PaintCubeMapMagenta()
{
    ClearCubeMap(1.0f, 0.0f, 1.0f);
}

bool CubeMapIsMagenta()
{
    const std::vector<uint8_t> faces = ReadCubeMap();
    for (size_t i = 0; i < faces.size(); i += 3)
        if (faces[i] != 255 || faces[i + 1] != 0 || faces[i + 2] != 255)
            return false;
    return true;
}

int LargestChannelDifference(const SceneImage& a, const SceneImage& b)
{
    int largest = a.Rgb.size() == b.Rgb.size() ? 0 : 255;
    for (size_t i = 0; i < std::min(a.Rgb.size(), b.Rgb.size()); ++i)
        largest = std::max(largest, std::abs(static_cast<int>(a.Rgb[i]) - static_cast<int>(b.Rgb[i])));
    return largest;
}

// The showroom with the menus' own sky and ground pictures, a still car and a moving camera.
class ShowroomCubeMapGl : public GarageSceneGl {
protected:
    void SetUp() override
    {
        GarageSceneGl::SetUp();
        StartRenderer(0);
        for (int texture : {kMenuDomeTexture, kCubeGroundTexture}) {
            if (BaseTextures[texture].GlName != 0)
                continue;
            char path[40];
            std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", texture);
            BaseTextures[texture].Load(path, 0, true);
            LoadedTextures.push_back(texture);
        }
        if (!SkyDomeModel) {
            SkyDomeModel = LoadModelFile("base/objects/sky.sbm");
            LoadedDome = true;
        }
        SavedFrameTime = FrameTime;
        SavedFrameSeconds = FrameSecondsClamped;
        FrameTime = 1.0;             // the camera moves on every frame
        FrameSecondsClamped = 0.0;   // the car does not
        RestartCamera();
    }
    void TearDown() override
    {
        FrameTime = SavedFrameTime;
        FrameSecondsClamped = SavedFrameSeconds;
        for (int texture : LoadedTextures)
            BaseTextures[texture].Delete();
        if (LoadedDome) {
            delete SkyDomeModel;
            SkyDomeModel = nullptr;
        }
        GarageSceneGl::TearDown();
    }
    static void RestartCamera()
    {
        GarageShotIndex = 2;
        GarageShotTimer = 1.0f;
        GarageSwayTime = 0.0f;
    }
    std::vector<int> LoadedTextures;
    bool LoadedDome = false;
    double SavedFrameTime = 0.0, SavedFrameSeconds = 0.0;
};

// Frames of a turning camera, one with the car moved on along the ground between them: with the
// cube map kept between frames the showroom looks as it does with the faces rendered every frame,
// with and without multisampling and shadows.
TEST_F(ShowroomCubeMapGl, TheKeptCubeMapDrawsTheShowroomAsOneRenderedEveryFrame)
{
    struct Case {
        int Samples;
        bool Shadows;
    };
    for (const Case c : {Case{0, true}, Case{4, false}}) {
        SCOPED_TRACE(c.Samples);
        StartRenderer(c.Samples);
        const int shadowMapSize = ShadowMapSize;
        if (!c.Shadows)
            ShadowMapSize = kShadowsOffMapSize;
        SceneImage pictures[2];
        for (bool kept : {false, true}) {
            SCOPED_TRACE(kept ? "kept" : "rendered every frame");
            RestartCamera();
            const PxVec3 start = Cars[0].StepPose.p;
            ForgetCubeMapScene();
            PaintDirty = 1;
            for (int frame = 0; frame < 6; ++frame) {
                if (frame == 3)
                    Cars[0].StepPose.p.x += 40.0f;
                if (!kept)
                    ForgetCubeMapScene();
                DrawGarageScene();
                ExpectBackOnTheWindow();
            }
            pictures[kept] = ReadTarget(RenderTargetTextures[1]);
            Cars[0].StepPose.p = start;
        }
        ShadowMapSize = shadowMapSize;
        SaveScreenshot(pictures[1], c.Samples ? "showroom_kept_cube_map_msaa" : "showroom_kept_cube_map");
        EXPECT_LE(LargestChannelDifference(pictures[0], pictures[1]), 2);
    }
}

// The faces hold the sky about the car and the ground under it: a frame renders them again when
// the car moves along the ground, the sky changes (the race's, or its picture) or the cube map
// was drawn for the race or made anew; the camera, the car's height, its paint and its model
// leave them as they are.
TEST_F(ShowroomCubeMapGl, TheCubeMapIsRenderedAgainOnlyWhenWhatItShowsChanges)
{
    struct Change {
        const char* What;
        void (*Apply)();
        bool Renders;
    };
    static GLuint otherGround = 0;
    otherGround = MadePicture(2);
    static GLuint ownGround = 0;
    ownGround = BaseTextures[kCubeGroundTexture].GlName;
    const Change changes[] = {
        {"nothing", [] {}, false},
        {"the camera", [] { GarageShotTimer += 4.0f; }, false},
        {"the car's height", [] { Cars[0].StepPose.p.y += 0.5f; }, false},
        {"the paint", [] { ActiveCar.ZoneColor[0][2] = 1.0f - ActiveCar.ZoneColor[0][2]; PaintDirty = 1; }, false},
        {"the car's model", [] { SetMaskedInt(&ActiveCar.ModelId, -1); }, false},
        {"the car's x", [] { Cars[0].StepPose.p.x += 3.0f; }, true},
        {"the car's z", [] { Cars[0].StepPose.p.z -= 3.0f; }, true},
        {"the race's sky", [] { TargetScreen = ScreenRace; CurrentSession.LightPreset = 0; }, true},
        {"the ground picture", [] { BaseTextures[kCubeGroundTexture].GlName = otherGround; }, true},
        {"the race's cube map",
         [] { RenderEnvironmentCubeMap(true, RenderCameraEye, RenderCameraCentre, RenderCameraUp, {90.0f, 0.0f, 90.0f}); },
         true},
        {"a cube map made anew", [] { ForgetCubeMapScene(); }, true},
    };
    const CarRecord record = ActiveCar;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.What);
        const PxVec3 start = Cars[0].StepPose.p;
        DrawGarageScene();
        change.Apply();
        PaintCubeMapMagenta();
        DrawGarageScene();
        EXPECT_EQ(!CubeMapIsMagenta(), change.Renders);
        Cars[0].StepPose.p = start;
        TargetScreen = ScreenMainMenu;
        BaseTextures[kCubeGroundTexture].GlName = ownGround;
        ActiveCar = record;
        PaintDirty = 1;
    }
    glDeleteTextures(1, &otherGround);
    DrawGarageScene();
}

}  // namespace
