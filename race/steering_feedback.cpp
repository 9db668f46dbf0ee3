/*
 * Defines the steering feedback values, which start at zero.
 */
#include "race/steering_feedback.h"

std::atomic<float> SteeringForceFeedback{0.0f};
float WheelKick = 0.0f;
float PrevSteering = 0.0f;
