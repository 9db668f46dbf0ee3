// The standings column at the top right of the race view: the racers best total first, each
// with nickname, picture and score, and the local racer's place over the racer count. Before
// the countdown the score column shows each racer's loading state; during the race the other
// racers' totals alternate with the points of the drift they are making.
#pragma once
#include <cstdint>

#include "foundation/number_text.h"
#include "race/race_records.h"

extern float StandingsCycle;   // seconds 0..5 of the alternating score column

// A racer's points while the worker's race step may be adding to them.
uint32_t RacerPointsNow(const RacerRecord& racer);
uint32_t RacerDriftPointsNow(const RacerRecord& racer);
// The racers' slots by unsigned total, highest first: each place is exchanged with any later
// place that holds more, so equal totals keep the order those exchanges leave. Returns the
// count ranked.
int RankRacers(const RaceSession& session, int order[kMaxRacers]);
// 1 + the row of the racer in car slot 0 in that order; 0 when no racer drives car 0.
int LocalRacerPlace(const RaceSession& session, const int order[kMaxRacers], int count);

// One row's score column: the text and its colour style.
struct StandingsScore {
    char Text[kNumberTextSize + 8];
    int Style;
};
// Racer k's loading state before 5 s, else row racer's total or, for another racer in the
// last two seconds of the cycle, "+" and the drift it is making.
StandingsScore StandingsScoreText(const RaceSession& session, int row, int racer, double raceClock, float cycle);

// Advances StandingsCycle, then draws the column when the HUD is shown (x from OrthoRight − 400).
void DrawRaceStandings();
