// A race on a default track driven through the keyboard, as a player drives it: the world's
// session logic and race step at a fixed step rate, keys pressed on the keyboard device.
#pragma once
#include "tests/race/car_fixture.h"
#include "tests/support/drift_pattern.h"

class RaceDriveTest : public CarWorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the default track's collision mesh and points, sets up car 0 of model on slot 0.
    void StartRace(int track, int model = 0);
    void Press(const DriveKeys& keys);
    // One world step of stepSeconds: session logic, then the race step.
    void Step(float stepSeconds);
    // Steps until the race has started (the countdown), at most ten seconds.
    void RunCountdown(float stepSeconds);
};
