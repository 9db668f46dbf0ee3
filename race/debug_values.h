// Values the car dynamics leaves for the debug overlay: [0] the gain sum of the tyre sound
// before clamping, [1] its pitch, [2] the rear wheel's acceleration while it touches the road.
#pragma once

extern float DebugValues[3];
