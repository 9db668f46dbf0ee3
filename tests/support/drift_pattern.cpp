/*
 * Works out the held keys from the time alone, without stored state.
 */
#include "tests/support/drift_pattern.h"

DriveKeys DriftPatternKeys(double seconds)
{
    DriveKeys keys;
    keys.Throttle = true;
    if (seconds < kDriftPatternStart)
        return keys;
    // At 3.4 s t is 0.4: left held, hand brake released.
    const double t = seconds - kDriftPatternStart;
    if (t < 0.5) {
        keys.Left = true;
        keys.Handbrake = t < 0.35;
        keys.Throttle = false;
    } else {
        keys.Left = t < 1.2;
    }
    return keys;
}
