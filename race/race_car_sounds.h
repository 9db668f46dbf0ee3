// The sounds of the race's cars, paused, resumed and stopped together: each acts on the cars of
// the session's racers, 0 .. RacerCount - 1, car 0 with the full engine set.
#pragma once

void PauseCarSounds();    // engine stopped, loops paused, horn stopped
void ResumeCarSounds();   // loops go on from where they were paused; the mixer restarts the engine
void ResetCarSounds();    // engine, loops and horn stopped
