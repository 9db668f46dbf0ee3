// The steering force that the car dynamics compute for the player's car, for the wheel's
// force feedback.
#pragma once
#include <atomic>

// -1..1, written on the worker, read by the main thread's force-feedback update.
extern std::atomic<float> SteeringForceFeedback;
extern float WheelKick;        // the kick of the last steering change, easing back to 0
extern float PrevSteering;     // car 0's steering at its last change
