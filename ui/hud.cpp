#include "ui/hud.h"

int32_t TachometerStyle = 0;
