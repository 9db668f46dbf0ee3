// The screens around a race: loading (32), finishing (33), race results with the payout (34),
// competition results (35) and the pause menu (101).
#pragma once
#include <cstdint>

#include "race/race_records.h"

class CSampleCar;

// The racer whose car is the player's (car 0), or −1.
int LocalRacerSlot(const RaceSession& session);
// The rating after quitting a session early: RacerCount − 1 lost, never below 0.
int32_t RatingAfterQuit(int32_t rating, int32_t racerCount);

extern float MenuGlowClock;   // phase of the drifting glow behind 32, 33 and 34
extern float ResultsPhase;    // 0..1 through the current step of 34's payout animation

// The rating change of finishing at place of racerCount; no change without a place.
int32_t RatingChange(int32_t racerCount, int place);
// 34's first frame: the places, FinishPlace and, in ghost matches and online races, ScoreChange.
void ComputeRaceResults(RaceSession& session);
// The payout animation step the results clock t stands in (1..8) and the progress through it;
// 0 outside the animation.
int ResultsStepAt(double t, float* phase);
// 34 past 10 s: completed tasks acknowledged, the payout released for the next switch, and on
// to the next screen of the mode.
void ReleaseRacePayout(RaceSession& session);
// The photo camera 12 units from car along its body axis, 1.15 up, looking back at it.
void SetUpPhotoCamera(const CSampleCar& car);

// The keys of the competition results (35) and of the pause menu (101), which their blocks
// run before they draw.
void RunCompetitionResultsKeys();
void RunPauseMenuKeys();

void DrawRaceFlowBackdrop();
void DrawRaceLoading();
void DrawRaceFinishing();
void DrawRaceResults();
void DrawCompetitionResults();
void DrawPauseMenu();
// The pause menu's backdrop - the showroom picture under it, the frozen race image with its
// blurred copy and the side strips - is drawn in its first frame and kept; while nothing it
// shows changes, later frames show the kept copy. True when this frame's backdrop was shown
// so (the steps that draw it then draw nothing). Called where the menu frame's backdrop starts.
bool ShowKeptPauseBackdrop();
