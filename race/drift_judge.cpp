#include "race/drift_judge.h"

MaskedInt MoneyMultiplier = {};
