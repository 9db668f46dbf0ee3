// The showroom's orbit camera: where the menus place it and how fast the player turns it.
#pragma once

// [0] height 0..0.95, [1] yaw in radians, [2] distance 1..10.
extern float GarageViewParams[3];
// The orbit's speeds: [0] of the yaw, [1] of the height, [2] of the distance.
extern float GarageOrbitSpeed[3];
// Places the orbit at (height, yaw, distance), at rest.
void SetGarageOrbit(float height, float yaw, float distance);
