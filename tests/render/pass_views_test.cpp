// The software pass views: what each pass looks at, where the sun stands, and the frustum
// planes the track and the cars are culled with.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>

#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "race/race_camera.h"
#include "race/sample_car.h"
#include "render/pass_views.h"
#include "render/scene_lighting.h"
#include "tests/support/gl_test.h"

namespace {

// Depth of a world point in front of a view (positive = in front of the eye).
float DepthInView(const Matrix4& view, const Vector3& p)
{
    // View space looks down its own -z axis, so a point ahead has a negative z; the minus turns
    // that into a positive distance.
    return -view.TransformPoint(p.x, p.y, p.z).z;
}

// The pass setup takes its inputs from globals and leaves its results in globals, so this fixture
// puts every input the tests rely on back to a known value before each test.
class PassViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScreenWidth = 1280;
        ScreenHeight = 720;
        // Eye and centre differ by (-10, -2, 0): the camera looks along -x and slightly down,
        // which the sun target and near plane checks below count on.
        CameraEye = Vector3(1200.0f, 8.0f, -900.0f);
        CameraCentre = Vector3(1190.0f, 6.0f, -900.0f);
        CameraUp = Vector3(0.0f, 1.0f, 0.0f);
        SunDirection = Vector3(100.0f, 35.0f, 25.0f);
        SunDirection.Normalize();
        // A marker value no pass would compute here: a test that still finds 7 knows the pass left
        // the target alone.
        ShadowTarget = Vector3(7.0f, 7.0f, 7.0f);
        // Identity matrices have a zero translation, so a write to the race's light matrices shows
        // up in element 12.
        LightProjection = Matrix4();
        LightView = Matrix4();
        // The height of 3.5 lets the garage test tell the ground under the car from the car's own
        // position.
        Cars[0].Pose.p = PxVec3(12.0f, 3.5f, -40.0f);
    }
};

TEST_F(PassViews, TheSunLooksAheadOfTheCameraAndKeepsItsTargetInsideItsDepthRange)
{
    SetupPassView(SunPass);
    // The offset has length 10.198, so 50 units ahead is about (-49.03, -9.81, 0) and the target
    // lands near (1150.97, -1.81, -900).
    Vector3 ahead = CameraCentre - CameraEye;
    ahead.Normalize();
    const Vector3 expected = CameraEye + ahead * 50.0f;
    EXPECT_NEAR(ShadowTarget.x, expected.x, 1e-3f);
    EXPECT_NEAR(ShadowTarget.y, expected.y, 1e-3f);
    EXPECT_NEAR(ShadowTarget.z, expected.z, 1e-3f);
    // Far out on the track the target still sits in the middle of the 3500..5500 range.
    EXPECT_NEAR(DepthInView(StepLightView, ShadowTarget), 4636.0f, 0.5f);
    // Stepping back from the target along the unit sun direction by the same 4636 must reach the
    // light's eye, which has depth 0 in its own view.
    const Vector3 sunEye = ShadowTarget + SunDirection * 4636.0f;
    EXPECT_NEAR(DepthInView(StepLightView, sunEye), 0.0f, 0.05f);
    EXPECT_EQ(LightView.m[12], 0.0f) << "the race's light matrices reach the drawing through the copies";
}

// Eye and centre coincide, so the view direction is zero. The target must then fall back to the
// eye itself; a NaN from normalising would fail these comparisons.
TEST_F(PassViews, ACameraWithoutDirectionMakesTheSunLookAtTheEye)
{
    CameraCentre = CameraEye;
    SetupPassView(SunPass);
    EXPECT_FLOAT_EQ(ShadowTarget.x, CameraEye.x);
    EXPECT_FLOAT_EQ(ShadowTarget.y, CameraEye.y);
    EXPECT_FLOAT_EQ(ShadowTarget.z, CameraEye.z);
}

