// The paint shop: the paint screen (51), the vinyl layers workshop (53), the placing and
// colouring screen (531) and the picture or text picker (532). Every change is made on
// ActiveCar and slot 0's vinyl pictures and shown in the showroom; only a purchase stores it.
#pragma once
#include <cstdint>

#include "career/car_record.h"

constexpr int kVinylCategories = 13;       // 0 none, 1..12 as the picker offers them
constexpr int kVinylPaletteDepth = 44;     // the highest layer index the strip reaches
constexpr int32_t kPaintJobPrice = 5000;
constexpr int32_t kVinylDesignPrice = 10000;

// Per category, the highest picture index offered and the base texture of its 8 × 8 picker
// atlas (-1: none). The text categories 10 and 11 offer one text row, index 0.
inline constexpr int32_t VinylPictureLastIndex[kVinylCategories] = {0, 47, 47, 39, 47, 47, 47, 47, 47, 43, 0, 0, 5};
inline constexpr int32_t VinylPictureAtlas[kVinylCategories] = {-1, 38, 39, 45, 46, 47, 48, 49, 50, 53, -1, -1, 54};

bool IsTextVinylCategory(int category);        // 10 and 11
bool IsTintableVinylCategory(int category);    // 1, 2, 3, 6, 7, 10, 11, 12

// Paint screen state.
extern uint8_t PaintZoneSelected[kPaintZoneCount];
extern float PaintHue;
extern float PaintBrightness;
extern float PaintSaturation;
extern float PaintFinish;            // 0 matt, 0.5 gloss, 1 chrome
// The selected layer's picture, written back into it every frame on 531.
extern int32_t VinylCategory;
extern int32_t VinylPictureIndex;
extern float PickerPulsePhase;
extern float TextCursorPhase;

// The colour of a slider set with each channel limited to 0..1.
void PaintSliderColour(float hue, float brightness, float saturation, float rgb[3]);

// The layers of a record in use: the index of the first free layer (45 when none is free).
int UsedVinylLayers(const CarRecord& record);
// Sets VinylCategory and VinylPictureIndex from ActiveCar's layer (0 and 0 outside the layers).
void SelectVinylPictureOf(int layer);

// The workshop's layer edits on ActiveCar and car slot 0's pictures; each returns false and
// changes nothing when it does not apply. A layer keeps its loaded picture whole wherever it
// moves, so nothing is reloaded.
bool AddVinylLayer(int k);            // k must be the free slot
bool MoveVinylLayer(int k, int to);   // to = k ± 1, both used
bool DuplicateVinylLayer(int k);      // the copy goes to k + 1
bool RemoveVinylLayer(int k);

// The picker's text entry on the selected layer: true when the typed character was taken.
bool TypeVinylText(uint8_t c);
// Where the picker opens for the selected layer: list position, row and column.
struct PickerEntry {
    int32_t Scroll, Row, Column;
};
PickerEntry PickerEntryForPicture(int32_t category, int32_t index);

// Keys and per-frame state without drawing (the tests run these).
void RunPaintKeys();
void CommitPaint();
void RunVinylLayersKeys();
void RunVinylEditKeys();
void RunVinylPickerKeys();
void RunVinylTextEntry();

// The screen blocks of the screen driver.
void DrawPaintScreen();
void DrawVinylLayersScreen();
void DrawVinylEditScreen();
void DrawVinylPickerScreen();
