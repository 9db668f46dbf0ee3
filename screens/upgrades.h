// The upgrade screens of the modification hub (63 to 68): a strip of levels, STOCK and the
// stages above it. Levels are bought in order; a bought level stays the car's own and is
// installed again for nothing.
#pragma once
#include <cstdint>

#include "screens/part_pickers.h"

struct CarRecord;

enum class UpgradeNoteKind { Power, RideHeight, SteeringAngle, Mass, ShiftTime, Stiffness };

struct UpgradeScreen {
    int32_t Screen;
    int Slot;
    int Levels;
    const char* Title;
    const char* RussianTitle;
    const char* HintLine1;
    const char* RussianHintLine1;
    const char* HintLine2;
    const char* RussianHintLine2;
    int BadgeColumn;              // −1: a plain menu card (weight reduction)
    int BadgeTiers[6];
    UpgradeNoteKind Note1;
    float MassShare;              // c of the second note's mass; 0 for the screens that compute mass
};
const UpgradeScreen* UpgradeScreenOf(int32_t screen);

// What ENTER does on a level, first match wins.
enum class UpgradeAction { BackToHub, InstallOwned, Nothing, Buy, Locked };
UpgradeAction UpgradeActionFor(const CarRecord& garageCar, const CarRecord& shown, int slot, int level);

// The card notes of level against the garage car's installed level; suspensionSpan is the
// showroom car's s.
CardNote UpgradeNote1(const UpgradeScreen& screen, const CarRecord& garageCar, int level, float suspensionSpan);
CardNote UpgradeNote2(const UpgradeScreen& screen, const CarRecord& garageCar, int level);

void RunUpgradeKeys(int32_t screen);   // GL-free
void DrawUpgradeScreen();