TEST_F(PassViews, GarageSunsStandOffTheOriginAndLookAtTheCarOnTheGround)
{
    // Unlike the race sun this vector is not of unit length. The expected eyes are fractions of
    // it: 25000 * 0.0135 = 337.5 for the plain pass and 25000 * 0.1 = 2500 for the shadow pass.
    SunDirection = Vector3(25000.0f, 50000.0f, 25000.0f);
    const struct {
        PassType Pass;
        Vector3 Eye;
    } cases[] = {
        {GaragePlainPass, {337.5f, 675.0f, 337.5f}},
        {GarageShadowPass, {2500.0f, 5000.0f, 2500.0f}},
    };
    for (const auto& c : cases) {
        // The garage passes write LightView directly, while the sun pass leaves its result in
        // StepLightView.
        SetupPassView(c.Pass);
        EXPECT_FLOAT_EQ(ShadowTarget.x, 12.0f);
        EXPECT_FLOAT_EQ(ShadowTarget.y, 0.0f) << "the car stands at 3.5";
        EXPECT_FLOAT_EQ(ShadowTarget.z, -40.0f);
        // A view matrix carries its own eye to the origin, so a length near 0 proves where the sun
        // stands; the depth check after it proves that it faces the car.
        const Vector3 eyeInView = LightView.TransformPoint(c.Eye.x, c.Eye.y, c.Eye.z);
        EXPECT_NEAR(eyeInView.Length(), 0.0f, 0.05f) << c.Pass;
        EXPECT_GT(DepthInView(LightView, ShadowTarget), 0.0f);
    }
}

TEST_F(PassViews, TheCameraPassKeepsOnlyItsPlanesAndAnUnknownPassChangesNothing)
{
    SetupPassView(CameraPass);
    EXPECT_FLOAT_EQ(ShadowTarget.x, 7.0f);
    EXPECT_EQ(LightView.m[12], 0.0f);
    // The near plane faces along the view direction (-x here).
    EXPECT_NEAR(FrustumPlanes[3][0], -1.0f, 0.05f);
    // The eye is at x = 1200 looking towards -x, so 1100 lies 100 units ahead and 1300 lies 100
    // units behind.
    EXPECT_TRUE(IsCubeVisible(FrustumPlanes, 1100.0f, 6.0f, -900.0f));
    EXPECT_FALSE(IsCubeVisible(FrustumPlanes, 1300.0f, 6.0f, -900.0f)) << "behind the camera";

    FrustumPlaneSet before;
    // 24 floats are six planes of four coefficients each, stored without gaps.
    std::copy(&FrustumPlanes[0][0], &FrustumPlanes[0][0] + 24, &before[0][0]);
    const Matrix4 stepView = StepLightView;
    // Values that the setup has no case for: planes, target and step view must all come through
    // untouched.
    for (int other : {2, 5, -1}) {
        SetupPassView(static_cast<PassType>(other));
        EXPECT_TRUE(std::equal(&before[0][0], &before[0][0] + 24, &FrustumPlanes[0][0])) << other;
        EXPECT_FLOAT_EQ(ShadowTarget.x, 7.0f);
        EXPECT_EQ(0, std::memcmp(stepView.m, StepLightView.m, sizeof stepView.m));
    }
}

