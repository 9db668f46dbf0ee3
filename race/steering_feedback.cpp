#include "race/steering_feedback.h"

float SteeringForceFeedback = 0.0f;
