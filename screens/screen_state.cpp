/*
 * Gives the shared shown-screen id its starting value, the race.
 */
#include "screens/screen_state.h"

std::atomic<int32_t> CurrentScreen{ScreenRace};
