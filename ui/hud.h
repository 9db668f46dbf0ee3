// The in-race overlay's shared settings.
#pragma once
#include <cstdint>

extern int32_t TachometerStyle;   // the tachometer's look; start-up sets 1
extern int32_t CountdownStep;     // the last start-countdown step whose sound has played