TEST_F(PassViews, PlanesAreNormalisedAndOrderedRightLeftFarNearBottomTop)
{
    // A camera at the origin looking down -z: the planes are easy to name.
    Matrix4 projection, view;
    // With 90 degrees and a square aspect the half width equals the depth: at z = -10 the view
    // reaches x = 10, so the points at 20 below are clearly outside. The view matrix stays
    // identity.
    BuildPerspectiveMatrix(projection, 90.0f, 1.0f, 1.0f, 100.0f);
    FrustumPlaneSet planes;
    ComputeFrustumPlanes(projection, view, planes);
    for (const auto& plane : planes)
        EXPECT_NEAR(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 1.0f, 1e-5f);
    // The signed distance to a plane is positive on the inner side, so a point is in view when
    // this holds for all six.
    auto inFront = [&](int p, float x, float y, float z) {
        return planes[p][0] * x + planes[p][1] * y + planes[p][2] * z + planes[p][3] > 0.0f;
    };
    EXPECT_FALSE(inFront(0, 20.0f, 0.0f, -10.0f));   // right of the view
    EXPECT_FALSE(inFront(1, -20.0f, 0.0f, -10.0f));
    EXPECT_FALSE(inFront(2, 0.0f, 0.0f, -200.0f));   // beyond far
    EXPECT_FALSE(inFront(3, 0.0f, 0.0f, -0.5f));     // before near
    EXPECT_FALSE(inFront(4, 0.0f, -20.0f, -10.0f));
    EXPECT_FALSE(inFront(5, 0.0f, 20.0f, -10.0f));
    for (int p = 0; p < 6; ++p)
        EXPECT_TRUE(inFront(p, 0.0f, 0.0f, -10.0f)) << p;
}

TEST_F(PassViews, CubesCountByTheirCornersPlaneByPlane)
{
    Matrix4 projection, view;
    BuildPerspectiveMatrix(projection, 90.0f, 1.0f, 1.0f, 1000.0f);
    FrustumPlaneSet planes;
    ComputeFrustumPlanes(projection, view, planes);
    // The side plane sits at x = 100 for a depth of 100. A centre at 105 passes only if the cube's
    // half size exceeds 2.5, and one at 125 fails only if it stays below 12.5, so the pair
    // brackets the size.
    const struct {
        const char* Name;
        Vector3 Centre;
        bool Visible;
    } cases[] = {
        {"inside", {0.0f, 0.0f, -100.0f}, true},
        {"centre right of the right plane, a corner inside", {105.0f, 0.0f, -100.0f}, true},
        {"wholly right of the right plane", {125.0f, 0.0f, -100.0f}, false},
        {"behind the near plane, cutting the left plane", {-5.0f, 0.0f, 15.0f}, false},
        {"beyond far", {0.0f, 0.0f, -1020.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCubeVisible(planes, c.Centre.x, c.Centre.y, c.Centre.z), c.Visible) << c.Name;
}

// Kept apart from PassViews because reading matrices back needs a live GL context, which the
// software tests do without.
class PassViewsGl : public GlTest {};

TEST_F(PassViewsGl, PlanesFromTheGlMatricesMatchTheSoftwarePlanes)
{
    ScreenWidth = 1280;
    ScreenHeight = 720;
    CameraEye = Vector3(-300.0f, 12.0f, 450.0f);
    CameraCentre = Vector3(-290.0f, 10.0f, 441.0f);
    CameraUp = Vector3(0.0f, 1.0f, 0.0f);
    SetupPassView(CameraPass);
    FrustumPlaneSet software;
    std::copy(&FrustumPlanes[0][0], &FrustumPlanes[0][0] + 24, &software[0][0]);

    Matrix4 projection, view;
    // Field of view, aspect, near and far must equal what the camera pass uses, or the two sets of
    // planes could not agree.
    BuildPerspectiveMatrix(projection, 42.0f, 1280.0f / 720.0f, 1.0f, 1000000.0f);
    BuildLookAtMatrix(view, CameraEye, CameraCentre, CameraUp);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.m);
    // Wiping the planes first makes sure the comparison sees what the extraction wrote and not the
    // software result left there.
    std::fill(&FrustumPlanes[0][0], &FrustumPlanes[0][0] + 24, 0.0f);
    ExtractFrustumPlanes();
    // The distance terms can be far larger than the unit normals, so the tolerance grows with any
    // value above 1.
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(FrustumPlanes[p][i], software[p][i], 1e-5f * std::max(1.0f, std::abs(software[p][i])))
                << p << "_" << i;
    // The matrices belong to the shared context, so they go back to identity for whatever draws
    // next.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace
