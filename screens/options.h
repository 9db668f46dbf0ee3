// The options hub (screen 3) and what its five settings pages share: the return to the hub,
// the apply of the pending graphics choices, the restart notice and the row movements.
#pragma once
#include <cstdint>

#include "screens/navigation.h"

// A graphics choice changed since the GRAPHICS card was last entered from the hub.
extern uint8_t GraphicsChanged;

// One frame of the hub: keys, then drawing.
void DrawOptionsHub();
// The hub's keys, GL-free.
void RunOptionsHubKeys();

// A page's way back to the hub, selecting the page's card; sound is a PlayNavigationSound choice.
void ReturnToOptionsHub(int entryRow, int entryColumn, NavigationSound sound);
// ENTER on the graphics, audio and gameplay pages: the pending choices are to be saved.
void ApplyGraphicsChoices();
// While the pending choices are to be saved, the restart notice runs on.
void KeepRestartNotice();
// UP and DOWN over a page of rows 0..lastRow in every column, LEFT and RIGHT over the columns
// 0..lastColumn (no move when lastColumn is 0); one move per press. terms: KeyTerm extras.
void RunOptionRowArrows(int lastRow, int lastColumn, uint32_t terms);
// Whether LEFT or RIGHT was pressed this frame (one per press, no box test): −1, +1 or 0.
// The press plays UiSoundMove2 on every row.
int OptionValuePress();
// A held LEFT or RIGHT for the sliders: −1, +1 or 0, every frame, no latch.
int OptionValueHold();
// The page title bar at the top.
void DrawOptionsTitle(const char* russianTitle, const char* russianLine1, const char* russianLine2,
                      const char* englishTitle, const char* englishLine1, const char* englishLine2);
