// The showroom camera's shots, store view, orbit and part close-ups, without a GL.
#include <gtest/gtest.h>

#include <cmath>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "app/window_procedure.h"
#include "foundation/game_random.h"
#include "race/sample_car.h"
#include "render/showroom_camera.h"
#include "screens/screen_driver.h"

namespace {

// The tests rely on a default Quaternion being the identity: with it and kOrigin, a pose comes out
// in the car's own frame.
const Quaternion kNoTurn{};
const Vector3 kOrigin(0.0f, 0.0f, 0.0f);

void ExpectNear(const Vector3& got, const Vector3& want, float tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Each test sets the globals the camera reads (screen, frame time, keys, shot timer), calls
// UpdateGarageCamera and reads the result from the RenderCamera globals, or calls the pose and
// orbit functions directly with its own arrays. The globals outlive a test, so SetUp and TearDown
// put back the ones that matter.
class ShowroomCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes the random choice of shots repeat from run to run.
        SeedGameRandom(7);
        GarageShotIndex = 0;
        GarageShotTimer = 0.0f;
        GarageSwayTime = 0.0f;
        // Frame time counts hundredths of a second, so 1.0 is a 0.01 s frame.
        FrameTime = 1.0;
        // The car stands away from the origin so that a view which follows it differs from one
        // which does not.
        Cars[0].Pose = PxTransform(PxVec3(3.0f, 0.5f, -2.0f));
    }
    void TearDown() override
    {
        CurrentScreen = ScreenRace;
        FrameTime = 0.0;
        Keys['D'] = 0;
        // The three view parameters are height, yaw and distance. The store test overwrites them,
        // so they are put back here.
        GarageViewParams[0] = 0.18f, GarageViewParams[1] = 260.0f, GarageViewParams[2] = 5.0f;
        for (float& speed : GarageOrbitSpeed)
            speed = 0.0f;
    }
};

// Thirty frames of 0.5 s make up the 15 s of a shot: after 29 the timer reads 14.5 and the shot is
// unchanged, and the 30th changes it.
TEST_F(ShowroomCamera, AShotRunsFifteenSecondsAndIsNeverFollowedByItself)
{
    CurrentScreen = ScreenMainMenu;
    FrameTime = 50.0;   // half a second a frame
    for (int shot = 0; shot < 40; ++shot) {
        const int32_t before = GarageShotIndex;
        for (int frame = 0; frame < 29; ++frame)
            UpdateGarageCamera();
        EXPECT_EQ(GarageShotIndex, before);
        EXPECT_NEAR(GarageShotTimer, 14.5f, 1e-3f);
        UpdateGarageCamera();
        EXPECT_NE(GarageShotIndex, before) << "shot " << shot;
        EXPECT_GE(GarageShotIndex, 0);
        EXPECT_LT(GarageShotIndex, kGarageShotCount);
        // The timer restarts at exactly zero, so no rounding builds up over the 40 shots.
        EXPECT_EQ(GarageShotTimer, 0.0f);
    }
    // The pick is random, so one draw would prove little; 200 draws make a repeat of shot 4 very
    // likely to show.
    for (int i = 0; i < 200; ++i)
        EXPECT_NE(PickGarageShot(4), 4);
}

TEST_F(ShowroomCamera, AShotMovesFromItsStartToItsEndAndAZeroFrameFreezesIt)
{
    const IntroCameraPath& shot = IntroCameraPaths[3];
    const GarageCameraPose start = GarageShotPose(ScreenMainMenu, 3, 0.0f, 0.0f, kNoTurn, kOrigin);
    // The path point is scaled first, by 1.05 x 1.45 = 1.5225, and only then lowered by 1, so the
    // drop itself is not scaled. The centre is neither scaled nor lowered.
    Vector3 eye = shot.EyeStart * (1.05f * 1.45f);
    eye.y -= 1.0f;
    ExpectNear(start.Eye, eye, 1e-3f);
    ExpectNear(start.Centre, shot.CentreStart, 1e-3f);
    // 7.5 s is half of the 15 s shot, so a linear move puts the eye midway between the two ends.
    const GarageCameraPose half = GarageShotPose(ScreenMainMenu, 3, 7.5f, 0.0f, kNoTurn, kOrigin);
    Vector3 end = shot.EyeEnd * (1.05f * 1.45f);
    end.y -= 1.0f;
    ExpectNear(half.Eye, (eye + end) * 0.5f, 1e-3f);

    CurrentScreen = ScreenMainMenu;
    GarageShotTimer = 3.0f;
    FrameTime = 0.0;
    // The first update places the camera for 3 s into the shot; the second must then reproduce it
    // exactly, hence the zero tolerances below.
    UpdateGarageCamera();
    const Vector3 frozenEye = RenderCameraEye, frozenCentre = RenderCameraCentre;
    UpdateGarageCamera();
    EXPECT_EQ(GarageShotTimer, 3.0f);
    EXPECT_EQ(GarageSwayTime, 0.0f);
    ExpectNear(RenderCameraEye, frozenEye, 0.0f);
    ExpectNear(RenderCameraCentre, frozenCentre, 0.0f);
}

