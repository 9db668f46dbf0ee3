// The paint composer's bookkeeping: what each car slot's paint maps were composed from, and the
// flag that asks for them to be composed again.
#pragma once
#include <atomic>
#include <cstdint>

#include "career/car_record.h"

constexpr int kPaintSlots = 5;

// Set by car loading (worker) and the reload check (main thread); the composer clears it.
extern std::atomic<uint8_t> PaintDirty;
extern float ComposedZoneColor[kPaintSlots][kPaintZoneCount][3];
extern float ComposedZoneMaterial[kPaintSlots][kPaintZoneCount];
// Main thread: counts the compositions that drew into any slot's paint maps, so a picture
// that shows the paint (the showroom's) knows to draw again when it moves on.
extern uint32_t PaintCompositions;

// Main thread: composes slot's paint maps from record's paint and vinyls and the slot's paint
// sources, records what it used (the zone colours and materials, part value 4 in
// LoadedPartValues) and clears PaintDirty. Only what changed since the slot was last composed
// is drawn again: a map whose inputs are the same is kept, and a change of some layers redraws
// the body maps only where those layers were and are.
void ComposeCarPaint(int slot, const CarRecord& record);

// Whether layer gets the selection frame: the layer being edited on the vinyl screens, never a
// kind 0 picture.
bool IsFramedLayer(int layer, const CarRecord& record);
// The selection frame of layer in the map being composed, in the layer's transform: four corner
// marks, only for the layer being edited on the vinyl screens and never for a kind 0 picture.
void DrawVinylLayerFrame(int layer, int slot, const CarRecord& record);
