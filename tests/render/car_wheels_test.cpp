// Wheel placement: the suspension link, steering, camber and spin, checked against the same
// steps done by GL's own matrix calls, and what the wheel pass writes.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "content/car_loading.h"
#include "race/sample_car.h"
#include "render/car_drawing.h"
#include "render/car_wheels.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/shader_programs.h"
#include "tests/support/gl_test.h"

namespace {

constexpr int kCar = 2;

// Gives the car fixed wheel numbers. Front and rear camber differ in size and sign, and each wheel
// has its own spin of 30, 60, 90 or 120 degrees, so a mix-up between wheels shows in the matrices.
void SetUpWheelCar(CSampleCar& car)
{
    car.WheelMarkers[0] = PxVec3(0.0f, 0.0f, 0.0f);
    car.WheelMarkers[1] = PxVec3(1.3f, 0.33f, 0.8f);
    car.WheelMarkers[2] = PxVec3(1.3f, -0.2f, 0.8f);
    car.WheelWidth = 0.8f;
    car.WheelRadius = 0.33f;
    car.WheelDrawSize = 2.15f * 0.33f;
    car.FrontCamber = 2.0f;
    car.RearCamber = -1.5f;
    for (int k = 0; k < 4; ++k) {
        // 0.1 more than WheelWidth, so the suspension hangs 0.1 below its shortest place.
        car.RenderWheelDrop[k] = 0.9f;
        car.RenderWheelRotation[k] = 30.0 * (k + 1);
    }
    car.RenderSteerAngleLeft = 0.0f;
    car.RenderSteerAngleRight = 0.0f;
}

// Wheels 0 and 1 each have their own angle; the rear wheels give 0 whatever the car's steering.
float SteerOf(const CSampleCar& car, int k)
{
    return k == 0 ? car.RenderSteerAngleLeft : k == 1 ? car.RenderSteerAngleRight : 0.0f;
}

// The wheel's frames by GL's own translate, rotate and scale, step by step.
WheelMatrices GlWheelMatrices(const CSampleCar& car, int k, bool steerCamber)
{
    // a is the sign along the car and s the sign across it: wheel 0 is (+, +), 1 is (+, -), 2 is
    // (-, +) and 3 is (-, -). One set of markers thus serves all four corners.
    const float a = k < 2 ? 1.0f : -1.0f, s = (k == 0 || k == 2) ? 1.0f : -1.0f;
    const float camber = k < 2 ? car.FrontCamber : car.RearCamber;
    const PxVec3 p1 = car.WheelMarkers[1], p2 = car.WheelMarkers[2];
    // The inner end of the link. For wheel 0 with the numbers above it lies at x 1.3, y 0.33 -
    // 0.05 = 0.28 and z 0.8 - 0.63 - 0.09 - 0.014 = 0.066.
    const float px = a * p1.x, py = p1.y - 0.05f, pz = s * (p1.z - 0.63f - 0.09f - 0.007f * camber);
    // With the test's numbers this is -0.2 + 0.8 - 0.9 + 0.33 - 0.15 = -0.12. A larger drop makes
    // it lower.
    const float hub = p2.y + car.WheelWidth - car.RenderWheelDrop[k] + car.WheelRadius - 0.15f;
    // The link's slope in degrees over its 0.63 reach: (0.28 + 0.12) / -0.63 is about -0.635,
    // which gives about -32.4.
    const float theta = std::atan((py - hub) / -0.63f) * 57.2957f;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(px, py, pz);
    glRotatef(-s * theta, 1, 0, 0);
    glTranslatef(0, 0.15f, s * 0.54f);
    // Undoes the link's rotation after the move along it, so the wheel is carried down by the link
    // without being tilted by it.
    glRotatef(s * theta, 1, 0, 0);
    if (k < 2)
        glRotatef(SteerOf(car, k) * 57.324f, 0, 1, 0);
    glRotatef(s * camber, 1, 0, 0);
    // A further lean that grows with the steering: camber 2 and angle -0.2 give 2 * 2 * -0.2 =
    // -0.8 degrees. The caller says when it is due, so the table of cases holds that rule and not
    // this helper.
    if (steerCamber)
        glRotatef(2.0f * camber * SteerOf(car, k), 1, 0, 0);
    glTranslatef(0, 0, s * 0.09f);
    // Wheels on the negative side are turned half round, so that the same face of the model points
    // outward on both sides.
    if (s < 0)
        glRotatef(-180.0f, 0, 1, 0);
    glScalef(car.WheelDrawSize, car.WheelDrawSize, car.WheelDrawSize);
    WheelMatrices m;
    // Read before the spin is applied. The fixed and spinning frames therefore share their place,
    // steering and camber and differ only in the turn about the axle.
    glGetFloatv(GL_MODELVIEW_MATRIX, m.Fixed.m);
    // The sign makes up for the half turn above: without it the wheels on the two sides would roll
    // in opposite directions.
    glRotatef(static_cast<float>(s * car.RenderWheelRotation[k]), 0, 0, 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, m.Spinning.m);
    glPopMatrix();
    return m;
}

// Checks the elements with EXPECT, so one wrong matrix reports each element that is off along with
// the case's name.
void ExpectNear(const Matrix4& a, const Matrix4& b, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], 1e-4f) << what << " element " << i;
}

