// The HUD's numbers and the start countdown's steps, without drawing.
#include <gtest/gtest.h>

#include "ui/hud.h"
#include "ui/start_countdown.h"

TEST(HudValues, SpeedInKilometresAndMilesTruncated)
{
    EXPECT_EQ(ShownSpeed(27.2f, 0), 39);   // 39.99 km/h shows "039"
    EXPECT_EQ(ShownSpeed(-27.2f, 0), 39);
    EXPECT_EQ(ShownSpeed(27.2f, 1), 24);
    EXPECT_EQ(ShownSpeed(0.0f, 0), 0);
}

TEST(HudValues, GearTextsClampOutOfRangeGears)
{
    EXPECT_STREQ(GearText(-1), "R");
    EXPECT_STREQ(GearText(0), "N");
    EXPECT_STREQ(GearText(6), "6");
    EXPECT_STREQ(GearText(9), "6");
    EXPECT_STREQ(GearText(-5), "R");
}

TEST(StartCountdown, StepsOfTheClockWithNoLightOnTheWholeSeconds)
{
    const struct {
        double Clock;
        int Step;
    } cases[] = {{0.0, 0}, {5.0, 0}, {5.5, 1}, {6.0, -1}, {6.5, 2}, {7.0, -1}, {7.9, 3}, {8.0, -1}, {9.9, 4}, {10.0, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(CountdownStepAt(c.Clock), c.Step) << c.Clock;
}

TEST(StartCountdown, EachStepSoundsOnceAndASkippedStepStaysSilent)
{
    CountdownStep = 0;
    EXPECT_EQ(AdvanceCountdown(4.0), 0);
    EXPECT_EQ(AdvanceCountdown(5.5), 1);
    EXPECT_EQ(AdvanceCountdown(5.7), 0);   // the same step again
    EXPECT_EQ(AdvanceCountdown(7.5), 0);   // step 2 was skipped between two frames
    EXPECT_EQ(CountdownStep, 1);
    CountdownStep = 2;
    EXPECT_EQ(AdvanceCountdown(7.5), 3);
    EXPECT_EQ(AdvanceCountdown(8.5), 4);
    EXPECT_EQ(AdvanceCountdown(12.0), 0);
    CountdownStep = 0;
}
