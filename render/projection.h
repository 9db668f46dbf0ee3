// The camera projection of the window, the race view and the showroom.
#pragma once

constexpr float kNearPlane = 0.1f;
constexpr float kMenuFieldOfView = 18.0f;
constexpr float kMenuFarPlane = 15000.0f;

extern float ViewDistance;    // the far plane of the race view

// The vertical field of view in degrees for the shown screen, camera view and photo mode.
float ProjectionFieldOfView();
float ProjectionFarPlane();

// Viewport and perspective for a client area (a height of 0 counts as 1); leaves the
// modelview matrix selected and loaded with the identity.
void SetupProjection(int width, int height);

// A pixel-sized orthographic projection (0..width, 0..height, -1..1) pushed over the current
// one, and taken off again; both leave the modelview selected and loaded with the identity.
void PushPixelOrtho(int width, int height);
void PopPixelOrtho();
