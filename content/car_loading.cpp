#include "content/car_loading.h"

Model* CarModels[kCarSlots][kCarDetailLevels][kCarModelPieces] = {};
Model* CarPartModels[kCarSlots][kCarDetailLevels][kCarPartSlots] = {};
int32_t VinylTextureIds[kCarSlots][kVinylLayers] = {};

Texture CarDiffuseA[kCarSlots];
Texture CarDiffuseB[kCarSlots];
Texture CarReflectionA[kCarSlots];
Texture CarReflectionB[kCarSlots];
Texture CarTransparency[kCarSlots];
Texture VinylTextures[kCarSlots][kVinylLayers];
Texture Wheel0Diffuse[kCarSlots];
Texture Wheel0ReflectionA[kCarSlots];
Texture Wheel0ReflectionB[kCarSlots];
Texture Wheel1Diffuse[kCarSlots];
Texture Wheel1ReflectionA[kCarSlots];
Texture Wheel1ReflectionB[kCarSlots];
