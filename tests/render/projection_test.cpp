/*
 * Checks the projection set up for drawing by reading the matrices and viewport back from GL and
 * comparing them with a perspective matrix built on the CPU. The inputs are globals for screen,
 * camera view, photo mode, zoom and view distance, so they must be set before SetupProjection is
 * called. The fixture returns them to the race's chase camera around each test.
 */
#include <GL/glew.h>

#include "foundation/vector_math.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "render/projection.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_test.h"

namespace {
// Stands for a screen outside the race, where the projection must ignore the race's camera
// settings.
constexpr int32_t kMainMenuScreen = 12;

// One row of inputs with the vertical field of view in degrees and the far distance they must lead
// to.
struct ProjectionCase {
    int32_t screen;
    int32_t cameraView;
    uint8_t photoMode;
    float photoZoom;
    float viewDistance;
    float expectedFovy;
    float expectedFar;
};
} // namespace

// Each test starts from the chase camera of a race, whatever screen and view an earlier test left.
class ProjectionGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ShowTheChaseCamera();
    }
    // The globals outlive the test, so they are reset here too, for tests of other fixtures.
    void TearDown() override { ShowTheChaseCamera(); }
    static void ShowTheChaseCamera()
    {
        CurrentScreen = ScreenRace;
        CameraView = 0;
        PhotoMode = 0;
        PhotoZoom = 0.0f;
        ViewDistance = 15000.0f;
    }
};

TEST_F(ProjectionGl, FieldOfViewFollowsScreenViewAndPhotoMode)
{
    // In photo mode the angle is 30 plus the zoom, whatever the view: -10 gives 20 and 10 gives
    // 40. Otherwise views 4 and 5 narrow the race's 42 to 20. The far plane is ViewDistance in the
    // race and a fixed 15000 in the menus.
    const ProjectionCase cases[] = {
        {kMainMenuScreen, 0, 0, 0.0f, 300.0f, 18.0f, 15000.0f},   // menus ignore the race's far plane
        {kMainMenuScreen, 5, 1, 10.0f, 300.0f, 18.0f, 15000.0f},  // and photo mode
        {ScreenRace, 0, 0, 0.0f, 15000.0f, 42.0f, 15000.0f},
        {ScreenRace, 3, 0, 0.0f, 300.0f, 42.0f, 300.0f},          // the cockpit
        {ScreenRace, 4, 0, 0.0f, 15000.0f, 20.0f, 15000.0f},
        {ScreenRace, 5, 0, 0.0f, 15000.0f, 20.0f, 15000.0f},
        {ScreenRace, 4, 1, -10.0f, 15000.0f, 20.0f, 15000.0f},    // photo zoom replaces the view's value
        {ScreenRace, 0, 1, 10.0f, 15000.0f, 40.0f, 15000.0f},
    };
    for (const ProjectionCase& c : cases) {
        CurrentScreen = c.screen;
        CameraView = c.cameraView;
        PhotoMode = c.photoMode;
        PhotoZoom = c.photoZoom;
        ViewDistance = c.viewDistance;
        SetupProjection(800, 450);

        Matrix4 expected;
        BuildPerspectiveMatrix(expected, c.expectedFovy, 800.0f / 450.0f, kNearPlane, c.expectedFar);
        GLfloat projection[16];
        // GL returns the matrix column by column, the same layout as Matrix4, so elements compare
        // index by index.
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        // The tolerance is relative with a floor, since elements range from 0 to values well above
        // 1.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(projection[i], expected.m[i], 1e-4f * (1.0f + std::abs(expected.m[i])))
                << "screen " << c.screen << " view " << c.cameraView << " photo " << int(c.photoMode) << " [" << i
                << "]";
    }
}

TEST_F(ProjectionGl, SetsTheViewportAndLeavesAnIdentityModelview)
{
    glMatrixMode(GL_MODELVIEW);
    // Leaves a translation behind on purpose, so an identity afterwards can only come from
    // SetupProjection.
    glTranslatef(1.0f, 2.0f, 3.0f);
    // A height of 0, as from a minimised window, would otherwise divide by zero in the aspect.
    SetupProjection(800, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 1);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const Matrix4 identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(modelview[i], identity.m[i]);
    // A height of 0 counts as 1: the aspect is the width itself.
    Matrix4 expected;
    // The fixture's chase camera gives the 42 degrees.
    BuildPerspectiveMatrix(expected, 42.0f, 800.0f, kNearPlane, ViewDistance);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Only this element depends on the aspect: cot(21°) / 800 is about 0.00326, hence the tight
    // absolute tolerance.
    EXPECT_NEAR(projection[0], expected.m[0], 1e-6f);
    // The viewport is context state as well, so the 800 by 1 one must not stay for later tests.
    glViewport(0, 0, 256, 256);
}
