/*
 * Defines the debug values, all zero until something writes them.
 */
#include "race/debug_values.h"

float DebugValues[3] = {};
