// The cars of the race view and the garage.
#pragma once
#include <cstdint>

extern int32_t CarModelLod;   // 0..3, the detail level the next car-model draw uses
