#include "input/control_shaping.h"

#include "foundation/geometry.h"

#include <cmath>

namespace {
float SignOf(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

// The part of v past the dead zone, as a fraction of the range up to the saturation.
float PastDeadzone(float v, float deadzone, float saturation)
{
    const float range = saturation - deadzone;
    if (!(range > 0.0f))
        return 0.0f;
    return std::fmax(0.0f, v - deadzone) / range;
}
} // namespace

float ShapeAnalogSteering(float steerInput, float linearity, float deadzone, float saturation)
{
    const float exponent = std::fabs(linearity) * 2.0f + 1.0f;
    const float v = ClampFloat(std::pow(std::fabs(steerInput), exponent), 0.0f, saturation);
    return SignOf(steerInput) * PastDeadzone(v, deadzone, saturation);
}

float ShapeDigitalSteering(float smoothedSteer, float linearity)
{
    float exponent = linearity * 2.0f + 1.0f;
    // At or below zero the curve would turn no input into full lock; such a linearity gets
    // the curve the axes use for it.
    if (!(exponent > 0.0f))
        exponent = std::fabs(linearity) * 2.0f + 1.0f;
    return ClampFloat(std::pow(std::fabs(smoothedSteer), exponent), -1.0f, 1.0f) * SignOf(smoothedSteer);
}

float ShapeAnalogPedal(float input, float deadzone, float saturation)
{
    return PastDeadzone(ClampFloat(input, 0.0f, saturation), deadzone, saturation);
}
