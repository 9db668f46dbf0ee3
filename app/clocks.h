// Frame timing: every per-frame rate in the game is a constant times FrameTime, the last
// frame's length in hundredths of a second. A frame longer than 0.2 s counts as no time, so a
// stall never makes anything jump.
#pragma once
#include <cstdint>

extern double FrameSeconds;
extern float FramesPerSecond;
extern double FrameTime;
extern double FrameSecondsClamped;
extern double RenderFrameTime;      // what drawing scales by
extern double WorkerFrameTime;      // FrameTime at the end of the last world step
extern double ElapsedSeconds;

double GetFrameClockSeconds();      // seconds since this clock's previous call
double GetNetClockSeconds();        // the same, on a clock of its own
// Menu frames also move RenderFrameTime; the world step does not.
void UpdateFrameTiming(bool setRenderFrameTime);

// Tests replace the millisecond timer; null restores the platform's.
using MillisecondTimer = uint32_t (*)();
void SetClockTimer(MillisecondTimer timer);
