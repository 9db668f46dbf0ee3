// The screen machine without drawing: the fade toward the requested screen, the switch with
// its resets and the banking of a finished session, and the per-frame animation counters.
#pragma once
#include <cstdint>

// 0.5·sin(10·MenuClock) + 0.5: the blink of pulsing labels.
float PulseAlpha();
// The colour choice of list texts: 0, the ordinary text colour.
constexpr int ListTextColorChoice = 0;

// MusicGain and MenuClock.
void UpdateScreenEntry();
// Fade-in toward 1 (and the exit of a faded-in quit screen), or fade-out and, at 0, the switch.
void UpdateScreenFade();
// What happens when the fade-out reaches 0: the new screen, its resets and the banking.
void SwitchScreen();
// Money, score, personal records and statistics of a finished session, then the profile save.
void BankSession();
// The selected item's highlight rises, the others fall.
void UpdateItemHighlights();
// FadeEase and the list repeat clock.
void UpdateFadeEaseAndPhase();
// The status line's two seconds and the notice line's fade.
void UpdateStatusAndNotice();
