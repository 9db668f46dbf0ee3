// The screen driver: one menu frame as a list of steps, and the conventions the 2D screen
// blocks share. Its state is in screens/screen_state.h.
#pragma once
#include "screens/screen_state.h"

// One menu frame, on the main thread with the GL context current; returns 0.
int DrawMenuScreens();

// The frame's steps, in their order (the benchmark times them one by one).
void RunScreenEntryStep();          // 1: music gain, menu clock
bool RunStartupStep();              // 2: the start-up screen alone; false once it has run
void RunFadeStep();                 // 3, 4: fade-in, fade-out and switch
void RunHighlightStep();            // 5
void RunEaseStep();                 // 6
void RunNameTagStep();              // 7
void RunPaintHandshakeStep();       // 8
void RunShowroomStep();             // 9
void RunBlackoutStep();             // 10
void DrawShowroomImageStep();       // 11
void BeginMenu3DPassStep();         // 12
void DrawMenu3DBlocksStep();        // 13
void EndMenu3DPassStep();           // 14
void RunMenuSceneFadeStep();        // 15
void DrawScreenBlocksStep();        // 16
void DrawCommonOverlayStep();       // 17
void FinishMenuFrameStep();         // 18

// The conventions the 2D screen blocks share.
// While a box slides in, the screen lifts and shrinks toward the middle; undone by the end.
void BeginBoxShrink();
void EndBoxShrink();
// The header card with the logo, the title and two subtitle lines, in both languages.
void DrawScreenHeader(const char* russianTitle, const char* russianLine1, const char* russianLine2,
                      const char* englishTitle, const char* englishLine1, const char* englishLine2);
// The blurred copy of the showroom over the whole interface space (account forms, achievements).
void DrawBlurredSceneCopy(float alpha);
// A card's own contents move with the card's highlight h: to its centre, lifted and zoomed.
void BeginCardLift(float x, float y, float h);
void EndCardLift();
