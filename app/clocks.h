// Frame timing: the clocks that measure each frame and move the frame clocks of
// app/clock_state.h.
#pragma once
#include <cstdint>

#include "app/clock_state.h"

double GetFrameClockSeconds();      // seconds since this clock's previous call
double GetNetClockSeconds();        // the same, on a clock of its own
// Menu frames also move RenderFrameTime; the world step does not.
void UpdateFrameTiming(bool setRenderFrameTime);

// Tests replace the millisecond timer; null restores the platform's.
using MillisecondTimer = uint32_t (*)();
void SetClockTimer(MillisecondTimer timer);

// The test clock: with a step of 1 to 200 ms, each clock call counts exactly that much time
// whatever the wall clock says, so fades, timers and the race clock move by frames and a busy
// machine changes how long a run takes, never what happens in it. 0 turns it off. The game
// starts with the step KESTRAVIN_TEST_CLOCK names.
void SetTestClockStep(uint32_t milliseconds);
// The step KESTRAVIN_TEST_CLOCK asks for: 0 when unset or not a whole number from 1 to 200.
uint32_t TestClockStepOf(const char* text);
