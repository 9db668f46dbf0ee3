#include "online/online_race.h"

#include "race/race_records.h"

// The session in its empty state; the race logic of the session joins this file.
void ResetOnlineRace()
{
    ResetRaceSession(CurrentSession);
}