TEST_F(ShowroomCamera, ShotsFollowTheCarsPose)
{
    const float half = 0.5f * 1.5707963f;   // a quarter turn about the vertical
    // A quaternion holds the sine and cosine of half the angle, in the order x, y, z, w; for a
    // quarter turn both are about 0.7071.
    const Quaternion turned{0.0f, std::sin(half), 0.0f, std::cos(half)};
    // The offset is added after the turn. Adding it first would swing the offset round as well.
    const Vector3 at(10.0f, 1.0f, 20.0f);
    const GarageCameraPose still = GarageShotPose(ScreenMainMenu, 0, 0.0f, 0.0f, kNoTurn, kOrigin);
    const GarageCameraPose moved = GarageShotPose(ScreenMainMenu, 0, 0.0f, 0.0f, turned, at);
    // A quarter turn about y takes (x, y, z) to (z, y, -x).
    ExpectNear(moved.Eye, Vector3(still.Eye.z, still.Eye.y, -still.Eye.x) + at, 1e-3f);
    ExpectNear(moved.Centre, Vector3(still.Centre.z, still.Centre.y, -still.Centre.x) + at, 1e-3f);
}

TEST_F(ShowroomCamera, TheStoreScreensLookAcrossTheShowroomWhereverTheCarStands)
{
    for (int32_t screen : {70, 75, 76}) {
        SCOPED_TRACE(screen);
        CurrentScreen = screen;
        // A held key and a running yaw speed would both turn an orbit, so an unchanged eye shows
        // that neither acts. The speed is set again for each screen because the update clears it.
        Keys['D'] = 1;
        GarageOrbitSpeed[0] = 1.0f;
        UpdateGarageCamera();
        // The eye is 21.5 from the origin and takes nothing from the car's position at (3, 0.5,
        // -2).
        ExpectNear(RenderCameraEye, Vector3(15.14f, 2.14f, 15.12f), 0.01f);
        ExpectNear(RenderCameraCentre, Vector3(0.0f, 0.5f, 0.0f), 0.0f);
        EXPECT_EQ(GarageOrbitSpeed[0], 0.0f) << "the orbit controls do nothing here";
        // The whole orbit is stored: an orbit screen opened without an orbit of its own goes on from it.
        EXPECT_FLOAT_EQ(GarageViewParams[0], 0.18f);
        // The yaw is stored as it is, negative, and not wrapped into the 0 to 2 pi range that
        // stepping the orbit keeps.
        EXPECT_FLOAT_EQ(GarageViewParams[1], -1.57f);
        EXPECT_FLOAT_EQ(GarageViewParams[2], 9.0f);
        for (float speed : GarageOrbitSpeed)
            EXPECT_EQ(speed, 0.0f);
    }
}

TEST_F(ShowroomCamera, EnteringTheCarViewOrbitPlacesTheEyeDiagonallyAcrossTheCar)
{
    const float entry[3] = {0.18f, -1.57f, 5.0f};
    const Vector3 o(3.0f, 0.5f, -2.0f);
    const GarageCameraPose pose = GarageOrbitPose(entry, o);
    // x and z come out almost equal, which is the diagonal; they differ slightly because -1.57 is
    // not quite minus half pi. The eye is 17.5 from the car, which is 12.5 plus the distance
    // parameter 5.
    ExpectNear(pose.Eye - o, Vector3(12.19f, 3.10f, 12.17f), 0.01f);
    // The centre sinks as the eye rises: 0.5 - 0.25 x 0.18 = 0.455 above the car's position.
    ExpectNear(pose.Centre - o, Vector3(0.0f, 0.455f, 0.0f), 1e-4f);
}

