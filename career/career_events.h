// The career events: 21 events in six tiers, each naming the event that must come first. Built
// in every one of the 100 rows; nothing in the game plays them yet.
#pragma once
#include <cstdint>

#include "foundation/masked_int.h"

constexpr int kCareerEventRows = 100;
constexpr int kCareerEventSlots = 25;
constexpr int kCareerEventsUsed = 21;

struct CareerEvent {
    MaskedInt EventKind;     // 0..3, −1 in an empty slot
    MaskedInt EventLevel;    // 1..7, −1 in an empty slot
    MaskedInt EventGoal;
    MaskedInt EventPrize;
    MaskedInt EventSpare;    // always 0
    int32_t EventTier;       // 0..5
    int32_t EventColumn;     // position 0..10 within the tier
    int32_t EventRequires;   // event that must come first, −1 for none
};

extern CareerEvent CareerEvents[kCareerEventRows][kCareerEventSlots];

void InitCareerEvents();
