// The clipping points' flags: where they stand and how they are drawn.
#pragma once

// Every used clipping point's flag within 80 units of the camera, in fixed-function GL (the
// race's sun shadow pass draws them into the depth map).
void DrawClippingPointFlags();
