#include "input/photo_camera.h"

uint8_t PhotoMode = 0;
float PhotoZoom = 0.0f;
