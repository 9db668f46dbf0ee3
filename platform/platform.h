// Start and stop of the platform as a whole; the window, sound and devices open on top.
#pragma once

// With signalsQuit, an interrupt or termination signal arrives as the window's close request,
// so the game shuts down in order; without it the signals keep their usual effect.
bool PlatformStart(bool signalsQuit = false);
void PlatformStop();
