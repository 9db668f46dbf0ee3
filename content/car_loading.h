// What each of the five car slots holds: the body at four levels of detail, the wheel and part
// models, the pictures the paint maps are composed from, and the vinyl pictures.
#pragma once
#include "content/model.h"
#include "content/texture.h"

constexpr int kCarSlots = 5;
constexpr int kCarDetailLevels = 4;
constexpr int kCarModelPieces = 4;     // body, glass, shadow caster, collision model
constexpr int kCarPartSlots = 10;      // 0..3 the wheels
constexpr int kVinylLayers = 45;

extern Model* CarModels[kCarSlots][kCarDetailLevels][kCarModelPieces];
extern Model* CarPartModels[kCarSlots][kCarDetailLevels][kCarPartSlots];

// Paint sources: base/cars/<model>/diff_a, diff_b, refl_a, refl_b and trans.tga.
extern Texture CarDiffuseA[kCarSlots];
extern Texture CarDiffuseB[kCarSlots];
extern Texture CarReflectionA[kCarSlots];
extern Texture CarReflectionB[kCarSlots];
extern Texture CarTransparency[kCarSlots];
extern Texture VinylTextures[kCarSlots][kVinylLayers];
// The picture code each VinylTextures entry holds, -1 for none; start-up sets every entry to -1.
extern int32_t VinylTextureIds[kCarSlots][kVinylLayers];
// Pictures of the front (0) and rear (1) wheel sets.
extern Texture Wheel0Diffuse[kCarSlots];
extern Texture Wheel0ReflectionA[kCarSlots];
extern Texture Wheel0ReflectionB[kCarSlots];
extern Texture Wheel1Diffuse[kCarSlots];
extern Texture Wheel1ReflectionA[kCarSlots];
extern Texture Wheel1ReflectionB[kCarSlots];
