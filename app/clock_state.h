// The frame clocks: every per-frame rate in the game is a constant times FrameTime, the last
// frame's length in hundredths of a second. A frame longer than 0.2 s counts as no time, so a
// stall never makes anything jump. Every folder reads them; app/clocks.cpp keeps them.
#pragma once

extern double FrameSeconds;
extern float FramesPerSecond;
extern double FrameTime;
extern double FrameSecondsClamped;
extern double RenderFrameTime;      // what drawing scales by
extern double WorkerFrameTime;      // FrameTime at the end of the last world step
extern double ElapsedSeconds;

// FrameTime as the float the menus' rates are multiplied by.
inline float FrameTimeFloat()
{
    return static_cast<float>(FrameTime);
}
