// The tuning screen (61): a carousel of ten categories of the car's set-up, edited in ActiveCar
// while LEFT or RIGHT is held. ENTER and ESC both ask box 33, whose OK commits and whose RESET
// writes the factory set-up. Opened from the main menu over the showroom, or from the paused
// race over the frozen race picture.
#pragma once
#include <cstdint>
#include <string>

struct CarRecord;

constexpr int kTuningCategoryCount = 10;

enum class TuningText { Pressure, WeightSplit, Ratio, RideHeight, Percent, Degrees, Millimetres, BrakeSplit };

// One value row: the field, where LEFT and RIGHT take it and how fast, and how it is shown.
struct TuningRow {
    int Category;
    int Row;                       // SelectedRow of the row
    const char* Label;
    const char* RussianLabel;
    float& (*Value)(CarRecord&);
    float (*LeftBound)(const CarRecord&);
    float (*RightBound)(const CarRecord&);
    float Rate;                    // per FrameTime unit
    TuningText Text;
};

struct TuningCategory {
    const char* Caption;
    const char* RussianCaption;
    int LastRow;                   // rows 1 … LastRow can be selected
};
extern const TuningCategory TuningCategories[kTuningCategoryCount];

// The row of a category, or null.
const TuningRow* TuningRowOf(int category, int row);

// One frame of a held key (direction −1 LEFT, +1 RIGHT): the value moves by rate × frameTime
// toward that key's bound and stops there; true when it stopped on the bound.
bool ChangeTuningValue(const TuningRow& row, CarRecord& car, int direction, double frameTime);
// "< > …" as the row shows it; suspensionSpan and suspensionFactor only serve the ride heights.
std::string TuningValueText(const TuningRow& row, const CarRecord& car, float suspensionSpan,
                            float suspensionFactor);
// 0 … 1, LEFT always toward 0.
float TuningSliderPosition(const TuningRow& row, const CarRecord& car);

void RunTuningKeys();   // GL-free
void DrawTuningScreen();
