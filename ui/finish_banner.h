// The finish banner of the race HUD: "FINISH" flies in from the right, holds and leaves to the
// left while the local racer's points come in from the left and leave to the right beneath it.
#pragma once

// The banner's offset b for a time since the finish: the word stands at x = −b, the points at
// x = b; −250 at the finish, 0 from 1.5 s, 850 at 2 s and after.
float FinishBannerOffset(double secondsSinceFinish);

// Reads the render copy of the finish timer and the racers' points; the HUD calls it every
// frame once the race is finished, with x = 0 at the screen centre.
void DrawFinishBanner();
