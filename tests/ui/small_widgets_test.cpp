// Small indicators: the eased bars' holds, the pips, the icon counters and the text log's
// scroll and bounds.
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "render/text_printing.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_feedback.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/small_widgets.h"

// The log holds ten rows and TextLogLast is the index of the newest, -1 when empty. The eleventh
// push scrolls "left 1" out, so row 0 holds "left 2" and the index stays at 9.
TEST(SmallWidgets, TextLogScrollsAndCutsLongTexts)
{
    ClearTextLog();
    EXPECT_EQ(TextLogLast, -1);
    for (int line = 1; line <= 11; ++line)
        PushTextLogLine(("left " + std::to_string(line)).c_str(), ("right " + std::to_string(line)).c_str());
    EXPECT_EQ(TextLogLast, 9);
    EXPECT_STREQ(TextLog[0].Left, "left 2");
    EXPECT_STREQ(TextLog[9].Right, "right 11");
    PushTextLogLine(nullptr, std::string(60, 'x').c_str());
    EXPECT_STREQ(TextLog[9].Left, "left 11") << "a null text keeps what the scroll left there";
    EXPECT_EQ(std::strlen(TextLog[9].Right), 38u);
    EXPECT_STREQ(TextLog[8].Right, "right 11");
}

// Each step covers 3.5 % of the remaining distance per unit of frame time: 0.5 toward 1 gives
// 0.5175, two units toward 0 give 0.465, and no elapsed time leaves the value alone.
TEST(SmallWidgets, EasingStepsTowardTheTarget)
{
    EXPECT_FLOAT_EQ(EasedToward(0.5f, 1.0f, 1.0), 0.5f + 0.5f * 0.035f);
    EXPECT_FLOAT_EQ(EasedToward(0.5f, 0.0f, 2.0), 0.5f - 0.5f * 0.07f);
    EXPECT_FLOAT_EQ(EasedToward(0.5f, 0.0f, 0.0), 0.5f);
}

namespace {
class SmallWidgetsGl : public WidgetGl {};
} // namespace

TEST_F(SmallWidgetsGl, MeterIsHeldAtHalfAndProgressFreezesDuringASwitch)
{
    MeterValues[0] = 0.5f;
    const std::vector<Quad> meter = CaptureQuads([] { DrawEasedMeterBar(0.2f, 0); });
    ASSERT_EQ(meter.size(), 2u);
    EXPECT_FLOAT_EQ(MeterValues[0], 0.5f);
    // The interface is 800 units across 1280 pixels, so 27 units come out 43.2 pixels wide.
    EXPECT_NEAR(meter[0].Width(), 27.0f * 1.6f, 0.01f);
    for (int index : {3, -1})
        EXPECT_TRUE(CaptureQuads([&] { DrawEasedMeterBar(1.0f, index); }).empty()) << index;
    ProgressBarValue = 0.25f;
    // SetUp left CurrentScreen at 12, so a different target means a switch is under way; setting
    // 12 again settles it and the bar moves.
    TargetScreen = 40;
    DrawEasedProgressBar(1.0f);
    EXPECT_FLOAT_EQ(ProgressBarValue, 0.25f);
    TargetScreen = 12;
    DrawEasedProgressBar(1.0f);
    EXPECT_GT(ProgressBarValue, 0.25f);
}

TEST_F(SmallWidgetsGl, PipsAndCounters)
{
    const std::vector<Quad> pips = CaptureQuads([] { DrawPipRow(3); });
    ASSERT_EQ(pips.size(), 10u);
    EXPECT_FLOAT_EQ(pips[2].Colour[0], 1.0f);
    EXPECT_FLOAT_EQ(pips[3].Colour[0], 0.1f);
    // Only credits: one counter, its sign white and its digits black.
    const std::vector<Quad> counters = CaptureQuads([] { DrawIconNumberRow(1.0f, 0.0f, 1.0f, 0, 0, 0, 0, 40); });
    ASSERT_EQ(counters.size(), 3u);
    EXPECT_FLOAT_EQ(counters[0].Colour[0], 1.0f);
    EXPECT_FLOAT_EQ(counters[1].Colour[0], 0.0f);
    EXPECT_EQ(HighlightGlyphIndex, -1);
    // The 1500 accounts for six quads, the 2 and the 3 for two each; -1 and 0 draw no counter.
    EXPECT_EQ(CaptureQuads([] { DrawIconNumberRow(1.0f, 0.0f, 1.0f, 2, -1, 3, 1500, 0); }).size(), 6u + 2 + 2);
}
