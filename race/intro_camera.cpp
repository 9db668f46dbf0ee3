#include "race/intro_camera.h"

int32_t IntroCameraPreset = 0;
