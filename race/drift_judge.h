// The drift judge's shared values.
#pragma once
#include "foundation/masked_int.h"

// Dollars per thousand drift points; start-up sets 2500 and nothing changes it.
extern MaskedInt MoneyMultiplier;
