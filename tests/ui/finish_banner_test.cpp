// The finish banner: where word and points stand over the two seconds after the finish and
// beyond, and which racer's points it prints.
#include <cmath>
#include <gtest/gtest.h>

#include "app/frame_snapshot.h"
#include "race/race_records.h"
#include "tests/support/gl_feedback.h"
#include "tests/ui/widget_gl_fixture.h"
#include "ui/finish_banner.h"

TEST(FinishBanner, OffsetOverTheSecondsAfterTheFinish)
{
    const struct {
        double Seconds;
        float Offset;
    } cases[] = {{0.0, -250.0f}, {1.5, 0.0f}, {2.0, 850.0f}, {2.3, 850.0f}, {10.0, 850.0f}, {-1.0, -250.0f}};
    for (const auto& c : cases) {
        const float b = FinishBannerOffset(c.Seconds);
        EXPECT_FALSE(std::isnan(b)) << c.Seconds;
        EXPECT_NEAR(b, c.Offset, 0.05f) << c.Seconds;
    }
    EXPECT_GT(FinishBannerOffset(0.5), -250.0f);
    EXPECT_LT(FinishBannerOffset(0.5), 0.0f);
}

namespace {

class FinishBannerGl : public WidgetGl {
protected:
    void SetUp() override
    {
        WidgetGl::SetUp();
        for (RacerRecord& racer : CurrentSession.Racers)
            racer.CarIndex = -1;
    }
};

} // namespace

TEST_F(FinishBannerGl, WordFromTheRightPointsFromTheLeft)
{
    CurrentSession.RacerCount = 9;   // more than there are slots: only the five are read
    CurrentSession.Racers[3].CarIndex = 0;
    SetMaskedInt(&CurrentSession.Racers[3].TotalPoints, 12345);
    RenderFinishBannerTimer = 0.0;
    const std::vector<Quad> quads = CaptureQuads(DrawFinishBanner);
    // "FINISH" with its shadow, then "12,345 PTS" on its box.
    ASSERT_EQ(quads.size(), 12u + 12 + 10);
    // Shadow and glyphs of the word are quads 0 to 11.
    const float wordCentre = (quads[6].Left + quads[11].Right) / 2.0f;
    EXPECT_NEAR(wordCentre, (250.0f + 400.0f) * 1.6f, 4.0f);
    EXPECT_NEAR(quads[12].Left, (-250.0f - 10.0f + 400.0f) * 1.6f, 0.01f) << "the box's left cap";
    EXPECT_FLOAT_EQ(quads[12].Colour[0], 1.0f) << "a white box";
    EXPECT_FLOAT_EQ(quads[24].Colour[0], 0.0f) << "black digits";

    CurrentSession.Racers[3].CarIndex = 1;
    RenderFinishBannerTimer = 1.5;
    const std::vector<Quad> held = CaptureQuads(DrawFinishBanner);
    ASSERT_EQ(held.size(), 12u) << "no local racer, no points";
    EXPECT_NEAR((held[6].Left + held[11].Right) / 2.0f, 640.0f, 4.0f);
    CurrentSession.RacerCount = 0;
}
