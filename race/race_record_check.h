// Car frames and racer records arrive from outside: ghost files, other racers' machines and
// downloaded ghosts. Every one passes these checks before its values reach a car, the physics
// or a table index.
#pragma once
#include <cstdint>

#include "race/race_records.h"

// Far beyond any track (tracks lie within ±1500 units), yet small enough that nothing the
// physics or the car model does with such a value overflows.
constexpr float kFrameCoordinateLimit = 1000000.0f;
constexpr float kFrameSpeedLimit = 10000.0f;   // units per second
constexpr float kFrameTurnLimit = 1000.0f;     // radians per second, the body's turn rate
constexpr float kFrameWheelSpinLimit = 100000.0f;
constexpr int kLowestGear = -1;
constexpr int kHighestGear = 6;

// True when every number of the frame is finite, its rotation has a length whose square is
// finite too, its position lies within the coordinate limit, its speed within the speed limit,
// its turn rate within the turn limit and each wheel's spin within the spin limit. The valid byte
// and the gear are not judged: the gear is clamped wherever it reaches a car.
bool CheckCarFrame(const CarFrame& frame);

// A frame's gear as a car may use it: −1 reverse, 0 neutral, 1..6.
int32_t ClampFrameGear(int32_t gear);

// True when the record may be used: its car passes the car record check, Kind is −1..2,
// CarIndex −1..4, the clocks are finite and, unless the racer is empty (Kind −1), StartSlot is
// 0..9 (a start place) and AvatarIndex 0..31. A usable record is then mended in place: its texts end within
// their fields and every frame that fails the frame check is marked not valid.
bool CheckRacerRecord(RacerRecord& record);
