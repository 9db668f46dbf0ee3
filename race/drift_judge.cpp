#include "race/drift_judge.h"

MaskedInt MoneyMultiplier = {};
MaskedInt DriftPoints = {};
MaskedInt DriftClipCount = {};
MaskedInt DriftMaxSpeed = {};
