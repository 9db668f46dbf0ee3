#include <gtest/gtest.h>

#include "ui/colour_wheel.h"

namespace {

TEST(ColourWheel, GivesTheWheelEntriesAndLeavesOffWheelHuesAlone)
{
    struct Case {
        float Hue, Brightness, Saturation;
        float R, G, B;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
        {0.5f, 1.0f, 1.0f, 0.0f, 1.0f, 0.9324f},
        {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0676f},
        {0.0f, 0.5f, 0.0f, 1.5f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float r = -1, g = -1, b = -1;
        ConvertColorWheelToRgb(c.Hue, c.Brightness, c.Saturation, &r, &g, &b);
        EXPECT_NEAR(r, c.R, 1e-4f) << c.Hue;
        EXPECT_NEAR(g, c.G, 1e-4f) << c.Hue;
        EXPECT_NEAR(b, c.B, 1e-4f) << c.Hue;
    }
    float r = 7, g = 8, b = 9;
    ConvertColorWheelToRgb(1.05f, 1.0f, 1.0f, &r, &g, &b);
    ConvertColorWheelToRgb(-0.02f, 1.0f, 1.0f, &r, &g, &b);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 9);
}

}  // namespace
