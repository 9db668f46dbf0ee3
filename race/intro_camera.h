// The fly-by before the start.
#pragma once
#include <cstdint>

extern int32_t IntroCameraPreset;   // 0..5, the path in use; the race loader draws it
