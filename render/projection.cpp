/*
 * Chooses the camera's field of view and far plane from shared screen state, and loads them or a
 * pixel-sized orthographic projection into GL's fixed-function matrices.
 */
#include "render/projection.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "screens/screen_state.h"

float ViewDistance = 15000.0f;

namespace {
constexpr int kLastWideView = 3;     // views 0..3 (3 the cockpit) are wide, 4 and 5 long-lens
constexpr float kWideFieldOfView = 42.0f;
constexpr float kLongLensFieldOfView = 20.0f;
constexpr float kPhotoFieldOfView = 30.0f;
} // namespace

float ProjectionFieldOfView()
{
    if (CurrentScreen.load(std::memory_order_acquire) != ScreenRace)
        return kMenuFieldOfView;
    // Photo mode counts only on the race screen, and a negative PhotoZoom narrows the view: -10
    // gives 20 degrees.
    if (PhotoMode.load(std::memory_order_relaxed))
        return kPhotoFieldOfView + PhotoZoom;
    return CameraView.load(std::memory_order_relaxed) <= kLastWideView ? kWideFieldOfView : kLongLensFieldOfView;
}

float ProjectionFarPlane()
{
    return CurrentScreen.load(std::memory_order_acquire) != ScreenRace ? kMenuFarPlane : ViewDistance;
}

void SetupProjection(int width, int height)
{
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    gluPerspective(ProjectionFieldOfView(), aspect, kNearPlane, ProjectionFarPlane());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void PushPixelOrtho(int width, int height)
{
    glMatrixMode(GL_PROJECTION);
    // Only the projection is saved; the modelview is overwritten. GL guarantees a projection stack
    // just two deep, so these pushes should not be nested.
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void PopPixelOrtho()
{
    glMatrixMode(GL_PROJECTION);
    // Takes back what PushPixelOrtho saved, so a call without its push would underflow the stack.
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
