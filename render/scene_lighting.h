// The lighting of the scene: one of five presets in a race (the session's LightPreset), the
// showroom's own in the menus, and the per-frame uniforms of the lit programs.
#pragma once
#include "foundation/vector_math.h"

constexpr int kLightPresetCount = 5;

struct SceneLightBlock {
    float MaxFogFactor;
    float FogDensity;
    float FogColor[4];
    float SunColor[4];
    float SunGlareSize;
    float MaterialDiffuse[3];
    float MaterialAmbient;
    float MaterialSpecular;
};

extern Vector3 SunDirection;              // towards the sun; a unit vector only in a race
extern SceneLightBlock SceneLightValues;
extern float Light0Position[4];           // GL light 0, the sun
extern float Light1Position[4];           // GL light 1, at the eye

// The preset of the session (or the showroom's lighting on a menu screen) into SunDirection
// and SceneLightValues; places GL lights 0 and 1 through the current modelview. A preset
// outside 0..4 keeps the previous values in a race.
void SetSceneLighting();
// The per-frame uniforms of the program with uniform set `set`, which the caller has bound;
// sets that no program has do nothing.
void SetShaderUniforms(int set);
// The grass program's ambient for a preset.
float GrassAmbient(int preset);