// In the game the wheels draw inside a car pass, which binds its program and points "matr" at
// it. These tests draw with no program bound, so the renderer's location points at nothing, as
// before any program is built, whatever an earlier test left there.
class CarWheelsGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        SetUpWheelCar(Cars[kCar]);
        CarModelLod = 0;
        KeptMatrUniform = MatrUniform;
        // GL ignores a uniform write to location -1 without raising an error, so the matrices can
        // still be sent with no program bound.
        MatrUniform = -1;
    }
    void TearDown() override
    {
        // The car goes back to the fixture's numbers, not to what it held before the test; only
        // the uniform location is truly restored.
        SetUpWheelCar(Cars[kCar]);
        MatrUniform = KeptMatrUniform;
    }
    GLint KeptMatrUniform = -1;
};

TEST_F(CarWheelsGl, WheelsFollowTheLinkSteeringCamberAndSpin)
{
    CSampleCar& car = Cars[kCar];
    // SteerCamber is the expected answer, written by hand. The extra lean is due on wheel 0 for a
    // negative angle and on wheel 1 for a positive one, and never at the rear.
    const struct {
        const char* Name;
        int Wheel;
        float Left, Right;
        bool SteerCamber;
    } cases[] = {
        {"front left straight", 0, 0.0f, 0.0f, false},
        {"front right straight", 1, 0.0f, 0.0f, false},
        {"wheel 0 to -0.2 leans a further -0.8 degrees", 0, -0.2f, -0.2f, true},
        {"wheel 1 to -0.2 leans no further", 1, -0.2f, -0.2f, false},
        {"wheel 1 to +0.2 leans further", 1, 0.2f, 0.2f, true},
        {"wheel 0 to +0.2 leans no further", 0, 0.2f, 0.2f, false},
        {"rear left, whatever the steering", 2, 0.3f, -0.3f, false},
        {"rear right, whatever the steering", 3, 0.3f, -0.3f, false},
    };
    for (const auto& c : cases) {
        car.RenderSteerAngleLeft = c.Left;
        car.RenderSteerAngleRight = c.Right;
        const WheelMatrices ours = ComputeWheelMatrices(car, c.Wheel);
        const WheelMatrices gl = GlWheelMatrices(car, c.Wheel, c.SteerCamber);
        // Both frames are compared, so an error in the spin alone can be told from one in the
        // link, steering or camber.
        ExpectNear(ours.Fixed, gl.Fixed, c.Name);
        ExpectNear(ours.Spinning, gl.Spinning, c.Name);
    }
}

