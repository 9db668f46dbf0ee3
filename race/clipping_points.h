// The clipping points of the loaded track: the flags a drift must pass close by.
#pragma once
#include "race/clipping_point_file.h"

extern FlagFileRecord ClippingPoints[kClippingPointCount];

// Worker thread, while a race loads: resets all 60 slots and reads the track's flags.flg.
void LoadClippingPoints(int track);
