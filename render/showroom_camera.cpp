#include "render/showroom_camera.h"

float GarageViewParams[3] = {0.18f, 260.0f, 5.0f};
float GarageOrbitSpeed[3] = {0.0f, 0.0f, 0.0f};

void SetGarageOrbit(float height, float yaw, float distance)
{
    GarageViewParams[0] = height;
    GarageViewParams[1] = yaw;
    GarageViewParams[2] = distance;
    GarageOrbitSpeed[0] = GarageOrbitSpeed[1] = GarageOrbitSpeed[2] = 0.0f;
}
