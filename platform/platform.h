// Start and stop of the platform as a whole; the window, sound and devices open on top.
#pragma once

bool PlatformStart();
void PlatformStop();
