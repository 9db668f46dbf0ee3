#include "render/car_paint.h"

std::atomic<uint8_t> PaintDirty{0};
float ComposedZoneColor[kPaintSlots][kPaintZoneCount][3] = {};
float ComposedZoneMaterial[kPaintSlots][kPaintZoneCount] = {};
