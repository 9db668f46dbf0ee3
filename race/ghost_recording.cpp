// Until ghost recording and playback arrive: a ghost's car only knows who drives it, and the
// player's car records nothing.
#include "race/sample_car.h"

void CSampleCar::PlayGhost()
{
    DrivenByGhost = 1;
}

void CSampleCar::RecordGhostSample()
{
}
