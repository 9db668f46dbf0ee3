/*
 * Checks the hue strip both directly and through the conversion that reads it. Table cases compare
 * converted colours with expected ones, further cases pin that a hue outside 0 to 1, or a
 * non-finite one, leaves the outputs untouched, and the last test ties the strip's entries to what
 * the conversion returns. The outputs are preset to values no expected colour has, so a skipped
 * write shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/colour_wheel.h"

namespace {

TEST(ColourWheel, GivesTheWheelEntriesAndLeavesOffWheelHuesAlone)
{
    struct Case {
        float Hue, Brightness, Saturation;
        float R, G, B;
    };
    // Hue 0.5 lands at 0.5 × 89 = 44.5 and yields entry 44, without blending toward 45. The last
    // row expects 1.5 in red: results are not clamped to 1.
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

TEST(ColourWheel, NonFiniteHuesCountAsOffTheWheel)
{
    for (float hue : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        float r = 7, g = 8, b = 9;
        ConvertColorWheelToRgb(hue, 1.0f, 1.0f, &r, &g, &b);
        EXPECT_EQ(r, 7);
        EXPECT_EQ(g, 8);
        EXPECT_EQ(b, 9);
    }
}

TEST(ColourWheel, TheStripHasOneZeroAndOneFullChannelPerStepAndFeedsTheConversion)
{
    const struct {
        int Step;
        float R, G, B;
    } steps[] = {{0, 1, 0, 0}, {14, 1, 0.9324f, 0}, {15, 1, 1, 0}, {45, 0, 1, 1}, {60, 0, 0, 1}, {89, 1, 0, 0.0676f}};
    for (const auto& s : steps) {
        EXPECT_NEAR(ColorWheelSteps[s.Step][0], s.R, 1e-4f) << s.Step;
        EXPECT_NEAR(ColorWheelSteps[s.Step][1], s.G, 1e-4f) << s.Step;
        EXPECT_NEAR(ColorWheelSteps[s.Step][2], s.B, 1e-4f) << s.Step;
    }
    for (int d = 0; d < kColorWheelSteps; ++d) {
        const auto& c = ColorWheelSteps[d];
        EXPECT_EQ(std::fmin(c[0], std::fmin(c[1], c[2])), 0.0f) << d;
        EXPECT_EQ(std::fmax(c[0], std::fmax(c[1], c[2])), 1.0f) << d;
        float r = -1, g = -1, b = -1;
        // Half a step in keeps rounding from tipping the hue into a neighbouring entry. For d = 89
        // it gives 89.5 / 89, past the wheel, so that entry is not compared here.
        ConvertColorWheelToRgb((static_cast<float>(d) + 0.5f) / 89.0f, 1.0f, 1.0f, &r, &g, &b);
        if (d < 89) {
            EXPECT_EQ(r, c[0]) << d;
            EXPECT_EQ(g, c[1]) << d;
            EXPECT_EQ(b, c[2]) << d;
        }
    }
}

}  // namespace
