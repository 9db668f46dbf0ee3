// The steering force that the car dynamics compute for the player's car, for the wheel's
// force feedback.
#pragma once

extern float SteeringForceFeedback;   // -1..1, written on the worker, read by the main thread
