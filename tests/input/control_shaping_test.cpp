#include <cmath>
#include <gtest/gtest.h>

#include "input/control_shaping.h"

TEST(ControlShaping, LinearityCurves)
{
    EXPECT_FLOAT_EQ(ShapeDigitalSteering(0.5f, 0.0f), 0.5f);       // linear
    EXPECT_FLOAT_EQ(ShapeDigitalSteering(-0.5f, 1.0f), -0.125f);   // cubic
    EXPECT_FLOAT_EQ(ShapeAnalogSteering(0.5f, 1.0f, 0.0f, 1.0f), 0.125f);
    EXPECT_FLOAT_EQ(ShapeAnalogSteering(-0.5f, -1.0f, 0.0f, 1.0f), -0.125f);
}

// A negative STEERING LINEARITY from the settings file never steers without input.
TEST(ControlShaping, NegativeLinearityGivesNoLockAtRest)
{
    for (float linearity : {-0.5f, -1.0f, -3.0f}) {
        EXPECT_EQ(ShapeDigitalSteering(0.0f, linearity), 0.0f) << linearity;
        EXPECT_LE(std::fabs(ShapeDigitalSteering(0.5f, linearity)), 0.5f) << linearity;
        EXPECT_FLOAT_EQ(ShapeDigitalSteering(1.0f, linearity), 1.0f) << linearity;
    }
    EXPECT_FLOAT_EQ(ShapeDigitalSteering(0.25f, -0.25f), 0.5f);    // a square-root curve stays
}

TEST(ControlShaping, DeadzoneAndSaturation)
{
    EXPECT_FLOAT_EQ(ShapeAnalogPedal(0.55f, 0.1f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(ShapeAnalogPedal(0.05f, 0.1f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(ShapeAnalogPedal(0.95f, 0.1f, 0.9f), 1.0f);
    EXPECT_FLOAT_EQ(ShapeAnalogSteering(-0.9f, 0.0f, 0.1f, 0.5f), -1.0f);
    // A dead zone at or above its saturation gives nothing, never NaN or infinity.
    for (float deadzone : {0.5f, 0.8f}) {
        EXPECT_EQ(ShapeAnalogPedal(1.0f, deadzone, 0.5f), 0.0f);
        EXPECT_EQ(ShapeAnalogSteering(1.0f, 0.0f, deadzone, 0.5f), 0.0f);
    }
}
