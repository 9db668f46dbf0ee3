// The race camera's world half against the placement of each view and style, the listener it
// places on OpenAL Soft's null output, and its render half under a GL context.
#include <AL/al.h>
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "content/track_points.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "race/intro_camera.h"
#include "race/race_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "screens/screen_driver.h"
#include "tests/support/al_test.h"
#include "tests/support/gl_test.h"

namespace {

// Compares component by component with an absolute tolerance, so a failure names the axis that is
// off as well as the label in what.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

Vector3 V(const PxVec3& v) { return {v.x, v.y, v.z}; }
Vector3 Unit(Vector3 v)
{
    v.Normalize();
    return v;
}

// The axis must already have unit length, since it is scaled only by the half-angle sine. Turning
// 0.4 rad about y gives (0, sin 0.2, 0, cos 0.2), about (0, 0.199, 0, 0.980).
PxQuat AxisAngle(const PxVec3& axis, float angle)
{
    const float s = std::sin(angle / 2.0f);
    return PxQuat(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
}

// One racer in a started race, with the camera globals put back to known values before each test
// because they outlive it. Tests change only what they are about, then run the world half and read
// the Camera globals.
class RaceCameraAl : public AlTest {
protected:
    void SetUp() override
    {
        AlTest::SetUp();
        ResetRaceSession(CurrentSession);
        CurrentSession.RacerCount = 1;
        CurrentSession.RaceStarted.store(1);
        TargetScreen.store(ScreenRace);
        PhotoMode = 0;
        EngineVolume = 0.0f;
        FrameTime = 16.0;
        // Looking straight ahead is back 1 and side 0; a back of -1 looks behind, and a side of 1
        // or -1 looks left or right.
        LookBack = 1.0f;
        LookSide = 0.0f;
        CameraCar = 0;
        ActionCameraSwing = 0.0f;
        CSampleCar& car = Cars[0];
        car.CarIndex = 0;
        // Heading 0.4 rad, rolled 0.3 rad about its own forward axis.
        const PxQuat yaw = AxisAngle(PxVec3(0, 1, 0), 0.4f);
        // The roll is applied first, in the body's frame, and the heading after it. The car's up
        // axis therefore leans 0.3 rad from world up, and a placement that mixes up the two misses
        // the expected eye.
        car.Pose = PxTransform(PxVec3(10.0f, 2.0f, -5.0f), yaw * AxisAngle(PxVec3(1, 0, 0), 0.3f));
        car.RenderPose = car.Pose;
        // The aim off the body's axis, as while the car slides.
        car.ForwardAxis = AxisAngle(PxVec3(0, 1, 0), 0.55f).rotate(PxVec3(1, 0, 0));
        car.RenderForwardAxis = car.ForwardAxis;
        SetVelocity(PxVec3(0, 0, 0));
        // Every point lies 5 units from the car along x. A test that wants a trackside point in
        // range has to move one further out.
        for (int i = 0; i < kTrackPointCount; ++i)
            SpawnPoints[i].Position = {10.0f + 5.0f, 2.0f, -5.0f};   // all within 10 units
    }
    void TearDown() override { ResetRaceSession(CurrentSession); }

    static void SetVelocity(const PxVec3& v)
    {
        Cars[0].LinearVelocity = v;
        // Speed is kept equal to the length of the velocity, so (3, 0, 4) gives 5 and the two
        // can't disagree inside the camera step.
        Cars[0].Speed = v.magnitude();
    }
    // The world step with the chase aim already settled on aim, so the placement is exact.
    static void StepSettled(const Vector3& aim)
    {
        ChaseDirection = aim;
        // A second argument of 0 selects the world half; the GL test below passes 1 for the render
        // half.
        UpdateRaceCamera(0, 0);
    }
};

struct Expected {
    Vector3 Eye, Centre, Up;
};

// Each case carries a function that builds the expected eye, centre and up from a base point b and
// the aim d. The numbers are written out here rather than read from the camera's own table, so a
// changed table entry shows up as a failure.
TEST_F(RaceCameraAl, EveryViewAndStylePlacesTheCameraByItsTable)
{
    const CSampleCar& car = Cars[0];
    const Vector3 p = V(car.Pose.p), f = V(car.ForwardAxis);
    const Vector3 x = V(car.Pose.q.getBasisVector0()), y = V(car.Pose.q.getBasisVector1()),
                  z = V(car.Pose.q.getBasisVector2());
    // The leaning up vector is 60% body up and 40% world up, normalised after the blend.
    const Vector3 up(0, 1, 0), tilted = Unit(y * 0.6f + Vector3(0, 0.4f, 0));
    // Entries 3 and 6 are both exactly 30 units from the car at (10, 2, -5), so this also fixes
    // the tie: the lower index wins.
    SpawnPoints[3].Position = {40.0f, 2.0f, -5.0f};
    SpawnPoints[6].Position = {10.0f, 2.0f, 25.0f};   // the nearer beyond 10 units; entry 3 also 30 away
    // View 4 stands above this point and view 5 stands 20 units from the car towards it. With the
    // car at (10, 2, -5) the eyes are (40, 3.65, -5) and (30, 3.5, -5).
    const Vector3 t = SpawnPoints[3].Position;

    struct Case {
        int View, Style;
        std::function<Expected(const Vector3& b, const Vector3& d)> Place;
    } const cases[] = {
        {0, 0, [&](auto b, auto d) { return Expected{b - d * 12.6f + up * 2.45f, b + d * 5 + up * 1.2f, up}; }},
        {0, 1, [&](auto b, auto d) { return Expected{b - d * 17.7f + up * 2.45f, b + d * 25 + up * 0.5f, up}; }},
        {0, 2, [&](auto b, auto d) {
             // Style 2 splits the regular offsets 60 to 40 between the body axes and the aim with
             // world up: 12.6 becomes 7.56 and 5.04, and 2.45 becomes 1.47 and 0.98. The centre's
             // 5 units ahead, split into 3 and 2, both follow the aim.
             return Expected{b - x * 7.56f + y * 1.47f - d * 5.04f + up * 0.98f,
                             b + d * 3 + y * 0.72f + d * 2 + up * 0.48f, tilted};
         }},
        {1, 0, [&](auto b, auto d) { return Expected{b - d * 14.8f + up * 2.88f, b + d * 5 + up * 1.35f, up}; }},
        {1, 1, [&](auto b, auto d) { return Expected{b - d * 19.5f + up * 2.7f, b + d * 25 + up * 0.25f, up}; }},
        {1, 2, [&](auto b, auto d) {
             // The same 60 to 40 split of view 1's offsets: 14.8 becomes 8.88 and 5.92, and 2.88
             // becomes 1.728 and 1.152.
             return Expected{b - x * 8.88f + y * 1.728f - d * 5.92f + up * 1.152f,
                             b + d * 3 + y * 0.81f + d * 2 + up * 0.54f, tilted};
         }},
        {2, 1, [&](auto b, auto d) { return Expected{b + x * 0.65f + y * 1.5f, b + d * 5 + y * 1.25f, y}; }},
        {3, 2, [&](auto b, auto d) {
             // This eye is fixed to the body: back, up and towards -z, the car's left. The centre
             // is measured from the eye, so the view direction is exactly the aim.
             const Vector3 eye = b - x * 0.95f + y * 1.2f - z * 0.65f;
             return Expected{eye, eye + d * 5, y};
         }},
        {4, 0, [&](auto b, auto) { return Expected{t + up * 1.65f, b + up * 0.5f, up}; }},
        {5, 1, [&](auto b, auto) { return Expected{b - Unit(b - t) * 20 + up * 1.5f, b + up * 0.5f, up}; }},
    };
    for (const Case& c : cases) {
        CameraView = c.View;
        CameraStyle = c.Style;
        // At rest the ACTION aim is the forward axis, its anchor 4.5 units ahead.
        const bool action = c.Style == CameraStyleAction && c.View <= 1;
        // Only views 0 and 1 move the base forward; the other cases are placed from the car's own
        // position.
        const Vector3 b = action ? p + f * 4.5f : p;
        StepSettled(f);
        const Expected e = c.Place(b, f);
        SCOPED_TRACE(testing::Message() << "view " << c.View << " style " << c.Style);
        ExpectNear(CameraEye, e.Eye, "eye");
        ExpectNear(CameraCentre, e.Centre, "centre");
        ExpectNear(CameraUp, e.Up, "up");
        // The stored direction has to agree with the eye and centre just checked, and have unit
        // length.
        ExpectNear(CameraViewDirection, Unit(e.Centre - e.Eye), "view direction");
    }
}

TEST_F(RaceCameraAl, TheTracksideViewFallsBackToEntryZeroWhenEveryPointIsNear)
{
    CameraView = 4;
    // Entry 0 is about 4.1 units away, still too near to be picked by distance, but it differs
    // from the other entries. The expected eye (14, 4.65, -5) can only come from the fallback.
    SpawnPoints[0].Position = {14.0f, 3.0f, -5.0f};
    StepSettled(V(Cars[0].ForwardAxis));
    ExpectNear(CameraEye, SpawnPoints[0].Position + Vector3(0, 1.65f, 0), "eye");
}

TEST_F(RaceCameraAl, ActionStyleSwingsInWithSpeedAndSlip)
{
    CameraView = 0;
    CameraStyle = CameraStyleAction;
    const Vector3 f = V(Cars[0].ForwardAxis);
    StepSettled(f);
    EXPECT_EQ(ActionCameraSwing, 0.0f) << "at rest the target is 0";

    // 100 units per second at 2 rad of slip: the target is 6.
    SetVelocity(AxisAngle(PxVec3(0, 1, 0), 0.55f + 2.0f).rotate(PxVec3(100, 0, 0)));
    // Starting on the target leaves nothing to ease, so the swing must come out of the step
    // unchanged.
    ActionCameraSwing = 6.0f;
    const Vector3 aim = V(Cars[0].LinearVelocity.getNormalized());   // s = 1: along the motion
    StepSettled(aim);
    EXPECT_FLOAT_EQ(ActionCameraSwing, 6.0f);
    // The base stays on the forward axis even though the aim now follows the motion.
    const Vector3 b = V(Cars[0].Pose.p) + f * 4.5f;
    // The resting distance of 17.7 less the swing of 6 leaves 11.7, and the height drops from 2.45
    // to 0.35.
    ExpectNear(CameraEye, b - aim * 11.7f + Vector3(0, 2.45f - 2.1f, 0), "eye 6 closer, 2.1 lower");

    // From 0, one 16 ms step must move the swing part of the way: neither stuck, nor jumping to 6,
    // nor overshooting it.
    ActionCameraSwing = 0.0f;
    UpdateRaceCamera(0, 0);
    EXPECT_GT(ActionCameraSwing, 0.0f);
    EXPECT_LT(ActionCameraSwing, 6.0f);
}

TEST_F(RaceCameraAl, LookingAroundUsesTheRegularPlacementTurnedAboutTheCarsUp)
{
    struct Case {
        int Style;
        float Back, Side, Turn;
    } const cases[] = {
        {CameraStyleAction, -1.0f, 0.0f, 3.14159265f},   // looking back
        {CameraStyleStatic, 1.0f, 1.0f, 1.57079633f},    // looking left
        {CameraStyleRegular, 1.0f, -1.0f, -1.57079633f}, // looking right
    };
    CameraView = 0;
    // The car is moving, so an ACTION or STATIC placement would differ from the regular one
    // expected below.
    SetVelocity(PxVec3(60, 0, 10));
    const Vector3 p = V(Cars[0].Pose.p), f = V(Cars[0].ForwardAxis);
    const Vector3 y = V(Cars[0].Pose.q.getBasisVector1());
    for (const Case& c : cases) {
        CameraStyle = c.Style;
        LookBack = c.Back;
        LookSide = c.Side;
        Vector3 across;
        ComputeCrossProduct(across, y, f);
        // Rodrigues' rotation of the forward axis about the car's up. The last term is needed
        // because the car is rolled and the forward axis is not quite perpendicular to its up;
        // without it, looking back would be a plain reversal.
        const Vector3 turned = Unit(f * std::cos(c.Turn) + across * std::sin(c.Turn) +
                                    y * (ComputeDotProduct(y, f) * (1.0f - std::cos(c.Turn))));
        StepSettled(turned);
        SCOPED_TRACE(testing::Message() << "style " << c.Style << " turned " << c.Turn);
        // These are view 0's regular numbers for each case, whichever style is set.
        ExpectNear(CameraEye, p - turned * 12.6f + Vector3(0, 2.45f, 0), "eye");
        ExpectNear(CameraCentre, p + turned * 5.0f + Vector3(0, 1.2f, 0), "centre");
    }
    // The last case looks right: toward the car's +z side, its right for x forward and y up.
    EXPECT_GT(ComputeDotProduct(CameraViewDirection, V(Cars[0].Pose.q.getBasisVector2())), 0.5f);
}

TEST_F(RaceCameraAl, TheListenerFollowsTheCameraAndTheCarSoundsFollowTheCars)
{
    CarAudio& audio = Cars[0].Audio();
    // Real sources are loaded because the positions are read back from OpenAL.
    audio.CarSounds[0].Load("base/sound/s_b.sbs", 1);
    audio.CarSounds[CarSoundHorn].Load("base/sound/signal.sbs", 1);
    SetVelocity(PxVec3(3, 0, 4));
    CameraView = 0;
    CameraStyle = CameraStyleRegular;
    UpdateRaceCamera(0, 0);

    ALfloat position[3], velocity[3], orientation[6];
    alGetListener3f(AL_POSITION, &position[0], &position[1], &position[2]);
    alGetListener3f(AL_VELOCITY, &velocity[0], &velocity[1], &velocity[2]);
    // OpenAL returns the orientation as six floats, the at vector first and then the up vector.
    alGetListenerfv(AL_ORIENTATION, orientation);
    ExpectNear({position[0], position[1], position[2]}, CameraEye, "listener");
    ExpectNear({velocity[0], velocity[1], velocity[2]}, {3, 0, 4}, "listener velocity");
    ExpectNear({orientation[0], orientation[1], orientation[2]}, CameraViewDirection, "at");
    ExpectNear({orientation[3], orientation[4], orientation[5]}, CameraUp, "up");

    // A copy, because the car is moved further down and the old position must still be known then.
    const PxTransform pose = Cars[0].Pose;
    const PxVec3 front = pose.transform(PxVec3(2.25f, 0, 0)), rear = pose.transform(PxVec3(-2.25f, 0, 0));
    ExpectNear(V(Cars[0].EmitterPoints[4]), V(front), "front point");
    ExpectNear(V(Cars[0].EmitterPoints[5]), V(rear), "rear point");
    auto sourcePosition = [](const SoundSource& s) {
        ALfloat v[3];
        alGetSource3f(s.Source, AL_POSITION, &v[0], &v[1], &v[2]);
        return Vector3(v[0], v[1], v[2]);
    };
    ExpectNear(sourcePosition(audio.CarSounds[0]), V(pose.p), "tyre loop at the body");
    ExpectNear(sourcePosition(audio.CarSounds[CarSoundHorn]), V(front), "horn at the nose");

    // Photo mode: the listener rides the photo camera, the car sounds stay where they were.
    PhotoMode = 1;
    PhotoCameraPosition = {1, 50, 2};
    PhotoCameraDirection = {0, -1, 0};
    PhotoCameraUp = {0, 0, 1};
    // If photo mode still updated the car sounds, the tyre loop would jump to (-30, 0, 0) with the
    // car.
    Cars[0].Pose.p = PxVec3(-30, 0, 0);
    UpdateRaceCamera(0, 0);
    PhotoMode = 0;
    alGetListener3f(AL_POSITION, &position[0], &position[1], &position[2]);
    ExpectNear({position[0], position[1], position[2]}, {1, 50, 2}, "photo listener");
    ExpectNear(CameraUp, {0, 0, 1}, "photo up");
    ExpectNear(sourcePosition(audio.CarSounds[0]), V(pose.p), "tyre loop unmoved");
    ExpectNear(V(Cars[0].EmitterPoints[4]), V(front), "front point unmoved");
    // The cars are global, so sounds loaded here would otherwise outlive the test.
    audio.CarSounds[0].Unload();
    audio.CarSounds[CarSoundHorn].Unload();
}

TEST_F(RaceCameraAl, AfterTheFinishTheCameraCirclesTheCarInEveryView)
{
    CurrentSession.RaceFinished.store(1);
    CameraStyle = CameraStyleRegular;
    const Vector3 p = V(Cars[0].Pose.p);
    // The extra last pass turns on photo mode with view 0, to show that the orbit takes precedence
    // over it too.
    for (int view = 0; view < kCameraViewCount + 1; ++view) {
        PhotoMode = view == kCameraViewCount;
        CameraView = view % kCameraViewCount;
        // The angle is read before the step, which then advances it by 0.015 per millisecond of
        // frame time: 0.24 rad for 16 ms.
        const float theta = FinishOrbitAngle + 0.015f * 16.0f;
        const Vector3 d(std::cos(theta), 0.0f, std::sin(theta));
        StepSettled(d);
        SCOPED_TRACE(testing::Message() << "view " << view);
        ExpectNear(CameraEye, {p.x + 7 * d.x, p.y + 0.5f + 1.35f, p.z + 7 * d.z}, "eye");
        // The centre lies 2.8 units beyond the car on the side away from the eye, so the camera
        // looks past the car from 7 units out.
        ExpectNear(CameraCentre, {p.x - 2.8f * d.x, p.y + 0.5f, p.z - 2.8f * d.z}, "centre");
    }
    PhotoMode = 0;
}

TEST_F(RaceCameraAl, TheChaseAimStartsAtZeroAndIsAUnitVectorOnceTimeRuns)
{
    ChaseDirection = {};
    // With no time passed and a zero aim there is no direction to normalise. The result must stay
    // zero, and a NaN would fail the comparison.
    FrameTime = 0.0;
    UpdateRaceCamera(0, 0);
    ExpectNear(ChaseDirection, {0, 0, 0}, "no time, no aim");
    FrameTime = 1.0;
    for (int step = 0; step < 3; ++step) {
        UpdateRaceCamera(0, 0);
        EXPECT_NEAR(ChaseDirection.Length(), 1.0f, 1e-6f);
    }
}

TEST_F(RaceCameraAl, TheIntroFliesPastTheCarInItsOwnFrame)
{
    CurrentSession.RaceStarted.store(0);
    IntroCameraPreset = 0;
    const PxTransform& pose = Cars[0].RenderPose;
    // World points are taken back into the car's frame, so the expected numbers don't depend on
    // where the car stands or how it leans.
    auto local = [&](const Vector3& world) { return V(pose.transformInv(PxVec3(world.x, world.y, world.z))); };

    CurrentSession.RaceClock = 0.0;
    UpdateRaceCamera(0, 0);
    ExpectNear(local(CameraEye), {7.85625f, 2.6875f, 4.6375f}, "eye");
    ExpectNear(local(CameraCentre), {2.5f, 0.57f, -0.07f}, "centre");

    // The shot lasts 5 seconds, so 2.5 is the midpoint and both ends weigh one half. Only the eye
    // is multiplied by the scale.
    CurrentSession.RaceClock = 2.5;
    UpdateRaceCamera(0, 0);
    const IntroCameraPath& path = IntroCameraPaths[0];
    ExpectNear(local(CameraEye), (path.EyeStart + path.EyeEnd) * (0.5f * kIntroEyeScale), "eye halfway");
    ExpectNear(local(CameraCentre), (path.CentreStart + path.CentreEnd) * 0.5f, "centre halfway");

    CurrentSession.RaceClock = 5.0;   // the shot is over: the chase view stands
    CameraView = 0;
    CameraStyle = CameraStyleRegular;
    StepSettled(V(Cars[0].ForwardAxis));
    ExpectNear(CameraEye, V(Cars[0].Pose.p) - V(Cars[0].ForwardAxis) * 12.6f + Vector3(0, 2.45f, 0), "chase eye");
}

class RaceCameraGl : public GlTest {};

TEST_F(RaceCameraGl, TheRenderHalfReadsTheViewBackAndTheBasisHoldsTheEye)
{
    RenderCameraEye = {12.0f, 3.5f, -7.0f};
    RaceCameraCentre = {0.0f, 1.0f, 4.0f};
    RaceCameraUp = Unit({0.1f, 1.0f, 0.0f});
    glMatrixMode(GL_MODELVIEW);
    // The matrix must start as identity, or the values read back would hold more than the view
    // transform.
    glLoadIdentity();
    UpdateRaceCamera(0, 1);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // OpenGL stores matrices by column, so elements 0, 4 and 8 form the first row. CameraRotation
    // holds the same 3 by 3 part row by row.
    const float rows[9] = {m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(CameraRotation[i], rows[i], 1e-6f) << i;

    ComputeCameraBasis();
    // Elements 12 to 14 are the translation column. In the inverse of a view matrix, that is the
    // camera's position in the world.
    ExpectNear({CameraInverseRotation.m[12], CameraInverseRotation.m[13], CameraInverseRotation.m[14]},
               RenderCameraEye, "eye");
    EXPECT_EQ(CameraInverseRotation.m[15], 1.0f);
    glLoadIdentity();
}

} // namespace
