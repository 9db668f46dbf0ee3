// The car passes: lamps, cockpit, exhaust, flames and the velocity matrices, read back from the
// race scene of the default cars.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "race/physics_math.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/car_drawing.h"
#include "render/car_wheels.h"
#include "render/race_view.h"
#include "render/shader_programs.h"
#include "tests/render/car_scene.h"

namespace {

TEST(CarDrawing, FlamesFlickerInShortBurstsWithLongerPauses)
{
    // Fixed starting values; the timer and the threshold are globals that an earlier drawing test
    // may have moved.
    FlameFlickerTimer = 1.0f;
    FlameFlickerThreshold = 0.0f;
    FlameFlicker = 0.0f;
    // Frames of one hundredth of a second: count the lit and the dark runs.
    int run = 0;
    bool lit = false;
    std::vector<int> bursts, pauses;
    // 200 seconds of frames. A run is stored only when the state changes, under the state that
    // just ended, so the unfinished run at the end is dropped and cannot fail the length limits.
    for (int frame = 0; frame < 20000; ++frame) {
        StepFlameFlicker(1.0f);
        const bool now = FlameFlicker > 0.0f;
        if (now == lit) {
            ++run;
            continue;
        }
        (lit ? bursts : pauses).push_back(run);
        lit = now;
        run = 1;
    }
    ASSERT_GT(bursts.size(), 100u);
    // The first burst and pauses start from the initial timer and threshold.
    bursts.erase(bursts.begin());
    // Two pauses go but only one burst, because counting starts in the dark state: the first entry
    // is the time before the first burst, possibly zero frames, and the second is the pause right
    // after it.
    pauses.erase(pauses.begin(), pauses.begin() + 2);
    // A timer re-armed to 1.5..2.9 falls by 0.25 a frame: 0.06 to 0.12 s above 0, of which the
    // frame that reaches 0 is already dark.
    for (int b : bursts) {
        EXPECT_GE(b, 5);
        EXPECT_LE(b, 12);
    }
    for (int p : pauses) {
        EXPECT_GE(p, 12);
        EXPECT_LE(p, 26);
    }
    // Bursts of one fixed length would also pass the limits above, so the shortest and longest
    // must differ.
    EXPECT_LT(*std::min_element(bursts.begin(), bursts.end()), *std::max_element(bursts.begin(), bursts.end()))
        << "burst lengths vary";
}

TEST(CarDrawing, TheExhaustShakesWithTheLimiterOrEngineBraking)
{
    const Vector3 still = ExhaustShakeOffset(0.0f, 1.0f);
    // An exact zero: an exhaust that does not shake must sit precisely on its place.
    EXPECT_EQ(still.Length(), 0.0f);
    const Vector3 shaking = ExhaustShakeOffset(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(shaking.y, 0.003f * std::sin(1.27f));
    EXPECT_FLOAT_EQ(shaking.z, 0.005f * std::sin(1.0f));
    EXPECT_EQ(shaking.x, 0.0f);
}

using CarDrawingGl = CarSceneGl;

// Behind car 2 (two outlets), close enough to see its lamps.
SceneOptions BehindCar2()
{
    // Points are given in the car's own space, x forward and y up. The eye is at -10 and the lens
    // used below at -3.66, so the view is from about six units behind the tail.
    const Vector3 back = CarSceneGl::CarPoint(2, -10.0f, 2.2f, 2.0f);
    SceneOptions options;
    options.Eye = back;
    options.Centre = CarSceneGl::CarPoint(2, 0.0f, 1.2f, 0.0f);
    return options;
}

TEST_F(CarDrawingGl, ABrakeLampGlowsUnderBothCarPrograms)
{
    const SceneOptions view = BehindCar2();
    // A brake lens on the tail, the +z side.
    const Vector3 lens = CarPoint(2, -3.66f, 1.7f, 1.08f);
    // The renderer's location may belong to another program (here: one that names something
    // else); the car passes write the lamps through the program they bind.
    const GLint elsewhere = ShaderPrograms[ProgramObjects].Uniforms[UniformSpeedScale];
    // The speed scale's location serves as the wrong one: a pass that wrote the lamps through this
    // global would leave the lens dark.
    EmissiveUniform = elsewhere;
    for (int lowQuality : {0, 1}) {
        LowQualityEffects = lowQuality;
        // Both pictures share view and program, so the lamp value is the only thing that can
        // change the lens.
        Cars[2].RenderBrakeLight = 0.0f;
        const float off = BrightnessAt(DrawScene(view), lens);
        Cars[2].RenderBrakeLight = 1.0f;
        const float on = BrightnessAt(DrawScene(view), lens);
        // A negative value is no brightness; the comparison after it would mean nothing, so the
        // test stops here.
        ASSERT_GE(off, 0.0f);
        EXPECT_GT(on, off + 25.0f) << "low quality " << lowQuality;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The two globals end differently: the emissive location returns to what it was before the
    // pass, the matrix location to that of the objects program.
    EXPECT_EQ(EmissiveUniform, elsewhere) << "pointed back after";
    EXPECT_EQ(MatrUniform, ShaderPrograms[ProgramObjects].Uniforms[UniformMatr]);
    // Undoes the wrong location set above, so that later tests find the right one.
    EmissiveUniform = ShaderPrograms[ProgramObjects].Uniforms[UniformEmissive];
}

TEST_F(CarDrawingGl, TheCockpitCarShowsItsInsideAndHidesItsOutsideOnceTheRaceRuns)
{
    CameraView = 3;
    const Vector3 roof = CarPoint(0, 0.0f, 2.78f, 0.0f);
    const WheelMatrices front = ComputeWheelMatrices(Cars[0], 0);
    // Elements 12 to 14 are the translation of the front wheel's matrix, that is its centre in the
    // car's space; the point is moved 0.2 along z from there.
    const Vector3 wheel = CarPoint(0, front.Fixed.m[12], front.Fixed.m[13], front.Fixed.m[14] + 0.2f);
    int x = 0, y = 0;
    // A reference picture with the whole car drawn, taken in view 0. The cockpit view is set again
    // before the lambda returns, so all later pictures use it.
    const SceneImage whole = [] {
        CameraView = 0;
        const SceneImage image = DrawScene({});
        CameraView = 3;
        return image;
    }();
    ASSERT_TRUE(ProjectToScreen(roof, &x, &y));
    // The redness of the roof is the measure for the later checks, which use fractions of it, so
    // they do not depend on the exact paint or light.
    const float shellRed = whole.Redness(x, y);
    EXPECT_GT(shellRed, 80.0f);

    const SceneImage beforeStart = DrawScene({});
    SaveScreenshot(beforeStart, "cockpit_before");
    EXPECT_LT(beforeStart.Redness(x, y), 0.5f * shellRed) << "the shell gives way to the cockpit";
    // From here x and y hold the wheel's pixel; they return to the roof only near the end.
    ASSERT_TRUE(ProjectToScreen(wheel, &x, &y));
    const float wheelBefore = beforeStart.Brightness(x, y);

    CurrentSession.RaceStarted = 1;
    const SceneImage running = DrawScene({});
    SaveScreenshot(running, "cockpit_running");
    // The dark tyre no longer covers the pixel, so what lies behind makes it brighter.
    EXPECT_GT(running.Brightness(x, y), wheelBefore + 20.0f) << "the wheels go once the race runs";

    CurrentSession.RaceFinished = 1;
    const SceneImage finished = DrawScene({});
    EXPECT_NEAR(finished.Brightness(x, y), wheelBefore, 10.0f);
    // The roof has to be projected again, since x and y still point at the wheel.
    ASSERT_TRUE(ProjectToScreen(roof, &x, &y));
    EXPECT_GT(finished.Redness(x, y), 0.8f * shellRed) << "after the finish the whole car again";
}

TEST_F(CarDrawingGl, OtherPassesDrawNothingAndLowQualityNeverUsesTheFinestModels)
{
    // With a frame time of zero the shake would stand still anyway; a full hundredth makes the
    // unchanged phase below a real proof.
    RenderFrameTime = 1.0;
    PhotoMode = 0;
    BindSceneTarget();
    const float phase = ExhaustShakePhase;
    const Matrix4 body = BodyPrevModelView[1];
    // Passes 0 and 1 are the ones that draw. Any other number must return before it touches the
    // shake, the stored matrices or the OpenGL state.
    for (int pass : {2, -1, 7})
        DrawCars(pass);
    EXPECT_EQ(ExhaustShakePhase, phase);
    EXPECT_EQ(0, std::memcmp(body.m, BodyPrevModelView[1].m, sizeof body.m));
    GLint program = -1, unit = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(unit, GL_TEXTURE0);

    for (int lowQuality : {0, 1}) {
        LowQualityEffects = lowQuality;
        DrawCars(0);
        // The level equals the flag: 0, the finest, at high quality, and 1 at low quality although
        // the car asks for level 0.
        EXPECT_EQ(CarModelLod, lowQuality) << "every car at level 0";
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    RenderFrameTime = 0.0;
}

TEST_F(CarDrawingGl, PhotoModeFreezesTheShakeAndTheFlicker)
{
    RenderFrameTime = 1.0;
    FlameFlickerTimer = 1.0f;
    // The timer falls by 0.25 in such a frame, from 1 to 0.75, and stays well above -3. It is
    // therefore not re-armed, and any difference is the plain countdown.
    FlameFlickerThreshold = -3.0f;
    BindSceneTarget();
    for (uint8_t photo : {1, 0}) {
        PhotoMode = photo;
        const float phase = ExhaustShakePhase, timer = FlameFlickerTimer;
        DrawCars(0);
        DrawExhaustFlames();
        // Comparing the two truth values checks both directions: the phase must stand still in
        // photo mode and must move without it. The second round proves that the first one was not
        // frozen for another reason.
        EXPECT_EQ(ExhaustShakePhase == phase, photo == 1);
        EXPECT_EQ(FlameFlickerTimer == timer, photo == 1);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    RenderFrameTime = 0.0;
}

TEST_F(CarDrawingGl, MatrIsLastFramesViewOfTheBodyAndTheGlassPassStoresThisOne)
{
    BuildPerspectiveMatrix(ProjectionMatrix, 42.0f, 16.0f / 9.0f, 0.1f, 300.0f);
    CurrentSession.RacerCount = 2;
    // This load makes the body roll, so the expected matrix below is more than the plain pose.
    Cars[1].RenderEngineSoundLoad = 3.0f;
    Matrix4 camera;
    Vector3 eye, centre;
    ChaseView(&eye, &centre);
    BuildLookAtMatrix(camera, eye, centre, Vector3(0, 1, 0));
    BindSceneTarget();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.m);

    // The glass pass goes first here to store the matrix which the body pass then reads as the
    // last frame's. In a real frame the body comes first and therefore still sees the previous
    // view.
    DrawCars(1);
    Matrix4 roll;
    roll.SetRotationX(3.0f);
    // Read from right to left: the roll acts in the car's own space, then the pose places the car
    // in the world, then the camera turns it into view space.
    const Matrix4 expected = camera * PoseMatrix(Cars[1].RenderPose) * roll;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(BodyPrevModelView[1].m[i], expected.m[i], 1e-3f) << i;

    DrawCars(0);
    const GlslProgram& objects = ShaderPrograms[ProgramObjects];
    float matr[16];
    // Reads the value left in the program after the pass. The wheels write the same uniform with
    // their own matrices, so the body's must be set again once they are drawn.
    glGetUniformfvARB(objects.Program, objects.Uniforms[UniformMatr], matr);
    const Matrix4 last = ProjectionMatrix * BodyPrevModelView[1];
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(matr[i], last.m[i], 1e-3f) << "after its wheels the body's matrix again, " << i;
    // The camera was loaded straight into the modelview matrix without a push, so it is cleared by
    // hand.
    glLoadIdentity();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

TEST_F(CarDrawingGl, OutOfRangeCountsLayoutsAndEmptySlotsDrawSafely)
{
    // The model table and the car records are shared, so the pointer and the layout are kept and
    // put back after the loop.
    Model* body = CarModels[3][0][0];
    CarModels[3][0][0] = nullptr;
    const int32_t layout = Cars[1].Record->ExhaustLayout;
    Cars[1].Record->ExhaustLayout = 7;
    // A count above the slots, a negative one and a usual one, each drawn with a missing model and
    // an exhaust layout outside the known ones. The drawing has to limit or skip them itself, and
    // leave no OpenGL error behind.
    for (int count : {9, -2, 5}) {
        CurrentSession.RacerCount = count;
        DrawScene({});
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << count;
    }
    CarModels[3][0][0] = body;
    Cars[1].Record->ExhaustLayout = layout;
}

} // namespace
