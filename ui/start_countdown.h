// The start countdown of the race HUD, driven by the race clock alone: "WAITING FOR PLAYERS"
// up to 5 s, then one, two and three red lights a second each, then four green lights that
// fade out by 10 s.
#pragma once

// The step the clock stands at: 0 waiting, 1..3 red lights, 4 green lights, 5 over; −1 at the
// exact second between two light steps, where no light shows.
int CountdownStepAt(double raceClock);
// Moves CountdownStep on when the clock has reached the step just above it; intervals skipped
// between two frames stay silent. Returns the step whose sound is due, or 0.
int AdvanceCountdown(double raceClock);
void DrawStartCountdown();
