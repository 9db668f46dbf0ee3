// Frame pacing: the main loop draws no more frames than a display shows. Where the driver takes
// a swap interval of 1 the buffer swap waits for the display; where it does not (a virtual
// display, a software renderer) the loop sleeps out the rest of each 1/60 s after the swap.
// Window messages wait in the queue meanwhile and are all taken before the next frame.
#pragma once
#include <cstdint>

constexpr int64_t kPacedFrameMicroseconds = 16667;   // 1/60 s

// GL context current, at the renderer's set-up: asks the driver for a swap interval of 1.
// False when it keeps its own; the loop then sleeps instead.
bool StartFramePacing();

// After each pass's swap: waits until the next frame is due, unless the swap waits itself. A
// worker that waits for GL work (a load) is served at once: the wait ends when it asks.
void PaceFrame();

// The schedule alone. now and *due are microseconds of one steady clock, *due the moment the
// next frame may start. Returns how long to wait before it and moves *due one frame past its
// start; a frame that ran late starts at once and begins the schedule afresh, so a slow stretch
// is never followed by a burst of quick frames.
int64_t FramePacingWait(int64_t now, int64_t* due);
