// The main thread between start-up and shutdown: each pass hands one waiting window message to
// the window procedure or, with none waiting, runs a frame, swaps, and does the per-pass duties
// (pause key, binding capture, debug and test keys, device polling, force feedback, the pads'
// menu navigation). Frames come no faster than a display shows them (app/frame_pacing.h).
#pragma once
#include "app/hand_off_state.h"

// Runs passes until QuitRequested; returns the program's exit code: the quit message's code
// when the loop ended on it, else 0.
int RunMainLoop();
void RunMainLoopPass();

// Tests replace the frame the passes run (RunFrame) with one that needs no GL; null restores it.
using FrameFunction = bool (*)();
void SetFrameFunction(FrameFunction frame);