TEST_F(ShowroomCamera, HoldingDSpeedsTheYawUpToItsLimitAndReleasingLetsItFallBack)
{
    float params[3] = {0.18f, 1.0f, 5.0f}, speeds[3] = {};
    // The second flag is the D key.
    const GarageOrbitControls d{false, true, false, false, false, false}, none{};
    // Speed grows by 0.02 a frame, so 74 frames reach 1.48, the last step below the limit of 1.49.
    for (int frame = 1; frame <= 74; ++frame) {
        StepGarageOrbit(params, speeds, d, 1.0f);
        ASSERT_NEAR(speeds[0], 0.02f * frame, 1e-4f) << frame;
    }
    // Another 0.02 would give 1.50, so the speed is held at 1.49 however long the key stays down.
    for (int frame = 0; frame < 10; ++frame) {
        StepGarageOrbit(params, speeds, d, 1.0f);
        EXPECT_NEAR(speeds[0], 1.49f, 1e-4f);
    }
    // Letting go slows the yaw by 0.01 a frame, half the rate of the build-up, so 1.49 takes 149
    // frames.
    for (int frame = 1; frame <= 149; ++frame)
        StepGarageOrbit(params, speeds, none, 1.0f);
    EXPECT_NEAR(speeds[0], 0.0f, 1e-3f);
    // Rounding may leave a tiny remainder after those frames. Two more steps must end at exactly
    // zero and not swing about it.
    StepGarageOrbit(params, speeds, none, 1.0f);
    StepGarageOrbit(params, speeds, none, 1.0f);
    EXPECT_EQ(speeds[0], 0.0f);
}

TEST_F(ShowroomCamera, TheOrbitStaysWithinItsHeightDistanceAndYawRanges)
{
    // The yaw starts just below a full turn, so it reaches the wrap within the first frames.
    float params[3] = {0.5f, 6.2f, 5.0f}, speeds[3] = {};
    // The two sets hold opposite keys of each pair, so together they push every parameter towards
    // both of its ends.
    const GarageOrbitControls up{false, true, true, false, true, false};
    const GarageOrbitControls down{true, false, false, true, false, true};
    // Parameters and speeds carry over from one set to the next, so the second also has to undo
    // the speed left by the first.
    for (const GarageOrbitControls& held : {up, down}) {
        for (int frame = 0; frame < 2000; ++frame) {
            StepGarageOrbit(params, speeds, held, 1.0f);
            ASSERT_GE(params[0], 0.0f);
            ASSERT_LE(params[0], 0.95f);
            ASSERT_GE(params[2], 1.0f);
            ASSERT_LE(params[2], 10.0f);
            ASSERT_GE(params[1], 0.0f);
            ASSERT_LE(params[1], 6.2832f);
            const GarageCameraPose pose = GarageOrbitPose(params, kOrigin);
            const float reach = pose.Eye.Length();
            // The reach is 12.5 plus the distance: 13.5 at distance 1 and 22.5 at distance 10.
            ASSERT_GE(reach, 13.5f - 1e-3f);
            ASSERT_LE(reach, 22.5f + 1e-3f);
            // At the greatest height, 0.95, the centre is at 0.5 - 0.25 x 0.95 = 0.2625.
            ASSERT_GE(pose.Centre.y, 0.2625f - 1e-5f);
            ASSERT_LE(pose.Centre.y, 0.5f);
        }
    }
    // The downward set runs last, so height and distance end exactly on their lower limits.
    EXPECT_EQ(params[0], 0.0f);
    EXPECT_EQ(params[2], 1.0f);
}

TEST_F(ShowroomCamera, ThePartScreensShowTheirCloseUpsWithTheSway)
{
    const GarageCameraPose tyres = GarageShotPose(52, 6, 9.0f, 0.0f, kNoTurn, kOrigin);
    ExpectNear(tyres.Eye, Vector3(0.0f, 1.9725f, 10.15f), 1e-4f);
    ExpectNear(tyres.Centre, Vector3(2.6f, -0.4f, 0.0f), 1e-5f);
    for (float tau : {0.7f, 2.0f, 5.3f}) {
        const GarageCameraPose swayed = GarageShotPose(52, 6, 9.0f, tau, kNoTurn, kOrigin);
        // The sway turns only the point looked at; the eye must not move at all.
        ExpectNear(swayed.Eye, tyres.Eye, 0.0f);
        // A turn of at most 0.075 rad about each axis through the origin.
        EXPECT_NEAR(swayed.Centre.Length(), tyres.Centre.Length(), 1e-4f);
        // The centre is about 2.63 from the origin, so two turns of 0.075 rad can move it by at
        // most about 0.39.
        EXPECT_LE((swayed.Centre - tyres.Centre).Length(), 2.0f * 0.075f * tyres.Centre.Length());
    }
    EXPECT_EQ(GarageCameraModeOf(52), GarageCameraMode::PartView);
    EXPECT_EQ(GarageCameraModeOf(54), GarageCameraMode::PartView);
    // A screen number need not be near its neighbours in behaviour: 531 is an orbit, while 52 and
    // 54 are part views.
    EXPECT_EQ(GarageCameraModeOf(531), GarageCameraMode::Orbit);
    EXPECT_EQ(GarageCameraModeOf(ScreenMainMenu), GarageCameraMode::Shots);
}

}  // namespace
