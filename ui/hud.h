// The in-race overlay's shared settings.
#pragma once
#include <cstdint>

extern int32_t TachometerStyle;   // the tachometer's look; start-up sets 1
