#include "race/clipping_points.h"

// Stand-in until the clipping points are loaded and animated: no flags stand on the track.
void DrawClippingPointFlags() {}
