// Racer records as another player's game uploads them after a ghost-cars match, for the tests
// of the track boards, the ghost-match screen and the end-to-end runs.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "content/track_points.h"
#include "race/race_records.h"

// The default car in the player's slot at startSlot, avatar 3. Without points every frame is
// empty; with them the frames drive from the start slot's point through the next ones, one
// point every ten seconds.
std::unique_ptr<RacerRecord> MakeGhostRecord(uint64_t owner, const char* nickname, int startSlot,
                                             const TrackPoint* points = nullptr);
std::vector<unsigned char> RecordBytes(const RacerRecord& record);
