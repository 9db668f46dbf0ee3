// The menu camera's swing: the 3D content in front of the viewer turns away and slides off as a
// screen fades out, swings in from far away and overshoots as the next fades in, and backs off
// and rises while a message box slides in. Main thread.
#pragma once

// Where the menu content stands for the current fade (height always 0; A in degrees about y)
// and how far a message box pushes it, s = sin(π/2·slide).
struct MenuCameraPose {
    float X, Z, A;
    float Slide;
};
MenuCameraPose MenuCameraPoseOf(bool changingScreen, float screenFade, float messageBoxSlide);

// Multiplies the current matrix by the placement (forward) or by its exact inverse, from the
// screen ids, ScreenFade and MessageBoxSlide of this frame.
void ApplyMenuCameraTransform(bool forward);

// The selected item's decaying shake; zeros for any other item.
extern float MenuItemWobbleX;
extern float MenuItemWobbleY;
extern float MenuItemWobbleAngle;   // degrees about z
void ComputeMenuItemWobble(int row, int column);