TEST_F(CarWheelsGl, RearWheelsNeverSteerAndALongerSuspensionLowersTheHub)
{
    CSampleCar& car = Cars[kCar];
    // Taken while both steering angles are still zero from the fixture, as the reference for the
    // steered call below.
    const WheelMatrices straight = ComputeWheelMatrices(car, 2);
    car.RenderSteerAngleLeft = 0.4f;
    car.RenderSteerAngleRight = -0.4f;
    ExpectNear(ComputeWheelMatrices(car, 2).Fixed, straight.Fixed, "rear wheel with steering");

    car.RenderWheelDrop[0] = car.WheelWidth;   // the shortest suspension
    // Element 13 is the y translation in GL's column-major order, which is the height of the hub.
    const float highest = ComputeWheelMatrices(car, 0).Fixed.m[13];
    car.RenderWheelDrop[0] = car.WheelWidth + 0.1f;
    const float lower = ComputeWheelMatrices(car, 0).Fixed.m[13];
    EXPECT_LT(lower, highest);
}

TEST_F(CarWheelsGl, WheelsWithoutModelsStillMoveTheirVelocityMatricesButShadowsWriteNothing)
{
    // With no models there is nothing to draw, so what the calls below change comes from the
    // matrix handling alone.
    for (auto& level : CarPartModels[kCar])
        for (Model*& part : level)
            part = nullptr;
    // Identity has 0 in element 12, the x translation. The modelview is moved 5 along x, so a
    // matrix that gets written no longer shows 0 there.
    for (Matrix4& m : WheelPrevModelView[kCar])
        m.SetIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(5.0f, 0.0f, -20.0f);

    DrawCarWheels(kCar, true);
    for (const Matrix4& m : WheelPrevModelView[kCar])
        EXPECT_EQ(m.m[12], 0.0f) << "shadow-only mode keeps every velocity matrix";

    DrawCarWheels(kCar, false);
    const WheelMatrices wheel0 = ComputeWheelMatrices(Cars[kCar], 0);
    // The same move as on the GL stack. The stored matrices must be this one times the wheel's own
    // frame, in that order.
    Matrix4 body;
    body.SetTranslation(Vector3(5.0f, 0.0f, -20.0f));
    ExpectNear(WheelPrevModelView[kCar][4], body * wheel0.Fixed, "fixed part of wheel 0");
    ExpectNear(WheelPrevModelView[kCar][0], body * wheel0.Spinning, "spinning part of wheel 0");
    // The first eight entries belong to the four spinning and four fixed wheel frames, so those
    // from 8 on must still be identity.
    for (int i = 8; i < kWheelVelocityMatrices; ++i)
        EXPECT_EQ(WheelPrevModelView[kCar][i].m[12], 0.0f) << i;

    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_FLOAT_EQ(modelView[12], 5.0f) << "the stack is left as found";
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Lines from each wheel's contact point, drawn over whatever the depth buffer and the bound
// texture hold, into a colour and a velocity target.
TEST_F(CarWheelsGl, DebugVectorsDrawRedAndGreenLinesFromEachContactPoint)
{
    constexpr int kSide = 64;
    GLuint targets[2] = {}, depth = 0, framebuffer = 0, black = 0;
    glGenTextures(2, targets);
    for (GLuint target : targets) {
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glGenRenderbuffersEXT(1, &depth);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, kSide, kSide);
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, targets[0], 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_TEXTURE_2D, targets[1], 0);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);
    // Both targets are enabled on purpose: the test can then see whether the lines leave the
    // velocity target black and whether the draw buffers are put back.
    glDrawBuffersARB(2, DrawBuffersColorVelocity);
    glViewport(0, 0, kSide, kSide);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(0.0);   // nothing would pass a depth test
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Only the one clear needs depth 0. The clear value is context state and would otherwise carry
    // over into later tests.
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    const uint8_t blackTexel[4] = {0, 0, 0, 255};
    glGenTextures(1, &black);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, black);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, blackTexel);
    // The texture has a single level, so it needs a filter without mipmaps to be complete and
    // really sample black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    GLuint blackNoise = 0;   // as the car pass leaves the noise on unit 2
    glGenTextures(1, &blackNoise);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_3D, blackNoise);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, blackTexel);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_3D);
    glActiveTexture(GL_TEXTURE0);
    // Blue is neither of the line colours, so lines drawn with a leftover colour would fail the
    // pixel checks.
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);

    // The frame is the viewport itself: -1..1 across both ways.
    CSampleCar& car = Cars[kCar];
    for (PxVec3& v : car.WheelVectors)
        v = PxVec3();
    // Entry k is the contact point of wheel k, 4 + k its side direction and 8 + k its forward
    // direction. This red line runs from x -0.5 to 0.5 at y -0.5.
    car.WheelVectors[0] = PxVec3(-0.5f, -0.5f, 0.0f);
    car.WheelVectors[4] = PxVec3(1.0f, 0.0f, 0.0f);   // red toward +x
    car.WheelVectors[8] = PxVec3(0.0f, 1.0f, 0.0f);   // green toward +y
    car.WheelVectors[1] = car.WheelVectors[2] = PxVec3(0.9f, 0.9f, 0.0f);   // no directions: no lines
    car.WheelVectors[3] = PxVec3(0.5f, 0.5f, 0.0f);
    // Wheel 3 gets a forward direction but no side direction, so a single green line runs down
    // from y 0.5 to -0.25.
    car.WheelVectors[11] = PxVec3(0.0f, -0.75f, 0.0f);
    DrawWheelDebugVectors(kCar);

    // From here to the colour check the test reads back the state the call should leave: both draw
    // buffers, the objects program, depth testing and writing, texturing and a white colour.
    GLint drawBuffers[2] = {}, program = -1, depthMask = 0;
    glGetIntegerv(GL_DRAW_BUFFER0_ARB, &drawBuffers[0]);
    glGetIntegerv(GL_DRAW_BUFFER1_ARB, &drawBuffers[1]);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &depthMask);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(drawBuffers[0], GL_COLOR_ATTACHMENT0_EXT);
    EXPECT_EQ(drawBuffers[1], GL_COLOR_ATTACHMENT1_EXT);
    EXPECT_EQ(static_cast<GLhandleARB>(program), ShaderPrograms[ProgramObjects].Program);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f) << "white again";

    std::vector<uint8_t> rgb(kSide * kSide * 3), velocity(kSide * kSide * 3);
    // Rows must come without padding, because the lookup below steps exactly 3 * kSide bytes a
    // row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadPixels(0, 0, kSide, kSide, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glReadBuffer(GL_COLOR_ATTACHMENT1_EXT);
    glReadPixels(0, 0, kSide, kSide, GL_RGB, GL_UNSIGNED_BYTE, velocity.data());
    // Maps -1..1 to a pixel and packs it as 0xRRGGBB: x = -0.5 is column 16 and x = 0.4 is column
    // 44. Exactly 1 would give 64, past the last column, so sample points must stay below it.
    const auto pixel = [&](const std::vector<uint8_t>& image, float x, float y) {
        const int px = static_cast<int>((x + 1.0f) * 0.5f * kSide), py = static_cast<int>((y + 1.0f) * 0.5f * kSide);
        const uint8_t* p = &image[(py * kSide + px) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    EXPECT_EQ(pixel(rgb, 0.0f, -0.5f), 0xFF0000) << "the side direction of wheel 0";
    EXPECT_EQ(pixel(rgb, 0.4f, -0.5f), 0xFF0000);
    EXPECT_EQ(pixel(rgb, -0.5f, 0.0f), 0x00FF00) << "the forward direction of wheel 0";
    EXPECT_EQ(pixel(rgb, 0.5f, 0.1f), 0x00FF00) << "the forward direction of wheel 3";
    EXPECT_EQ(pixel(rgb, 0.0f, 0.0f), 0x000000);
    // The red line stops at x = 0.5, column 48, and this sample is at column 54.
    EXPECT_EQ(pixel(rgb, 0.7f, -0.5f), 0x000000) << "the lines end where the directions do";
    EXPECT_EQ(pixel(velocity, 0.0f, -0.5f), 0x000000) << "the velocity target is left alone";

    glUseProgramObjectARB(0);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
    // The framebuffer is unbound before it and its attachments are deleted. The two calls after
    // this then set the read and draw buffers of the default framebuffer.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
    glDeleteFramebuffersEXT(1, &framebuffer);
    glDeleteRenderbuffersEXT(1, &depth);
    glDeleteTextures(2, targets);
    glDeleteTextures(1, &black);
    glDeleteTextures(1, &blackNoise);
    // GL keeps an error until it is asked for, so this one check covers the set-up, the drawing
    // and the clean-up.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
