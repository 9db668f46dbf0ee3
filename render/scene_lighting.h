// The lighting of the scene: fog, sun glare and material values the lit programs read.
#pragma once

struct SceneLightBlock {
    float MaxFogFactor;
    float FogDensity;
    float FogColor[4];
    float Element6;          // kept as it is by every writer but the presets
    float SunColor[4];
    float SunGlareSize;
    float MaterialDiffuse[3];
    float MaterialAmbient;
    float MaterialSpecular;
};
static_assert(sizeof(SceneLightBlock) == 17 * sizeof(float));

extern SceneLightBlock SceneLightValues;
