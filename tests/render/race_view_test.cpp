/*
 * Checks the race renderer at two levels. The first tests call single rules, such as material
 * splits, blur scales, sky and glare choices, mirror matrices and tyre effect copies, and compare
 * them with worked numbers without drawing a frame. The RaceViewGl tests then draw with a real
 * context and read bindings, object counts and pixels back. Inside such a test the order matters:
 * settings are applied first, then the step's state is copied for the renderer, then the frame is
 * drawn and its targets are read. Cars, session, particle pools and GL state are global, so
 * several tests put back what they changed.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "content/model.h"
#include "content/track_points.h"
#include "input/photo_camera.h"
#include "race/physics_math.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "race/tire_marks.h"
#include "render/billboards.h"
#include "render/car_drawing.h"
#include "render/post_passes.h"
#include "render/projection.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/sky_and_reflections.h"
#include "render/sun_glare.h"
#include "render/tire_effects.h"
#include "render/vegetation.h"
#include "screens/screen_driver.h"
#include "tests/render/race_frame.h"

namespace {

TEST(RaceViewRules, TransparencyMaterialsSplitIntoPartsAndTheLastTwoTrees)
{
    // Ranges are half-open, and the trees are served first. With 6 materials the parts are 0 to 3
    // and the trees 4 and 5; with 1 the parts are empty and the single material is a tree.
    struct Case {
        int Count;
        MaterialRange Parts, Trees;
    } cases[] = {
        {0, {0, 0}, {0, 0}}, {1, {0, 0}, {0, 1}}, {2, {0, 0}, {0, 2}}, {3, {0, 1}, {1, 3}}, {6, {0, 4}, {4, 6}},
    };
    for (const Case& c : cases) {
        const MaterialRange parts = TransparentPartMaterials(c.Count), trees = TreeMaterials(c.Count);
        EXPECT_EQ(parts.First, c.Parts.First) << c.Count;
        EXPECT_EQ(parts.End, c.Parts.End) << c.Count;
        EXPECT_EQ(trees.First, c.Trees.First) << c.Count;
        EXPECT_EQ(trees.End, c.Trees.End) << c.Count;
    }
    // The -1 is a marker no real ambient would have. An index outside the table must return false
    // and leave it standing, so a caller can keep its own value.
    float ambient = -1.0f;
    EXPECT_TRUE(TreeAmbient(2, &ambient));
    EXPECT_FLOAT_EQ(ambient, 0.72f);
    ambient = -1.0f;
    EXPECT_FALSE(TreeAmbient(5, &ambient));
    EXPECT_FALSE(TreeAmbient(-1, &ambient));
    EXPECT_EQ(ambient, -1.0f);
}

TEST(RaceViewRules, PostPassOffsetsAndMotionBlurScale)
{
    float offset[2] = {7.0f, 7.0f};
    // The expected offsets equal the width divided by 320 with the fraction dropped: 1366 / 320 =
    // 4.27 gives 4, and 854 / 320 = 2.67 gives 2, not 3.
    struct { int Width; float Expected; } widths[] = {{1920, 6}, {1366, 4}, {1280, 4}, {854, 2}};
    for (const auto& w : widths) {
        ASSERT_TRUE(SmokeBlurOffset(0, w.Width, offset));
        EXPECT_EQ(offset[0], w.Expected) << w.Width;
        EXPECT_EQ(offset[1], 0.0f);
    }
    offset[0] = offset[1] = 7.0f;
    EXPECT_FALSE(SmokeBlurOffset(5, 1280, offset));
    EXPECT_FALSE(SmokeBlurOffset(100, 1280, offset));
    EXPECT_EQ(offset[0], 7.0f);   // kept for the program's last value

    // The scale is width * 0.18 divided by the frame time, so a slower frame blurs less per unit
    // of velocity: 1000 * 0.18 / 2 = 90. A frame time of zero needs its own answer, since the
    // division would give infinity.
    EXPECT_FLOAT_EQ(MotionBlurScale(1280, 1.0, false, true), 1280 * 1.8f / 10.0f);
    EXPECT_FLOAT_EQ(MotionBlurScale(1000, 2.0, false, true), 90.0f);
    EXPECT_EQ(MotionBlurScale(1280, 0.0, false, true), 0.0f);   // a stalled frame blurs nothing
    EXPECT_EQ(MotionBlurScale(1280, 1.0, true, true), 0.0f);    // photo mode
    EXPECT_EQ(MotionBlurScale(1280, 1.0, false, false), 0.0f);  // a race's first frame
}

TEST(RaceViewRules, FacingQuadsFaceTheEyeAndCollapseWithTheEyeAtTheCentre)
{
    const Vector3 centre(10, 2, -4);
    // The eye is 10 units straight in front of the centre, so the quad lies in the x-y plane. With
    // a size of 2 it reaches from x 8 to 12 and from y 0 to 4, its corners lying on the axes
    // through the centre.
    const FacingQuadCorners q = FacingQuadAt(Vector3(10, 2, 6), centre, Vector3(2, 2, 2));
    // Eye along +z: R = (-1, 0, 0), U = look x R = (0, -1, 0) scaled by 2.
    EXPECT_NEAR(q.Corner[0].x, 8.0f, 1e-5f);
    EXPECT_NEAR(q.Corner[1].y, 4.0f, 1e-5f);
    EXPECT_NEAR(q.Corner[2].x, 12.0f, 1e-5f);
    EXPECT_NEAR(q.Corner[3].y, 0.0f, 1e-5f);
    // With the eye at the centre there is no look direction, and normalising a zero vector would
    // give NaN. The corners must then fall exactly on the centre, which draws nothing.
    for (const Vector3& c : FacingQuadAt(centre, centre, Vector3(5, 5, 5)).Corner) {
        EXPECT_FALSE(std::isnan(c.x) || std::isnan(c.y) || std::isnan(c.z));
        EXPECT_EQ(c.x, centre.x);
        EXPECT_EQ(c.y, centre.y);
        EXPECT_EQ(c.z, centre.z);
    }
}

TEST(RaceViewRules, NameTagsOnlyForOtherCarsAndAvatarsInTheAtlas)
{
    // Slots 1 and 4 pass through unchanged. Slot 0 gets no tag, and 5, -1 and 1000 lie outside the
    // car slots, so each of these gives -1.
    const int slots[] = {0, 1, 4, 5, -1, 1000};
    const int expected[] = {-1, 1, 4, -1, -1, -1};
    for (int i = 0; i < 6; ++i) {
        CurrentSession.Racers[0].CarIndex = slots[i];
        EXPECT_EQ(NameTagCarSlot(0), expected[i]) << slots[i];
    }
    // Icon 31 is the last one accepted. Unlike a car slot, an icon out of range does not drop the
    // tag but falls back to icon 0.
    EXPECT_EQ(NameTagAvatarIcon(31), 31);
    EXPECT_EQ(NameTagAvatarIcon(32), 0);
    EXPECT_EQ(NameTagAvatarIcon(-3), 0);
}

TEST(RaceViewRules, GrassRightAxisAndDistance)
{
    // For a level look the axis has the length 1.45, not 1, so the scale is already in it.
    const Vector3 right = GrassRightAxis(Vector3(0, 0, 1));
    EXPECT_NEAR(right.x, 1.45f, 1e-5f);
    EXPECT_NEAR(right.Length(), 1.45f, 1e-5f);
    // Looking straight down leaves no horizontal direction to build the axis from. The result must
    // be a plain zero vector and not NaN.
    const Vector3 down = GrassRightAxis(Vector3(0, -1, 0));
    EXPECT_EQ(down.Length(), 0.0f);
    // The limit itself is already too far: 39999 is near and 40000 is not.
    EXPECT_TRUE(GrassLeafNear(39999));
    EXPECT_FALSE(GrassLeafNear(40000));
}

TEST(RaceViewRules, SunGlareSitsLowAndFadesByFrameTime)
{
    const Vector3 light(0.3f, 0.9f, 0.3f);
    // For preset 2 the light's height of 0.9 is replaced by 0.21 before the direction is stretched
    // to 2000. The 0.18 is 0.3 squared twice, so y comes to about 887. Preset 7 below keeps the
    // 0.9 and ends near 1809.
    const Vector3 p = SunGlarePosition(light, 2);
    EXPECT_NEAR(p.Length(), 2000.0f, 0.1f);
    EXPECT_NEAR(p.y / 2000.0f, 0.21f / std::sqrt(0.18f + 0.21f * 0.21f), 1e-4f);
    EXPECT_NEAR(SunGlarePosition(light, 7).y, 2000.0f * 0.9f / std::sqrt(0.99f), 0.1f);
    // The glare gains 0.02 per unit of frame time while visible and loses 0.01 while hidden. The
    // last two lines overshoot, to 1.09 and -0.04, and must be held at 1 and 0.
    EXPECT_FLOAT_EQ(NextSunGlareIntensity(0.5f, true, 1.0), 0.52f);
    EXPECT_FLOAT_EQ(NextSunGlareIntensity(0.5f, false, 1.0), 0.49f);
    EXPECT_FLOAT_EQ(NextSunGlareIntensity(0.5f, true, 0.0), 0.5f);   // frozen
    EXPECT_FLOAT_EQ(NextSunGlareIntensity(0.99f, true, 5.0), 1.0f);
    EXPECT_FLOAT_EQ(NextSunGlareIntensity(0.01f, false, 5.0), 0.0f);
}

TEST(RaceViewRules, SkyDomesByPreset)
{
    EXPECT_EQ(RaceSkyDome(0).Texture, 59);
    EXPECT_EQ(RaceSkyDome(0).Yaw, 35.0f);
    EXPECT_EQ(RaceSkyDome(3).Texture, 61);
    EXPECT_EQ(RaceSkyDome(3).Yaw, -100.0f);
    // A preset without a dome must say so with kNoSkyDome and not borrow another preset's texture.
    EXPECT_EQ(RaceSkyDome(9).Texture, kNoSkyDome);
    EXPECT_EQ(MenuCubeMapSkyDome().Texture, 57);
}

// The view shows the screen it is on; the cube map is made for the screen the game goes to.
TEST(RaceViewRules, SkyDomesOfTheViewAndTheCubeMapByScreenAndPreset)
{
    // A SkyDomeLook is filled with the yaw first and the texture second, so {-100, 61} is texture
    // 61 turned by -100. In the fading case the view still has the menu's dome 51 while the cube
    // map already has dome 59 of preset 0.
    struct Case {
        const char* Name;
        int Current, Target, Preset;
        SkyDomeLook View, CubeMap;
    } cases[] = {
        {"race, preset 3", ScreenRace, ScreenRace, 3, {-100, 61}, {-100, 61}},
        {"fading into a race", ScreenMainMenu, ScreenRace, 0, {0, 51}, {35, 59}},
        {"menus", ScreenMainMenu, ScreenMainMenu, 3, {0, 51}, {-50, 57}},
        {"race, preset 9", ScreenRace, ScreenRace, 9, {0, kNoSkyDome}, {0, kNoSkyDome}},
        {"race, preset -1", ScreenRace, ScreenRace, -1, {0, kNoSkyDome}, {0, kNoSkyDome}},
    };
    for (const Case& c : cases) {
        const SkyDomeLook view = ViewSkyDome(c.Current, c.Preset), cube = CubeMapSkyDome(c.Target, c.Preset);
        EXPECT_EQ(view.Texture, c.View.Texture) << c.Name;
        EXPECT_EQ(cube.Texture, c.CubeMap.Texture) << c.Name;
        // Without a dome the yaw has no meaning, so it is compared only where a texture is
        // expected.
        if (c.View.Texture != kNoSkyDome) {
            EXPECT_EQ(view.Yaw, c.View.Yaw) << c.Name;
        }
        if (c.CubeMap.Texture != kNoSkyDome) {
            EXPECT_EQ(cube.Yaw, c.CubeMap.Yaw) << c.Name;
        }
    }
}

TEST(RaceViewRules, CubeMapGroundFollowsTheCarThreeTexelsPerHundredUnits)
{
    // Coordinates of the four corners with the car at the origin. Driving adds the same shift to
    // each corner, so the picture slides under the car without stretching.
    const GroundTexCoord atOrigin[4] = {{35, 35}, {35, 0}, {0, 0}, {0, 35}};
    struct Case {
        Vector3 Car;
        float ShiftS, ShiftT;
    } cases[] = {
        {Vector3(0, 0, 0), 0, 0},
        {Vector3(100, 0, 0), 0, -3},
        {Vector3(0, 0, 100), 3, 0},
        {Vector3(100, 250, -100), -3, -3},   // the height plays no part
    };
    for (const Case& c : cases)
        for (int corner = 0; corner < 4; ++corner) {
            // The axes cross over: x moves T downwards and z moves S upwards, at 0.03 per unit.
            // For the car at (100, 250, -100), corner 0 goes from (35, 35) to (32, 32).
            const GroundTexCoord at = CubeMapGroundTexCoord(corner, c.Car);
            EXPECT_NEAR(at.S, atOrigin[corner].S + c.ShiftS, 1e-4f) << c.Car.x << "," << c.Car.z << " " << corner;
            EXPECT_NEAR(at.T, atOrigin[corner].T + c.ShiftT, 1e-4f) << c.Car.x << "," << c.Car.z << " " << corner;
        }
}

TEST(RaceViewRules, SunGlareFadesAndStandsAsTabled)
{
    // Runs the same rates over whole fades: from nothing to full takes 50 units of frame time,
    // from full to nothing 100. A frame time of zero must hold the value in both directions.
    struct Fade {
        const char* Name;
        float From;
        bool Visible;
        double FrameTime;
        float To;
    } fades[] = {
        {"hidden for 100 units", 1.0f, false, 100.0, 0.0f},
        {"hidden for 50", 1.0f, false, 50.0, 0.5f},
        {"visible for 50 units", 0.0f, true, 50.0, 1.0f},
        {"visible for 25", 0.0f, true, 25.0, 0.5f},
        {"frozen, visible", 0.5f, true, 0.0, 0.5f},
        {"frozen, hidden", 0.5f, false, 0.0, 0.5f},
    };
    for (const Fade& f : fades)
        EXPECT_NEAR(NextSunGlareIntensity(f.From, f.Visible, f.FrameTime), f.To, 1e-5f) << f.Name;

    // The x and z of this light differ, so a swap of the two axes would show. The length is taken
    // after the height has become 0.21, which is why 0.8 does not appear in it.
    const Vector3 raceLight(0.48f, 0.8f, 0.36f);
    const Vector3 preset2 = SunGlarePosition(raceLight, 2);
    const float across = std::sqrt(0.48f * 0.48f + 0.21f * 0.21f + 0.36f * 0.36f);
    EXPECT_NEAR(preset2.x, 2000.0f * 0.48f / across, 0.05f);
    EXPECT_NEAR(preset2.y, 2000.0f * 0.21f / across, 0.05f);
    EXPECT_NEAR(preset2.z, 2000.0f * 0.36f / across, 0.05f);
    for (int preset = 0; preset < 5; ++preset) {
        // The menu light is a far position, not a unit direction. Its height too becomes 0.21,
        // which is nothing beside 25000, so the glare lies on the horizon with x and z at 2000 /
        // sqrt(2) = 1414.2. With the height of 50000 kept, y would be about 1633.
        const Vector3 menu = SunGlarePosition(Vector3(25000.0f, 50000.0f, 25000.0f), preset);
        EXPECT_NEAR(menu.x, 1414.2f, 0.5f) << preset;
        EXPECT_NEAR(menu.y, 0.0f, 0.5f) << preset;
        EXPECT_NEAR(menu.z, 1414.2f, 0.5f) << preset;
    }
}

// The water is the plane y = 0, so a reflection turns the sign of the height and a point on the
// water is its own reflection.
Vector3 Reflected(const Vector3& p)
{
    return Vector3(p.x, -p.y, p.z);
}

void ExpectNearPoints(const Vector3& a, const Vector3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

struct MirrorCamera {
    Vector3 Eye, Centre, Up;
};
constexpr int kMirrorCameraCount = 4;
// The up vectors need not be of unit length or square to the view: the third camera leans with
// (0.2, 1, 0). The second and third do not look at the origin, so an error in the translation
// cannot hide.
const MirrorCamera kMirrorCameras[kMirrorCameraCount] = {
    {Vector3(0, 5, -10), Vector3(0, 0, 0), Vector3(0, 1, 0)},
    {Vector3(30, 12, 4), Vector3(10, 2, 40), Vector3(0, 1, 0)},
    {Vector3(-7, 3, 2), Vector3(-8, 2.5f, 9), Vector3(0.2f, 1, 0)},
    {Vector3(100, 40, 100), Vector3(0, 0, 0), Vector3(0, 1, 0)},
};

TEST(MirrorView, EveryPointIsPicturedWhereTheCameraPicturesItsReflection)
{
    // One point lies on the water and one below it, where the reflection comes out above.
    const Vector3 points[] = {Vector3(1, 2, 3), Vector3(-4, 0, 9), Vector3(10, -3, -2), Vector3(0, 50, 0)};
    for (const MirrorCamera& camera : kMirrorCameras) {
        // The mirror view must equal the ordinary view applied after the reflection. One axis is
        // turned over by that, so triangles drawn with this matrix change their winding, and face
        // culling has to allow for it.
        const Matrix4 mirror = MirrorModelView(camera.Eye, camera.Centre, camera.Up);
        Matrix4 view;
        BuildLookAtMatrix(view, camera.Eye, camera.Centre, camera.Up);
        for (const Vector3& p : points) {
            const Vector3 r = Reflected(p);
            ExpectNearPoints(mirror.TransformPoint(p.x, p.y, p.z), view.TransformPoint(r.x, r.y, r.z), "mirrored");
        }
    }
}

// A point of the water (y = 0) looks up its mirror picture where the screen shows it, the
// point the camera looks at in the middle.
TEST(MirrorView, TheWaterLooksUpEachSurfacePointWhereTheScreenShowsIt)
{
    const Matrix4 projection = MirrorProjection(1280, 720);
    // The offsets stay small so that the points remain in front of the camera.
    const float offsets[][2] = {{0, 0}, {3, 2}, {-2, 1}, {1, -1}};   // about the point under the centre
    for (const MirrorCamera& camera : kMirrorCameras) {
        std::vector<Vector3> surface;
        for (const auto& offset : offsets)
            surface.emplace_back(camera.Centre.x + offset[0], 0.0f, camera.Centre.z + offset[1]);
        // The matrix must contain the step from clip space, -1 to 1, to texture space, 0 to 1.
        // Points on the water are their own reflections, so the mirror view and the ordinary view
        // agree on them, and the screen position is the right place to look.
        const Matrix4 lookup = WaterMirrorTextureMatrix(MirrorModelView(camera.Eye, camera.Centre, camera.Up),
                                                        projection);
        Matrix4 view;
        BuildLookAtMatrix(view, camera.Eye, camera.Centre, camera.Up);
        const Matrix4 screen = projection * view;
        for (const Vector3& p : surface) {
            // Both arrays start as the same point with w = 1 and are transformed in place. The
            // division by w comes afterwards, as the projective texture lookup does it for each
            // pixel.
            float texture[4] = {p.x, p.y, p.z, 1.0f}, clip[4] = {p.x, p.y, p.z, 1.0f};
            TransformVector4(lookup, texture);
            TransformVector4(screen, clip);
            // A point at or behind the eye has no place on the screen, so the comparison holds
            // only for a positive w.
            ASSERT_GT(clip[3], 0.0f);
            EXPECT_NEAR(texture[0] / texture[3], 0.5f + 0.5f * clip[0] / clip[3], 1e-4f);
            EXPECT_NEAR(texture[1] / texture[3], 0.5f + 0.5f * clip[1] / clip[3], 1e-4f);
        }
    }
    // The first camera looks at the origin, which lies on the water, so that point must come out
    // at the middle of the mirror picture.
    const Matrix4 straight = WaterMirrorTextureMatrix(
        MirrorModelView(Vector3(0, 5, -10), Vector3(0, 0, 0), Vector3(0, 1, 0)), projection);
    float centre[4] = {0, 0, 0, 1};
    TransformVector4(straight, centre);
    EXPECT_NEAR(centre[0] / centre[3], 0.5f, 1e-5f);
    EXPECT_NEAR(centre[1] / centre[3], 0.5f, 1e-5f);
}

class TireEffectCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rings and pools are global and outlive a test. Both the step's side and the
        // renderer's copies are cleared, so that a copy finds nothing left from the test before.
        ClearTireTracks();
        ClearSmokeParticles();
        ClearRenderTireEffects();
    }
};

TEST_F(TireEffectCopies, EverySegmentWrittenSinceTheLastCopyComesOverEvenPastAWholeRing)
{
    // 450 segments in one step on wheel 1 of car 2: the ring wraps and its first 50 are written twice.
    const int first = 2 * 1600 + 400;
    // A car owns 1600 slots, 400 for each wheel, so this wheel starts at 3600. Segment 449 lands
    // in slot 3649, on top of segment 49.
    for (int k = 0; k < 450; ++k) {
        TireTrackSegment& s = TireTrackRing[first + k % 400];
        s.NewLeft = PxVec3(static_cast<float>(k), 0, 0);
        s.NewAlpha = 0.5f;
    }
    CopyTireEffectsFromStep();
    for (int j = 0; j < 400; ++j) {
        // Slots 0 to 49 must hold the second round: slot 0 has segment 400, while slot 50 still
        // has segment 50.
        const float newest = static_cast<float>(j < 50 ? j + 400 : j);
        EXPECT_EQ(RenderTireTrackRing[first + j].NewLeft.x, newest) << j;
    }
    // The slot just before belongs to wheel 0. It must stay blank, which shows that the copy of a
    // wrapped ring does not spill over to its neighbour.
    EXPECT_EQ(RenderTireTrackRing[first - 1].NewAlpha, 0.0f);
    ClearRenderTireEffects();
    // A cleared slot has no opacity and its corner at kUnusedMarkCorner, so an unused mark can be
    // told from one at the world's origin.
    EXPECT_EQ(RenderTireTrackRing[first].NewAlpha, 0.0f);
    EXPECT_EQ(RenderTireTrackRing[first].NewLeft.x, kUnusedMarkCorner);
}

TEST_F(TireEffectCopies, SmokeTheDrawingAgedIsNotOverwrittenByAnUnchangedStepPool)
{
    // The values are position, velocity, opacity, age and the alive flag.
    SmokeParticles[5] = {PxVec3(1, 2, 3), PxVec3(0, 1, 0), 0.8f, 0.0f, 1};
    CopyTireEffectsFromStep();
    ASSERT_EQ(RenderSmokeParticles[5].Alive, 1);
    RenderSmokeParticles[5].Age = 0.5f;            // what a drawn frame did
    // The step's slot has not changed since the last copy, so this copy must leave the renderer's
    // age alone. Otherwise the smoke would start its life again with each copy and never fade.
    CopyTireEffectsFromStep();
    EXPECT_EQ(RenderSmokeParticles[5].Age, 0.5f);
    SmokeParticles[5].Age = 0.0f;                  // re-emitted into the same slot
    // The age in the step's pool was already 0, so the new position is what shows that the slot
    // holds another particle. The copy must then take the whole slot, age included.
    SmokeParticles[5].Position = PxVec3(4, 5, 6);
    CopyTireEffectsFromStep();
    EXPECT_EQ(RenderSmokeParticles[5].Age, 0.0f);
    EXPECT_EQ(RenderSmokeParticles[5].Position.x, 4.0f);
}

TEST(RaceViewRules, MarkFadeAndSmokeSize)
{
    // The fade is (n + 1) / 400 at both ends: 1 / 400 = 0.0025 for index 0 and 400 / 400 = 1 for
    // 399. No mark in the ring is thus wholly invisible through its place alone.
    EXPECT_FLOAT_EQ(TireTrackFade(0), 0.0025f);
    EXPECT_FLOAT_EQ(TireTrackFade(399), 1.0f);
    // Over a whole life, age 0 to 1, the half size grows by 4.
    EXPECT_FLOAT_EQ(SmokeHalfSize(0.0f), 0.85f);
    EXPECT_FLOAT_EQ(SmokeHalfSize(1.0f), 4.85f);
}

// A model of `groups` groups, each with one tree triangle (first edge `edge`) after one marker.
MilkshapeModel* MenuTreesFixture(int groups, float edge)
{
    // The caller owns the model and has to delete it.
    auto* model = new MilkshapeModel();
    for (int g = 0; g < groups; ++g) {
        ModelMesh mesh;
        for (float first : {3.0f, edge}) {
            ModelTriangle t;
            // Taken before the three vertices are added, so a triangle points at its own: the
            // second triangle of the first group gets 3, 4 and 5.
            const int base = static_cast<int>(model->Vertices.size());
            const float points[3][3] = {{0, 0, float(g)}, {first, 0, float(g)}, {0, 1, float(g)}};
            for (int v = 0; v < 3; ++v) {
                ModelVertex vertex;
                std::copy_n(points[v], 3, vertex.Position);
                model->Vertices.push_back(vertex);
                t.VertexIndices[v] = base + v;
            }
            // The group stores the index the triangle is about to get, so this line must come
            // before the push that adds it.
            mesh.TriangleList.push_back(static_cast<int32_t>(model->Triangles.size()));
            model->Triangles.push_back(t);
        }
        model->Meshes.push_back(mesh);
    }
    return model;
}

TEST(MenuTrees, EdgeOfOneAndAHalfIsATreeAndGroupsPastTheEighthAreSkipped)
{
    // The first case puts the edge right on the limit of 1.5 and has one group more than the eight
    // that are kept. In the second case 1.6 is just too long, so no group has a tree.
    struct Case { int Groups; float Edge; int Expected; } cases[] = {{9, 1.5f, 1}, {3, 1.6f, 0}};
    for (const Case& c : cases) {
        // BuildMenuTrees takes no arguments and reads its model from this global, so it has to be
        // set first.
        MenuTreesModel = MenuTreesFixture(c.Groups, c.Edge);
        BuildMenuTrees();
        for (int g = 0; g < kMenuTreeGroups; ++g) {
            const int expected = g < c.Groups ? c.Expected : 0;
            // Stops the test when the count is wrong, since the lines below read the first
            // instance and would follow a null pointer.
            ASSERT_EQ(MenuTreeCounts[g], expected) << g;
            EXPECT_EQ(MenuTreeInstances[g] != nullptr, expected > 0);
            if (expected == 0)
                continue;
            const MenuTreeInstance& tree = MenuTreeInstances[g][0];
            // The tree stands at the centre of its triangle: the corners' x are 0, 1.5 and 0,
            // which average to 0.5. The three z values are all the group's number.
            EXPECT_NEAR(tree.Position[0], 0.5f, 1e-5f);
            EXPECT_NEAR(tree.Position[2], float(g), 1e-5f);
            // The size comes from the first edge of the marker triangle in the same group, which
            // the fixture made 3 long.
            EXPECT_FLOAT_EQ(tree.MarkerSize, 3.0f);
            EXPECT_GE(tree.Scale, 0.65f);
            EXPECT_LE(tree.Scale, 1.0f);
            // The test frees the instance arrays itself. In the second case the build must have
            // set these pointers to null, or the check above would see the old addresses.
            delete[] MenuTreeInstances[g];
        }
        delete MenuTreesModel;
        // Keeps the global from pointing at a deleted model.
        MenuTreesModel = nullptr;
    }
}

TEST(RaceViewRules, BoxSidesWalkTheOutlineAndRingsTurnAsTabled)
{
    // Exact comparison is fine here, since the corners are small whole numbers that a float holds
    // without rounding.
    const auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    // The box stands on (10, 1, 20), which is the middle of its floor. A width of 4, a height of 3
    // and a depth of 6 give x 8 to 12, y 1 to 4 and z 17 to 23.
    const BoxSide first = BoxSideCorners(0, 10, 1, 20, 4, 3, 6);
    EXPECT_TRUE(same(first.Corner[0], Vector3(8, 1, 17)));
    EXPECT_TRUE(same(first.Corner[1], Vector3(12, 1, 17)));
    EXPECT_TRUE(same(first.Corner[2], Vector3(12, 4, 17)));
    EXPECT_TRUE(same(first.Corner[3], Vector3(8, 4, 17)));
    const BoxSide last = BoxSideCorners(3, 10, 1, 20, 4, 3, 6);
    EXPECT_TRUE(same(last.Corner[0], Vector3(8, 1, 23)));
    EXPECT_TRUE(same(last.Corner[1], Vector3(8, 1, 17)));   // back where the first side began
    struct Ring {
        int Index;
        // The radius is 15 plus the index. The opacity swings by 0.3 about 0.5, so it stays
        // between 0.2 and 0.8.
        float T, Radius, Turn, Alpha;
    } rings[] = {
        {0, 0.0f, 15.0f, 0.0f, 0.5f},
        {1, 2.0f, 16.0f, 25.6f, std::sin(3.3f + 78.5f) * 0.3f + 0.5f},
        {2, 1.0f, 17.0f, 17.0f, std::sin(2.1f + 30.5f) * 0.3f + 0.5f},
    };
    for (const Ring& r : rings) {
        const RingLook look = RotatingRing(r.Index, r.T);
        EXPECT_FLOAT_EQ(look.Radius, r.Radius) << r.Index;
        EXPECT_FLOAT_EQ(look.Turn, r.Turn) << r.Index;
        EXPECT_NEAR(look.Alpha, r.Alpha, 1e-5f) << r.Index;
    }
}

// --- whole frames on track 0 -----------------------------------------------------------------

class RaceViewGl : public RaceFrameGl {
protected:
    // Takes the chase camera and copies the step's state for the renderer. Call it after changing
    // the step's cars, marks or smoke and before DrawFrame.
    static void ChaseCopies()
    {
        Vector3 eye, centre;
        ChaseView(&eye, &centre);
        TakeStepCopies(eye, centre);
    }
    static void DrainGlErrors()
    {
        // OpenGL may hold several error flags and glGetError returns one at a time, so it is asked
        // until none is left. This keeps an earlier error from being blamed on the case that
        // follows.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

TEST_F(RaceViewGl, AWholeFrameRaisesNoGlErrorWithEverySettingOnAndOff)
{
    struct Case {
        const char* Name;
        // In order: the number of MSAA samples, shadows, tyre effects, grass, name tags and low
        // quality.
        FrameSettings Settings;
    } cases[] = {
        {"full", {0, true, true, true, true, false}},
        {"msaa4", {4, true, true, true, true, false}},
        {"no_shadows", {0, false, true, true, true, false}},
        {"no_tyre_effects", {0, true, false, true, true, false}},
        {"no_grass_no_tags", {0, true, true, false, false, false}},
        {"low_quality", {0, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        ApplySettings(c.Settings);
        // Laid before the copies are taken, so that the tyre effects have something to draw.
        LaySlidingMarks();
        ChaseCopies();
        DrainGlErrors();
        DrawFrame();
        EXPECT_EQ(CheckGLError(), 0) << c.Name;
        SaveScreenshot(FinalImage(), std::string("race_frame_") + c.Name);
    }
}

TEST_F(RaceViewGl, TheFrameEndsInTheStateTheNextFrameExpects)
{
    for (int msaa : {0, 4}) {
        ApplySettings({msaa, true, true, true, true, false});
        ChaseCopies();
        DrawFrame();
        // No real binding is -1, so a query that fails to answer cannot pass for a zero.
        GLint fbo = -1, program = -1, rbo = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fbo);
        EXPECT_EQ(fbo, 0);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        // In the fixed pipeline an enabled rectangle texture takes precedence over a 2D one on the
        // same unit, so leaving it on would hide the textures of later draws.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_RECTANGLE_ARB));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_FALSE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE_ARB));
        GLboolean depthMask = GL_FALSE;
        // With depth writes left off, the next frame's glClear would not touch the depth buffer
        // either, and the old depths would reject new pixels.
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_TRUE(depthMask);
        if (msaa > 0) {
            // The resolve blits need the single-sample targets to match the RGBA8 renderbuffers.
            for (GLuint texture : {RaceSceneTexture, RaceGlassTexture, MotionBlurTexture}) {
                GLint format = 0;
                glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
                glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
                EXPECT_EQ(format, GL_RGBA8);
            }
            glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
            // Attachments are queried on the framebuffer that is bound, so the multisample one is
            // bound for the question and released afterwards.
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceMsaaFbo);
            glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                     GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &rbo);
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            // A frame may draw to more than one buffer, but it must finish with the first one back
            // on attachment 0.
            EXPECT_EQ(static_cast<GLuint>(rbo), RaceMsaaRenderbuffers[0]);
        }
    }
}

// The routines no path of the game calls still draw, and leave no GL error behind.
TEST_F(RaceViewGl, TheUncalledSceneRoutinesDrawWithoutErrors)
{
    ApplySettings({0, false, false, false, false, true});
    const Vector3 at = SpawnPoints[0].Position;
    const Vector3 near = at + Vector3(0.5f, 1.0f, -2.0f), above = at + Vector3(0, 6, -6);
    struct Case {
        const char* Name;
        Vector3 Eye, Centre;
        // A plain function pointer, so the lambdas below can capture nothing and receive the spawn
        // position as an argument instead.
        void (*Draw)(const Vector3& at);
    } cases[] = {
        {"sky and ground", near, at, [](const Vector3& p) { DrawSkyAndGround(p.x, p.y, p.z); }},
        {"box sides", near, at, [](const Vector3& p) { DrawBoxSides(p.x, p.y, p.z, 6, 3, 6); }},
        {"atlas icon", at + Vector3(0, 1, -0.5f), at + Vector3(0, 1, 0),
         [](const Vector3& p) { DrawAtlasIcon3D(2, p.x, p.y + 1.0f, p.z, 1.0f); }},
        {"scaled atlas icon", near, at, [](const Vector3& p) { DrawScaledAtlasIcon3D(3, p.x, p.y + 1.0f, p.z, 8.0f); }},
        {"rotating rings", Vector3(0, 3, -40), Vector3(0, 3, 0), [](const Vector3&) { DrawRotatingRings(); }},
        {"spawn point markers", above, at, [](const Vector3&) { DrawSpawnPointMarkers(); }},
    };
    for (const Case& c : cases) {
        // Each case is drawn alone into a freshly cleared scene texture, so the pixels counted
        // below do not come from the case before.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceFbo);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                                  RaceSceneTexture, 0);
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glViewport(0, 0, ScreenWidth, ScreenHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ViewDistance = kRaceFarPlane;
        SetupProjection(ScreenWidth, ScreenHeight);
        gluLookAt(c.Eye.x, c.Eye.y, c.Eye.z, c.Centre.x, c.Centre.y, c.Centre.z, 0, 1, 0);
        DrainGlErrors();
        c.Draw(at);
        EXPECT_EQ(CheckGLError(), 0) << c.Name;
        // The list of draw buffers belongs to the framebuffer and outlives this test. The single
        // buffer chosen above is therefore replaced by the two-entry list.
        glDrawBuffersARB(2, DrawBuffersColorOnly);
        const SceneImage image = ReadRectTexture(RaceSceneTexture);
        int lit = 0;
        for (uint8_t v : image.Rgb)
            lit += v > 0;
        EXPECT_GT(lit, 100) << c.Name;
        SaveScreenshot(image, std::string("uncalled_") + c.Name);
        // gluLookAt multiplies onto the current matrix, so both matrices go back to identity
        // before the next case.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// At a small size, so that 500 frames stay quick: what a frame makes does not hang on its size.
TEST_F(RaceViewGl, AFrameMakesNoLastingGlObjects)
{
    ApplySettings({0, true, true, true, true, false});
    StartRenderer(0, 320, 180);
    // The bounds are worked out from the screen size, so this follows the restart that changes it.
    ComputeOrthoBounds(ScreenWidth, ScreenHeight);
    CubeMapDirty = 1;
    RenderRacerNameTags();
    LiveGlObjects atTen;
    for (int frame = 1; frame <= 500; ++frame) {
        // New marks come at frames 1, 51, 101 and so on, which keeps the tyre effects at work
        // through the whole run.
        if (frame % 50 == 1)
            LaySlidingMarks();
        ChaseCopies();
        // The first ten frames may still create objects on first use. From then on the counts must
        // not change, so even one object left behind per frame would show up as 490.
        DrawFrame();
        if (frame == 10)
            atTen = CountLiveGlObjects();
    }
    const LiveGlObjects atFiveHundred = CountLiveGlObjects();
    EXPECT_EQ(atTen.Textures, atFiveHundred.Textures);
    EXPECT_EQ(atTen.Buffers, atFiveHundred.Buffers);
    EXPECT_EQ(atTen.Framebuffers, atFiveHundred.Framebuffers);
    EXPECT_EQ(atTen.Renderbuffers, atFiveHundred.Renderbuffers);
    EXPECT_EQ(atTen.Queries, atFiveHundred.Queries);
    EXPECT_EQ(atTen.VertexArrays, atFiveHundred.VertexArrays);
    EXPECT_EQ(atTen.Programs, atFiveHundred.Programs);
    // Guards against a count that finds nothing, for which all the comparisons above would hold.
    EXPECT_GT(atFiveHundred.Textures, 0);
    EXPECT_EQ(CheckGLError(), 0);
    // Returns to the common frame size, on which the pixel limits of other tests are based.
    StartRenderer(0, kFrameWidth, kFrameHeight);
    ComputeOrthoBounds(ScreenWidth, ScreenHeight);
}

// Counts pixels whose red differs by more than 2; green and blue are not compared. Both images
// must have the same size, since the loop runs over the first one's length.
int PixelsApart(const SceneImage& a, const SceneImage& b)
{
    int apart = 0;
    for (size_t i = 0; i < a.Rgb.size(); i += 3)
        apart += std::abs(a.Rgb[i] - b.Rgb[i]) > 2;
    return apart;
}

// A pixel at rest has 128 in red and green. Eight bits cannot hold exactly one half, so 127 to 129
// count as still.
int MovingPixels(const SceneImage& velocity)
{
    int moving = 0;
    for (size_t i = 0; i < velocity.Rgb.size(); i += 3)
        moving += std::abs(velocity.Rgb[i] - 128) > 1 || std::abs(velocity.Rgb[i + 1] - 128) > 1;
    return moving;
}

// The overlays draw colour only: the flames, the name tags and the glare leave the velocity
// image as the scene left it, so the motion blur never smears them.
TEST_F(RaceViewGl, TheOverlaysWriteNoVelocity)
{
    ApplySettings({0, true, false, true, true, false});
    // With no time passing, the flicker and the effects stay the same in both runs, which the
    // byte-for-byte comparison needs.
    RenderFrameTime = 0.0;
    FlameFlickerTimer = 1.0f;   // the flicker holds at full glow while no time passes
    FlameFlickerThreshold = -3.0f;
    const auto velocityWithFlames = [](float level) {
        ChaseCopies();
        // Set after the copies, so that it is the level the two frames are drawn with.
        Cars[0].RenderBlowOffLevel = level;   // flames without the limiter's shake
        DrawFrame();
        // The second frame has the same view before it, so its velocities come from a still camera
        // in both runs.
        DrawFrame();
        return ReadRectTexture(MotionBlurTexture);
    };
    const SceneImage without = velocityWithFlames(0.0f);
    const SceneImage with = velocityWithFlames(1.0f);
    EXPECT_TRUE(without.Rgb == with.Rgb);
    Cars[0].RenderBlowOffLevel = 0.0f;
    EXPECT_EQ(CheckGLError(), 0);
}

TEST_F(RaceViewGl, AStillCameraBlursNothingAndATurningOneDoes)
{
    ApplySettings({0, true, false, true, false, false});
    // Half a percent of the picture, the allowance for stray pixels.
    const int few = kFrameWidth * kFrameHeight / 200;
    ChaseCopies();
    // A race's first frame: the previous view is another race's (here the identity), and
    // its velocities say so, but nothing may blur.
    DrawFrame();
    EXPECT_GT(MovingPixels(ReadRectTexture(MotionBlurTexture)), few);
    // Target 5 serves as the picture without motion blur: the final image must match it while
    // nothing blurs and differ from it once the camera swings.
    EXPECT_LT(PixelsApart(FinalImage(), ReadRectTexture(RenderTargetTextures[5])), few);

    DrawFrame();   // the previous view is now the same view
    EXPECT_LT(MovingPixels(ReadRectTexture(MotionBlurTexture)), few);
    EXPECT_LT(PixelsApart(FinalImage(), ReadRectTexture(RenderTargetTextures[5])), few);

    Vector3 eye, centre;
    ChaseView(&eye, &centre);
    // The look direction turned by a right angle on the ground and equally long there. Moving the
    // centre by 0.15 of it turns the camera by about 8.5 degrees.
    const Vector3 side(centre.z - eye.z, 0.0f, eye.x - centre.x);
    TakeStepCopies(eye, centre + side * 0.15f);   // the camera swings between frames
    DrawFrame();
    EXPECT_GT(MovingPixels(ReadRectTexture(MotionBlurTexture)), kFrameWidth * kFrameHeight / 4);
    EXPECT_GT(PixelsApart(FinalImage(), ReadRectTexture(RenderTargetTextures[5])), few);
}

// Once the smoke is gone its blur is blank and later frames skip the layer: the picture is
// then the one without tyre effects, with no smoke left over.
TEST_F(RaceViewGl, AFrameWithoutSmokeShowsNoneOfTheLastSmoke)
{
    ApplySettings({0, false, true, false, false, true});
    LaySlidingMarks();
    ChaseCopies();
    DrawFrame();
    const auto sumOf = [](const SceneImage& image) {
        double sum = 0.0;
        for (uint8_t v : image.Rgb)
            sum += v;
        return sum;
    };
    const auto blurredSmoke = [] {
        return ReadTexture(GL_TEXTURE_RECTANGLE_ARB, RenderTargetTextures[8], SmallTargetWidth, SmallTargetHeight);
    };
    // Shows that there was smoke to begin with; without this the zero further down would prove
    // nothing.
    EXPECT_GT(sumOf(blurredSmoke()), 0.0);
    // Just the renderer's copies are cleared, and no new copy is taken afterwards, so the step's
    // pools cannot bring the smoke back.
    ClearRenderTireEffects();
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(sumOf(blurredSmoke()), 0.0);
    const SceneImage withoutSmoke = FinalImage();
    ApplySettings({0, false, false, false, false, true});
    DrawFrame();
    EXPECT_EQ(PixelsApart(withoutSmoke, FinalImage()), 0);
    EXPECT_EQ(CheckGLError(), 0);
}

TEST_F(RaceViewGl, SmokeAgesOnlyOutsidePhotoModeAndDiesAtTheEndOfItsLife)
{
    ApplySettings({0, false, true, false, false, true});
    SmokeParticles[0] = {PxVec3(0, 0, 0), PxVec3(0, 0, 0), 1.0f, 0.999f, 1};
    // Slot 1 is the one that should survive: it has opacity, a whole life ahead and belongs to the
    // one racer in the session.
    SmokeParticles[1] = {PxVec3(0, 0, 0), PxVec3(0, 0, 0), 0.5f, 0.0f, 1};
    SmokeParticles[2] = {PxVec3(0, 0, 0), PxVec3(0, 0, 0), 0.0f, 0.0f, 1};
    SmokeParticles[4000] = {PxVec3(0, 0, 0), PxVec3(0, 0, 0), 0.5f, 0.0f, 1};   // car slot 1
    CurrentSession.RacerCount = 1;
    CopyTireEffectsFromStep();
    ChaseCopies();
    PhotoMode = 1;
    DrawFrame();
    EXPECT_EQ(RenderSmokeParticles[1].Age, 0.0f);
    PhotoMode = 0;
    // Eight units of frame time add 0.01 to the age. Slot 0 goes from 0.999 past 1 and dies, while
    // slot 1 goes from 0 to 0.01.
    RenderFrameTime = 8.0;
    DrawFrame();
    EXPECT_EQ(RenderSmokeParticles[0].Alive, 0);        // reached age 1
    EXPECT_EQ(RenderSmokeParticles[2].Alive, 0);        // released with no opacity
    EXPECT_EQ(RenderSmokeParticles[1].Alive, 1);
    EXPECT_FLOAT_EQ(RenderSmokeParticles[1].Age, 0.01f);
    EXPECT_EQ(RenderSmokeParticles[4000].Age, 0.0f);    // not a racer's car: neither drawn nor aged
}

TEST_F(RaceViewGl, EveryCubeMapRendersAllSixFacesWhateverTheFacesSetting)
{
    ApplySettings({0, false, false, false, false, true});
    const int saved = CubeMapFaces;
    for (int faces : {0, 1, 2}) {
        CubeMapFaces = faces;
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, OffscreenFbo);
        // With EXT framebuffers the attachments must share one size. The depth buffer is taken off
        // so that the cube face alone decides whether the framebuffer is complete.
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
        // The faces are first filled with magenta, which the sky and the ground do not show, so a
        // face that is skipped keeps it and gives itself away.
        glClearColor(1, 0, 1, 1);
        for (int face = 0; face < 6; ++face) {
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, CubeMapFaceTargets[face],
                                      EnvironmentCubeMap, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // The clear colour is global state, and magenta would otherwise turn up in later clears.
        glClearColor(0, 0, 0, 0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        RenderEnvironmentCubeMap(true, RenderCameraEye, RaceCameraCentre, RaceCameraUp, ToVector3(Cars[0].RenderPose.p));
        for (int face = 0; face < 6; ++face) {
            const SceneImage image = ReadTexture(CubeMapFaceTargets[face], EnvironmentCubeMap, CubeMapSize, CubeMapSize);
            // Byte position of the middle pixel: row times width plus column, times three bytes.
            // For a size of 128 that is (64 * 128 + 64) * 3 = 24768.
            const size_t middle = (static_cast<size_t>(CubeMapSize / 2) * CubeMapSize + CubeMapSize / 2) * 3;
            const bool magenta = image.Rgb[middle] == 255 && image.Rgb[middle + 1] == 0 && image.Rgb[middle + 2] == 255;
            EXPECT_FALSE(magenta) << "setting " << faces << ", face " << face;
        }
    }
    CubeMapFaces = saved;
    EXPECT_EQ(CheckGLError(), 0);
}

// The mirror keeps its view for the water, which looks it up on unit 1 and hands the units back.
TEST_F(RaceViewGl, TheMirrorPassPicturesTheSkyAndTheWaterPassReadsIt)
{
    ApplySettings({0, true, false, false, false, false});
    ChaseCopies();
    DrawFrame();
    DrainGlErrors();
    RenderMirrorReflection();
    EXPECT_EQ(CheckGLError(), 0);
    // The stored view is compared with one built from the same camera, because the water can find
    // the picture only with the matrix it was drawn with.
    const Matrix4 expected = MirrorModelView(RenderCameraEye, RaceCameraCentre, RaceCameraUp);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(MirrorMatrices[0].m[i], expected.m[i], 1e-3f) << i;
    const SceneImage mirror = ReadTexture(GL_TEXTURE_2D, RenderTargetTextures[9], kMirrorTargetSize, kMirrorTargetSize);
    SaveScreenshot(mirror, "mirror_reflection");
    float sum = 0.0f;
    for (uint8_t v : mirror.Rgb)
        sum += v;
    EXPECT_GT(sum / mirror.Rgb.size(), 20.0f);   // the sky, not the black clear
    const auto redPixels = [](const SceneImage& image) {
        int red = 0;
        // Strong red with little green and blue, which picks out the car's paint against the sky.
        for (size_t i = 0; i < image.Rgb.size(); i += 3)
            red += image.Rgb[i] > 120 && image.Rgb[i + 1] < 60 && image.Rgb[i + 2] < 60;
        return red;
    };
    EXPECT_GT(redPixels(mirror), 2000);   // car 0 seen from below
    // Car 0 moved to its own reflection, under the plane: unclipped, the mirror would show it
    // where it showed the car above.
    const float height = Cars[0].RenderPose.p.y;
    ASSERT_GT(height, 0.5f);
    // A car at height 1 goes to -3, well under the water. The mirror pass has to clip what lies
    // below the plane, or the car would cover its own reflection.
    Cars[0].RenderPose.p.y = -height - 2.0f;
    RenderMirrorReflection();
    // Put back before the checks, so that the rest of the test sees the car in its place.
    Cars[0].RenderPose.p.y = height;
    EXPECT_LT(redPixels(ReadTexture(GL_TEXTURE_2D, RenderTargetTextures[9], kMirrorTargetSize, kMirrorTargetSize)),
              50);

    SetupWaterPass();
    EXPECT_EQ(CheckGLError(), 0);
    GLint program = -1, unit = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // The enable flag and the texture matrix belong to the active unit, so unit 1 is selected to
    // ask about them and unit 0 is made active again afterwards.
    glActiveTexture(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    Matrix4 textureMatrix;
    glGetFloatv(GL_TEXTURE_MATRIX, textureMatrix.m);
    glActiveTexture(GL_TEXTURE0);
    // A projective matrix left on unit 1 would shift the coordinates of whatever is textured there
    // next.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(textureMatrix.m[i], Matrix4().m[i]) << i;
}

TEST_F(RaceViewGl, ScreenshotsOfTheDefaultTrack)
{
    RenderRacerNameTags();
    LaySlidingMarks();
    Vector3 eye, centre;
    ChaseView(&eye, &centre);
    TakeStepCopies(eye, centre);
    DrawFrame();
    DrawFrame();
    SaveScreenshot(FinalImage(), "race_frame_sliding");
    // Behind car 1, so car 2 shows its tag.
    const Vector3 at = ToVector3(Cars[2].RenderPose.p);
    // Takes the chase camera's offset from car 0, doubles it and applies it to car 2, so the view
    // keeps its direction from twice as far away.
    TakeStepCopies(at + (eye - ToVector3(Cars[0].RenderPose.p)) * 2.0f, at);
    DrawFrame();
    // The camera has just jumped, and the first frame's velocities contain that jump. The second
    // frame has the same view before it and gives a sharp picture.
    DrawFrame();
    SaveScreenshot(FinalImage(), "race_frame_tag");
    ApplySettings({0, false, false, false, true, true});   // the low-quality defaults
    TakeStepCopies(eye, centre);
    DrawFrame();
    const SceneImage low = FinalImage();
    SaveScreenshot(low, "race_frame_low_quality");
    float sum = 0.0f;
    for (uint8_t v : low.Rgb)
        sum += v;
    // The mean over all colour bytes, on a scale of 0 to 255.
    EXPECT_GT(sum / low.Rgb.size(), 20.0f);   // not a black frame
}

} // namespace
