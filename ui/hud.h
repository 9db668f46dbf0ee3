// The in-race overlay, drawn last in each race frame; it also runs the drift judge.
#pragma once
#include <cstdint>

extern int32_t TachometerStyle;   // the tachometer's look; start-up sets 1

// Stand-in until the HUD lands: sets the interface projection and runs the drift judge while
// the race is not finished and photo mode is off.
void DrawHud();
extern int32_t CountdownStep;     // the last start-countdown step whose sound has played
