// The start fly-by shown while the racers get ready.
#pragma once
#include <cstdint>

constexpr int kIntroCameraPresets = 6;

extern int32_t IntroCameraPreset;   // 0..5, the fly-by path in use
