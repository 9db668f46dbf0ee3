// The screens around a race: loading (32), finishing (33), competition results (35) and the
// pause menu (101).
#pragma once
#include <cstdint>

#include "race/race_records.h"

// The racer whose car is the player's (car 0), or −1.
int LocalRacerSlot(const RaceSession& session);
// The rating after quitting a session early: RacerCount − 1 lost, never below 0.
int32_t RatingAfterQuit(int32_t rating, int32_t racerCount);

void DrawRaceLoading();
void DrawRaceFinishing();
void DrawCompetitionResults();
void DrawPauseMenu();
