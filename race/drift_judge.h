// The drift judge's shared values.
#pragma once
#include "foundation/masked_int.h"

// Dollars per thousand drift points; start-up sets 2500 and nothing changes it.
extern MaskedInt MoneyMultiplier;
// The drift in progress: points in hundredths (unsigned), clipping points scored, and the
// highest speed in km/h (unsigned).
extern MaskedInt DriftPoints;
extern MaskedInt DriftClipCount;
extern MaskedInt DriftMaxSpeed;
