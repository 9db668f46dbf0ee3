// The sun's shadow map: which cars go in at which level, and the shadows the scene shows.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

#include "app/frame_snapshot.h"
#include "career/car_record.h"
#include "content/car_loading.h"
#include "input/driving_controls.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/car_drawing.h"
#include "render/pass_views.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "render/shadow_maps.h"
#include "screens/screen_driver.h"
#include "tests/render/car_scene.h"

namespace {

TEST(ShadowMaps, CarsGoInCoarserFurtherOutAndNotAtAll)
{
    const struct {
        int Car, CarLod;
        float Distance;
        int Level;
        bool Wheels;
    } cases[] = {
        {2, 0, 30.0f, 1, true},     // one level coarser than in the view
        {2, 0, 41.0f, 3, false},    // beyond 40: the coarsest, without wheels
        {2, 2, 30.0f, 3, false},
        {2, 0, 120.0f, -1, false},  // 120 and beyond: no shadow
        {2, -1, 10.0f, -1, false},  // culled by the world step
        {0, 1, 30.0f, 1, true},     // the player's car keeps its level
        {0, 0, 90.0f, 0, true},
        {0, 3, 10.0f, 3, false},
    };
    for (const auto& c : cases) {
        const CarShadowChoice choice = ChooseCarShadow(c.Car, c.CarLod, c.Distance);
        EXPECT_EQ(choice.Level, c.Level) << c.Car << " at " << c.Distance;
        if (choice.Level >= 0) {
            EXPECT_EQ(choice.Wheels, c.Wheels) << c.Car << " at " << c.Distance;
        }
    }
}

std::vector<float> ReadShadowDepths()
{
    std::vector<float> depths(static_cast<size_t>(ShadowMapSize) * ShadowMapSize);
    glBindTexture(GL_TEXTURE_2D, ShadowDepthTextures);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return depths;
}

// The map's depth at a world point of the sun's view, or 2 off the map.
float ShadowDepthAt(const std::vector<float>& depths, const Vector3& world)
{
    float v[4] = {world.x, world.y, world.z, 1.0f};
    TransformVector4(LightView, v);
    TransformVector4(LightProjection, v);
    const float u = (v[0] / v[3]) * 0.5f + 0.5f, t = (v[1] / v[3]) * 0.5f + 0.5f;
    const int x = static_cast<int>(u * ShadowMapSize), y = static_cast<int>(t * ShadowMapSize);
    if (x < 0 || y < 0 || x >= ShadowMapSize || y >= ShadowMapSize)
        return 2.0f;
    return depths[static_cast<size_t>(y) * ShadowMapSize + x];
}

bool AllCleared(const std::vector<float>& depths)
{
    return std::all_of(depths.begin(), depths.end(), [](float d) { return d == 1.0f; });
}

using ShadowMapsGl = CarSceneGl;

// Where the ray from a point high in car 0's body along -SunDirection meets the ground, and its
// mirror on the sun's side of the car.
struct ShadowProbe {
    Vector3 Shadowed, Mirror;
};

ShadowProbe ProbeOfCar0()
{
    const Vector3 roof = CarSceneGl::CarPoint(0, 0.0f, 2.4f, 0.0f);
    const float drop = (roof.y - CarSceneGl::GroundHeight()) / SunDirection.y;
    const Vector3 shadowed = roof - SunDirection * drop;
    const Vector3 foot(roof.x, CarSceneGl::GroundHeight(), roof.z);
    return {shadowed, foot * 2.0f - shadowed};
}

TEST_F(ShadowMapsGl, TheGroundIsDarkWhereTheSunRayFromTheRoofLands)
{
    CurrentSession.RacerCount = 1;
    for (int preset : {0, 3}) {
        CurrentSession.LightPreset = preset;
        SetSceneLighting();
        const ShadowProbe probe = ProbeOfCar0();
        const SceneOptions atShadow = LookDownAt(probe.Shadowed);
        const float dark = BrightnessAt(DrawScene(atShadow), probe.Shadowed);
        SceneOptions noShadows = atShadow;
        noShadows.Shadows = false;
        const float lit = BrightnessAt(DrawScene(noShadows), probe.Shadowed);
        const SceneOptions atMirror = LookDownAt(probe.Mirror);
        const float mirror = BrightnessAt(DrawScene(atMirror), probe.Mirror);
        SceneOptions mirrorNoShadows = atMirror;
        mirrorNoShadows.Shadows = false;
        const float mirrorLit = BrightnessAt(DrawScene(mirrorNoShadows), probe.Mirror);
        ASSERT_GT(dark, 0.0f) << "preset " << preset << ": the probe is off the screen";
        ASSERT_GT(mirror, 0.0f) << "preset " << preset << ": the mirror probe is off the screen";
        EXPECT_LT(dark, 0.9f * lit) << "preset " << preset;
        EXPECT_GT(mirror, 0.97f * mirrorLit) << "preset " << preset;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(ShadowMapsGl, TheFollowedCarInItsCockpitCastsNoShadowUntilTheFinish)
{
    CurrentSession.RacerCount = 1;
    CameraView = 3;
    SetSceneLighting();
    const ShadowProbe probe = ProbeOfCar0();
    const SceneOptions view = LookDownAt(probe.Shadowed);
    SceneOptions noShadows = view;
    noShadows.Shadows = false;
    const float lit = BrightnessAt(DrawScene(noShadows), probe.Shadowed);
    EXPECT_GT(BrightnessAt(DrawScene(view), probe.Shadowed), 0.95f * lit) << "in the cockpit before the finish";
    CurrentSession.RaceFinished = 1;
    EXPECT_LT(BrightnessAt(DrawScene(view), probe.Shadowed), 0.9f * lit) << "after the finish";
}

TEST_F(ShadowMapsGl, TheMapStartsClearedAndClearingLeavesDepthOne)
{
    StartRenderer(0);
    EXPECT_TRUE(AllCleared(ReadShadowDepths())) << "a race with shadows off samples the map as it was made";
    DrawScene({});
    EXPECT_FALSE(AllCleared(ReadShadowDepths())) << "the cars are in the map";
    glViewport(0, 0, 3, 3);
    ClearShadowMap();
    EXPECT_TRUE(AllCleared(ReadShadowDepths()));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 3) << "clearing changes no viewport";
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
}

TEST_F(ShadowMapsGl, ATwinExhaustShowroomCarCastsBothOutletsTheSecondMirrored)
{
    // Stand-in exhaust part: another slot's body, whose mesh 0 is its shell and mesh 1 its pipe,
    // placed well out to the side and scaled up, so each outlet shows in the map on its own.
    CarRecord record;
    SetupNewCar(0, record);
    ActiveCar = record;
    Cars[0].Record = &record;
    Cars[0].Pose = PxTransform(PxVec3(0.0f, 0.0f, 0.0f));
    CarPartModels[0][0][5] = CarModels[1][0][0];
    Matrix4 placement;
    placement.SetScale(Vector3(4.0f, 4.0f, 4.0f));
    placement.m[14] = 14.0f;
    const Matrix4 savedPlacement = Cars[0].PartPlacements[5];
    Cars[0].PartPlacements[5] = placement;
    CarModelLod = 0;
    SunDirection = Vector3(25000.0f, 50000.0f, 25000.0f);
    CurrentScreen = 12;

    // The pipe of slot 1's body in its own space, and where each outlet lands.
    const Vector3 pipe(-3.4f, 0.66f, 1.1f);
    Matrix4 mirrored = placement;
    mirrored.m[14] = -placement.m[14];
    // Probes just under the shell's roof, and at the pipe (which the shell hides from the sun).
    const Vector3 firstShell = placement.TransformPoint(0.0f, 2.95f, 0.0f);
    const Vector3 firstPipe = placement.TransformPoint(pipe.x, pipe.y, pipe.z);
    const Vector3 secondShell = mirrored.TransformPoint(0.0f, 2.95f, 0.0f);
    const Vector3 secondPipe = mirrored.TransformPoint(pipe.x, pipe.y, pipe.z);
    const struct {
        int Layout;
        bool FirstShell, FirstPipe, SecondShell, SecondPipe;
    } cases[] = {
        {0, true, true, false, false},
        {1, false, true, false, false},
        {2, true, true, false, true},
        {5, false, false, false, false},
    };
    for (const auto& c : cases) {
        record.ExhaustLayout = c.Layout;
        SetupPassView(GarageShadowPass);
        RenderShadowMapGarageCar();
        const std::vector<float> depths = ReadShadowDepths();
        EXPECT_EQ(ShadowDepthAt(depths, firstShell) < 1.0f, c.FirstShell) << c.Layout;
        EXPECT_EQ(ShadowDepthAt(depths, firstPipe) < 1.0f, c.FirstPipe) << c.Layout;
        EXPECT_EQ(ShadowDepthAt(depths, secondShell) < 1.0f, c.SecondShell) << c.Layout;
        EXPECT_EQ(ShadowDepthAt(depths, secondPipe) < 1.0f, c.SecondPipe) << c.Layout;
        EXPECT_LT(ShadowDepthAt(depths, Vector3(0.0f, 2.0f, 0.0f)), 1.0f) << "the car itself";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    CarPartModels[0][0][5] = nullptr;
    Cars[0].PartPlacements[5] = savedPlacement;
    SetMaskedInt(&ActiveCar.ModelId, -1);
    Cars[0].Record = nullptr;
    CurrentScreen = ScreenRace;
}

} // namespace
