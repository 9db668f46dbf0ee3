// What each of the five car slots holds: the body at four levels of detail, the wheel and part
// models, the pictures the paint maps are composed from, and the vinyl pictures.
#pragma once
#include <atomic>
#include <cstdint>

#include "career/car_record.h"
#include "content/model.h"
#include "content/texture.h"
#include "foundation/vector_math.h"
#include "platform/physics.h"

constexpr int kCarSlots = 5;
constexpr int kCarDetailLevels = 4;
constexpr int kCarModelPieces = 4;     // body, glass, shadow caster, collision model
constexpr int kCarPartSlots = 10;      // 0..3 the wheels
constexpr int kVinylLayers = kVinylLayerCount;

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

// What LoadCar last brought into each slot, so that only what a record changes is reloaded.
// Every entry starts at -1 (nothing loaded).
extern int32_t LoadedCarModelIds[kCarSlots];
// Entries 0 and 1: the wheel models of wheel sets 0 and 1; entry 4: the part value the slot's
// paint maps were composed with (written by the paint composer).
extern int32_t LoadedPartValues[kCarSlots][kPartSlotCount];
// base/cars/<model>/points.sbm: the wheel marker triangle and the part placements; kept in
// memory, never drawn.
extern Model* CarPointsModels[kCarSlots];

// The showroom's physics world must be rebuilt (set by LoadCar, cleared by InitMenuPhysics);
// the garage has put another car into ActiveCar (set by the garage, cleared by LoadCar).
extern std::atomic<uint8_t> MenuPhysicsDirty;
extern std::atomic<uint8_t> ActiveCarSwitched;

// Worker thread: makes slot 0..4 ready to be drawn and heard for record (engine sound, body at
// four levels, points model, paint sources, wheel sets, vinyl pictures), reloading only what
// changed since the slot's last load. Writes the engine values of record's engine type into
// record. A record that fails the record check loads nothing.
void LoadCar(int slot, CarRecord& record);
// Main thread: asks the worker for a reload of the shown car (LoadStage 1 → 0) when record's
// body, wheels or vinyls differ from what slot holds, and for new paint maps (PaintDirty) when
// anything the paint is composed from differs.
void CheckCarReload(int slot, const CarRecord& record);

// The slot's points model read into car's wheel markers (mesh 0) and part placements 4..9
// (meshes 1..6); meshes without a triangle and further meshes change nothing.
void ReadCarPoints(const Model& points, PxVec3 wheelMarkers[3], Matrix4 partPlacements[10]);
