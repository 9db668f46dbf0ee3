// The part pickers of the modification hub: tires (52), engine swap (54), exhaust (55), turbo
// kit (56), front wheels (58) and rear wheels (59). One block over a table of differences: a
// strip of part cards, a live preview of the highlighted part on the shown car, and a purchase
// through the buy box that keeps the player on the picker.
#pragma once
#include <cstdint>

struct CarRecord;

constexpr int kCardNoteBytes = 32;

// A card's side note and its text style: 0 plain (empty), 4 a change for the worse, 7 for the
// better.
struct CardNote {
    char Text[kCardNoteBytes] = {};
    int Style = 0;
};

// sign(delta) then |delta| printed by format (× scale), then unit; betterWhenRising picks the
// style. A zero difference gives an empty note.
CardNote DifferenceNote(float delta, float scale, const char* format, const char* unit, bool betterWhenRising);
// The horsepower and kilogram notes of a card that would fit row on the car.
CardNote PowerNote(const CarRecord& installed, int slot, int row);
CardNote MassNote(const CarRecord& installed, int slot, int row);
// The tire grip note (installed row I against card row i) and the wheel-set mass note.
CardNote GripNote(int installedRow, int row);
CardNote WheelMassNote(int slot, int installedRow, int row);

struct PartPickerScreen {
    int32_t Screen;
    int Slot;
    int Entries;
    const char* Title;
    const char* RussianTitle;
    const char* HintLine2;
    const char* RussianHintLine2;
    float CardWidth;
};
// The picker of a screen id, or null.
const PartPickerScreen* PartPickerOf(int32_t screen);

// The card title and subtitle of a part row (the same in both languages).
struct PartCardName {
    const char* Title;
    const char* Subtitle;
};
PartCardName PartCardNameOf(int slot, int row);

// The tire picker turns the front wheels of the showroom car so that the tires show.
constexpr float kTirePickerSteering = 0.867f;

void RunPartPickerKeys(int32_t screen);   // GL-free
void DrawPartPicker();
