// Wheel placement: the suspension link, steering, camber and spin, checked against the same
// steps done by GL's own matrix calls, and what the wheel pass writes.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

#include "content/car_loading.h"
#include "race/sample_car.h"
#include "render/car_drawing.h"
#include "render/car_wheels.h"
#include "render/race_view.h"
#include "render/shader_programs.h"
#include "tests/support/gl_test.h"

namespace {

constexpr int kCar = 2;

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
        car.RenderWheelDrop[k] = 0.9f;
        car.RenderWheelRotation[k] = 30.0 * (k + 1);
    }
    car.RenderSteerAngleLeft = 0.0f;
    car.RenderSteerAngleRight = 0.0f;
}

float SteerOf(const CSampleCar& car, int k)
{
    return k == 0 ? car.RenderSteerAngleLeft : k == 1 ? car.RenderSteerAngleRight : 0.0f;
}

// The wheel's frames by GL's own translate, rotate and scale, step by step.
WheelMatrices GlWheelMatrices(const CSampleCar& car, int k, bool steerCamber)
{
    const float a = k < 2 ? 1.0f : -1.0f, s = (k == 0 || k == 2) ? 1.0f : -1.0f;
    const float camber = k < 2 ? car.FrontCamber : car.RearCamber;
    const PxVec3 p1 = car.WheelMarkers[1], p2 = car.WheelMarkers[2];
    const float px = a * p1.x, py = p1.y - 0.05f, pz = s * (p1.z - 0.63f - 0.09f - 0.007f * camber);
    const float hub = p2.y + car.WheelWidth - car.RenderWheelDrop[k] + car.WheelRadius - 0.15f;
    const float theta = std::atan((py - hub) / -0.63f) * 57.2957f;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(px, py, pz);
    glRotatef(-s * theta, 1, 0, 0);
    glTranslatef(0, 0.15f, s * 0.54f);
    glRotatef(s * theta, 1, 0, 0);
    if (k < 2)
        glRotatef(SteerOf(car, k) * 57.324f, 0, 1, 0);
    glRotatef(s * camber, 1, 0, 0);
    if (steerCamber)
        glRotatef(2.0f * camber * SteerOf(car, k), 1, 0, 0);
    glTranslatef(0, 0, s * 0.09f);
    if (s < 0)
        glRotatef(-180.0f, 0, 1, 0);
    glScalef(car.WheelDrawSize, car.WheelDrawSize, car.WheelDrawSize);
    WheelMatrices m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.Fixed.m);
    glRotatef(static_cast<float>(s * car.RenderWheelRotation[k]), 0, 0, 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, m.Spinning.m);
    glPopMatrix();
    return m;
}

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
        MatrUniform = -1;
    }
    void TearDown() override
    {
        SetUpWheelCar(Cars[kCar]);
        MatrUniform = KeptMatrUniform;
    }
    GLint KeptMatrUniform = -1;
};

TEST_F(CarWheelsGl, WheelsFollowTheLinkSteeringCamberAndSpin)
{
    CSampleCar& car = Cars[kCar];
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
        ExpectNear(ours.Fixed, gl.Fixed, c.Name);
        ExpectNear(ours.Spinning, gl.Spinning, c.Name);
    }
}

TEST_F(CarWheelsGl, RearWheelsNeverSteerAndALongerSuspensionLowersTheHub)
{
    CSampleCar& car = Cars[kCar];
    const WheelMatrices straight = ComputeWheelMatrices(car, 2);
    car.RenderSteerAngleLeft = 0.4f;
    car.RenderSteerAngleRight = -0.4f;
    ExpectNear(ComputeWheelMatrices(car, 2).Fixed, straight.Fixed, "rear wheel with steering");

    car.RenderWheelDrop[0] = car.WheelWidth;   // the shortest suspension
    const float highest = ComputeWheelMatrices(car, 0).Fixed.m[13];
    car.RenderWheelDrop[0] = car.WheelWidth + 0.1f;
    const float lower = ComputeWheelMatrices(car, 0).Fixed.m[13];
    EXPECT_LT(lower, highest);
}

TEST_F(CarWheelsGl, WheelsWithoutModelsStillMoveTheirVelocityMatricesButShadowsWriteNothing)
{
    for (auto& level : CarPartModels[kCar])
        for (Model*& part : level)
            part = nullptr;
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
    Matrix4 body;
    body.SetTranslation(Vector3(5.0f, 0.0f, -20.0f));
    ExpectNear(WheelPrevModelView[kCar][4], body * wheel0.Fixed, "fixed part of wheel 0");
    ExpectNear(WheelPrevModelView[kCar][0], body * wheel0.Spinning, "spinning part of wheel 0");
    for (int i = 8; i < kWheelVelocityMatrices; ++i)
        EXPECT_EQ(WheelPrevModelView[kCar][i].m[12], 0.0f) << i;

    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_FLOAT_EQ(modelView[12], 5.0f) << "the stack is left as found";
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
