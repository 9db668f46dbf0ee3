/*
 * Fills the event table from one constant list, giving each of the 100 rows the same content.
 * InitCareerEvents first writes the empty pattern to a whole row and then puts the 21 events over
 * its start, so slots 21 to 24 stay empty.
 */
#include "career/career_events.h"

CareerEvent CareerEvents[kCareerEventRows][kCareerEventSlots];

namespace {

struct EventRow {
    int32_t Kind, Level, Goal, Prize, Tier, Column, Requires;
};

// Requires is a position in this list, so inserting or reordering rows means renumbering it. Each
// entry points to an earlier one in a lower tier, which rules out cycles: event 16 needs 12, which
// needs 9, then 5, then 1.
const EventRow kEvents[kCareerEventsUsed] = {
    {0, 1, 20, 7500, 0, 3, -1},      {2, 1, 30, 5000, 0, 7, -1},     {3, 1, 25, 10000, 1, 2, 0},
    {1, 2, 150, 40000, 1, 4, 0},     {0, 2, 80, 20000, 1, 6, 1},     {1, 1, 50, 8000, 1, 8, 1},
    {3, 2, 80, 30000, 2, 0, 2},      {0, 3, 150, 65000, 2, 2, 2},    {0, 4, 300, 100000, 2, 6, 4},
    {2, 2, 100, 40000, 2, 8, 5},     {1, 3, 400, 180000, 3, 0, 6},   {3, 3, 450, 120000, 3, 8, 9},
    {2, 3, 350, 120000, 3, 10, 9},   {3, 4, 700, 280000, 4, 2, 7},   {2, 4, 650, 300000, 4, 4, 3},
    {0, 5, 500, 150000, 4, 6, 8},    {0, 6, 720, 250000, 4, 10, 12}, {0, 7, 1000, 400000, 5, 0, 10},
    {3, 5, 900, 400000, 5, 4, 14},   {1, 4, 800, 350000, 5, 6, 15},  {2, 5, 900, 450000, 5, 8, 11},
};

void FillEvent(CareerEvent* event, const EventRow& row)
{
    SetMaskedInt2(&event->EventKind, row.Kind);
    SetMaskedInt2(&event->EventLevel, row.Level);
    SetMaskedInt2(&event->EventGoal, row.Goal);
    SetMaskedInt2(&event->EventPrize, row.Prize);
    SetMaskedInt2(&event->EventSpare, 0);
    event->EventTier = row.Tier;
    event->EventColumn = row.Column;
    event->EventRequires = row.Requires;
}

}  // namespace

void InitCareerEvents()
{
    const EventRow empty = {-1, -1, 0, 0, 0, 0, -1};
    for (auto& row : CareerEvents) {
        for (CareerEvent& event : row)
            FillEvent(&event, empty);
        for (int slot = 0; slot < kCareerEventsUsed; ++slot)
            FillEvent(&row[slot], kEvents[slot]);
    }
}
