#include "ui/hud.h"

int32_t TachometerStyle = 0;
int32_t CountdownStep = 0;
