#include "app/frame_snapshot.h"

double RenderFinishBannerTimer = 0.0;
