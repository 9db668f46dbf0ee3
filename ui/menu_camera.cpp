#include "ui/menu_camera.h"

#include <GL/glew.h>
#include <cmath>

#include "screens/screen_state.h"
#include "ui/message_box.h"

float MenuItemWobbleX = 0.0f;
float MenuItemWobbleY = 0.0f;
float MenuItemWobbleAngle = 0.0f;

namespace {
constexpr float kPi = 3.14159265358979f;
}

// The leaving branch starts from the arriving branch's end values, so a change that starts
// at full fade does not jump.
MenuCameraPose MenuCameraPoseOf(bool changingScreen, float screenFade, float messageBoxSlide)
{
    MenuCameraPose pose;
    if (!changingScreen) {
        const float u = screenFade;
        pose.X = 15.0f - 16.5f * std::sin(kPi / 2.0f * u);
        pose.Z = 65.0f * std::sin(0.6f * kPi * u) - 82.0f;
        pose.A = 95.0f * std::sin(0.6f * kPi * u) - 70.0f;
    } else {
        const float u = 1.0f - screenFade;
        const float e = 1.0f - std::cos(kPi / 2.0f * u);
        pose.X = 15.0f * e - 1.5f;
        pose.Z = 10.0f * e - 20.181328f;
        pose.A = 20.350365f - 90.0f * e;
    }
    pose.Slide = std::sin(kPi / 2.0f * messageBoxSlide);
    return pose;
}

void ApplyMenuCameraTransform(bool forward)
{
    const bool changing = CurrentScreen.load(std::memory_order_relaxed) != TargetScreen.load(std::memory_order_relaxed);
    const MenuCameraPose pose = MenuCameraPoseOf(changing, ScreenFade.load(std::memory_order_relaxed), MessageBoxSlide);
    const float s = pose.Slide;
    if (forward) {
        glTranslatef(s, 2.0f * s, -5.0f * s);
        glTranslatef(pose.X, 0.0f, pose.Z);
        glRotatef(pose.A, 0.0f, 1.0f, 0.0f);
    } else {
        glRotatef(-pose.A, 0.0f, 1.0f, 0.0f);
        glTranslatef(-pose.X, 0.0f, -pose.Z);
        glTranslatef(-s, -2.0f * s, 5.0f * s);
    }
}

// As t = ItemHighlight2 of the item runs from 0 to 1 it shakes with a falling amplitude and
// comes to rest (frequencies 2.1π, 3.3π and 2.3π).
void ComputeMenuItemWobble(int row, int column)
{
    MenuItemWobbleX = MenuItemWobbleY = MenuItemWobbleAngle = 0.0f;
    if (row != SelectedRow || column != SelectedColumn)
        return;
    if (row < 0 || row >= kItemRows || column < 0 || column >= kItemColumns)
        return;
    const float t = ItemHighlight2[row][column];
    MenuItemWobbleX = (1.0f - t) * 0.08f * std::sin(6.5973444f * t);
    MenuItemWobbleY = (1.0f - t) * 0.06f * std::sin(10.367256f * t);
    MenuItemWobbleAngle = (1.0f - t) * 1.35f * std::sin(7.225663f * t);
}
