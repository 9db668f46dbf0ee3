// Photo mode: the race stands still while the player frames a picture with a free camera.
#pragma once
#include <cstdint>

extern uint8_t PhotoMode;     // non-zero while photo mode is on
extern float PhotoZoom;       // -10..10; the field of view is 30 + PhotoZoom degrees
