#include "render/showroom_camera.h"

float GarageViewParams[3] = {0.18f, 260.0f, 5.0f};
float GarageOrbitSpeed[3] = {0.0f, 0.0f, 0.0f};
