// The in-race overlay, drawn last in each race frame: side shades, steering wheel, tachometer
// with gear, speed and pedal bars, the drift judge, standings, time, image, the chat, the start
// countdown and the finish banner; in photo mode the photo overlay instead of the racing HUD.
#pragma once
#include <cstdint>

extern int32_t TachometerStyle;   // the tachometer's look; start-up sets 1
extern int32_t CountdownStep;     // the last start-countdown step whose sound has played
// The chat displays' alphas (0.75..1, rising while the chat line is open) and cursor phases;
// they run on from race to race.
extern float LobbyChatAlpha;
extern float GlobalChatAlpha;
extern float LobbyChatCursorPhase;
extern float GlobalChatCursorPhase;

// The shown speed of a car moving at unitsPerSecond, in km/h (units 0) or mph.
int ShownSpeed(float unitsPerSecond, int32_t units);
// "R", "N" or "1".."6".
const char* GearText(int32_t gear);
// Degrees of the tachometer's 270-degree scale lit at engine speed n with top value r.
float TachometerLitDegrees(float n, float r);
// The lit segments' angles, top end first, every 10 degrees while above 30; returns the count.
int TachometerSegments(float litDegrees, float angles[27]);
// The steering wheel's turn in degrees for steering with steering-upgrade factor f.
float SteeringWheelDegrees(float steering, float f);
// The chat alpha one frame on: up (chat line open) or down by 0.02 per frame-time unit.
float NextChatAlpha(float alpha, bool open, double frameTime);

// The side shading over the race picture's left and right edges, under the rest of the HUD.
constexpr int kSideShadeTexture = 5;
constexpr float kSideShadeWidth = 150.0f;     // interface units in from each edge
constexpr float kSideShadeOverhang = 120.0f;  // past the top and the bottom
constexpr float kSideShadeAlpha = 0.85f;

void DrawHud();
