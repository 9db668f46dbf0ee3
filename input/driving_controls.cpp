#include "input/driving_controls.h"

int32_t CameraView = 0;
