// The render copies: what a race frame draws, copied from the last world step before the frame.
#pragma once

// Seconds since the finish, as the last step left the session's FinishBannerTimer.
extern double RenderFinishBannerTimer;
