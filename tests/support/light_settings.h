// The settings the end-to-end tests and the benchmarks that start the game begin with: windowed,
// 854 × 480 unless told, without shadows, multisampling or costly effects, so software
// rendering keeps every frame under the 0.2 s the clocks accept.
#pragma once
#include "career/settings_file.h"

inline void ApplyLightSettings(int width = 854, int height = 480)
{
    ApplyDefaultSettings();
    ScreenWidth = width;
    ScreenHeight = height;
    FullscreenSetting = 0;
    ShadowQuality = 0;
    MsaaSamples = 0;
    LowQualityEffects = 1;
}

inline bool SaveLightSettings()
{
    ApplyLightSettings();
    return SaveSettings();
}
