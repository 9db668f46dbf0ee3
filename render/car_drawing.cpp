#include "render/car_drawing.h"

int32_t CarModelLod = 0;
