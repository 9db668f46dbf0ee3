// The ghost-cars match set-up (48): the light condition, whose recordings to race, and START,
// which downloads the track board's entries, draws up to three opponents and downloads their
// recordings one after another before the race is requested. And the ghost-match connect
// screen (49), which nothing requests: it asks the web service for the championship stage and
// turns the answer into a track and ghost opponents for screen 491, which has no block.
#pragma once
#include <cstdint>

#include "race/race_records.h"

constexpr int32_t kChampionshipStageCount = 8;
// What a ghost racer's id text holds.
constexpr const char* kGhostRacerIdText = "GHOST";

// Seconds (in hundredths of frames) since screen 49's web answer arrived.
extern float GhostConnectTimer;

// 48, GL-free: the keys, then the board steps of the frame.
void RunGhostMatchKeys();
void RunGhostMatchBoardSteps();
void DrawGhostMatchScreen();

// 49, GL-free: the keys, then the frame's web request steps. It draws nothing of its own.
void RunGhostConnectKeys();
void RunGhostConnectSteps();
void DrawGhostConnectScreen();

// Opponents 1..OpponentCount become ghost racers driving cars of their own slot.
void MarkGhostOpponents(RaceSession& session);
