// The in-race overlay, drawn last in each race frame; it also runs the drift judge.
#pragma once
#include <cstdint>

extern int32_t TachometerStyle;   // the tachometer's look; start-up sets 1
extern int32_t CountdownStep;     // the last start-countdown step whose sound has played

// The shown speed of a car moving at unitsPerSecond, in km/h (units 0) or mph.
int ShownSpeed(float unitsPerSecond, int32_t units);
// "R", "N" or "1".."6".
const char* GearText(int32_t gear);

// The HUD of car 0 as the render copies hold it: the speed and gear while the camera follows
// the player's car, the session time, the drift judge, the start countdown and the finish
// banner; after the finish only the countdown and the banner.
void DrawHud();
