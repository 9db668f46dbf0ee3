// The HUD's numbers, the standings column, the photo overlay's values and the start
// countdown's steps, without drawing.
#include <gtest/gtest.h>

#include "race/race_records.h"
#include "ui/hud.h"
#include "ui/photo_overlay.h"
#include "ui/race_standings.h"
#include "ui/start_countdown.h"

// Feeds plain numbers to the functions behind the race screen and compares the value, text or
// style each gives back. The countdown's advance and the standings also work on globals,
// CountdownStep and CurrentSession, so those tests fill them before the first call. For the
// standings the order matters: fill the session, rank it into an order array, then look up the
// local car's place in that array.
TEST(HudValues, SpeedInKilometresAndMilesTruncated)
{
    // The fraction is cut off, not rounded. In miles the same speed is 39.99 / 1.609 = 24.85,
    // which shows 24 where rounding would give 25; a negative speed shows its size without a sign.
    EXPECT_EQ(ShownSpeed(27.2f, 0), 39);   // 39.99 km/h shows "039"
    EXPECT_EQ(ShownSpeed(-27.2f, 0), 39);
    EXPECT_EQ(ShownSpeed(27.2f, 1), 24);
    EXPECT_EQ(ShownSpeed(0.0f, 0), 0);
}

// Taken as the program starts, before any test or the game's start-up could set it: code that
// draws a HUD before start-up (a tool, a benchmark) gets the tachometer the game shows.
const int32_t TachometerStyleAtStart = TachometerStyle;

// Tests the copy, so a test that changes TachometerStyle cannot affect the result. The copy is
// sure to hold 1 only while TachometerStyle has a constant initialiser; the order of run-time
// initialisation between source files is not fixed.
TEST(HudValues, TheTachometerStyleStartsAtOne)
{
    EXPECT_EQ(TachometerStyleAtStart, 1);
}

// The texts cover gears -1 to 6; 9 is pulled down to 6 and -5 up to -1 before a text is picked.
TEST(HudValues, GearTextsClampOutOfRangeGears)
{
    EXPECT_STREQ(GearText(-1), "R");
    EXPECT_STREQ(GearText(0), "N");
    EXPECT_STREQ(GearText(6), "6");
    EXPECT_STREQ(GearText(9), "6");
    EXPECT_STREQ(GearText(-5), "R");
}

// A step number is held between the seconds, and -1 stands for the dark moment at 6.0, 7.0 and
// 8.0. The ends differ: 5.0 still gives 0 and 10.0 already gives 5.
TEST(StartCountdown, StepsOfTheClockWithNoLightOnTheWholeSeconds)
{
    const struct {
        double Clock;
        int Step;
    } cases[] = {{0.0, 0}, {5.0, 0}, {5.5, 1}, {6.0, -1}, {6.5, 2}, {7.0, -1}, {7.9, 3}, {8.0, -1}, {9.9, 4}, {10.0, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(CountdownStepAt(c.Clock), c.Step) << c.Clock;
}

// AdvanceCountdown returns a step only when it directly follows the one kept in CountdownStep;
// otherwise it returns 0.
TEST(StartCountdown, EachStepSoundsOnceAndASkippedStepStaysSilent)
{
    CountdownStep = 0;
    EXPECT_EQ(AdvanceCountdown(4.0), 0);
    EXPECT_EQ(AdvanceCountdown(5.5), 1);
    EXPECT_EQ(AdvanceCountdown(5.7), 0);   // the same step again
    // The clock is already in step 3 while CountdownStep is 1, so nothing sounds and the kept step
    // stays 1. Once it is set to 2 below, the same clock value gives 3.
    EXPECT_EQ(AdvanceCountdown(7.5), 0);   // step 2 was skipped between two frames
    EXPECT_EQ(CountdownStep, 1);
    CountdownStep = 2;
    EXPECT_EQ(AdvanceCountdown(7.5), 3);
    EXPECT_EQ(AdvanceCountdown(8.5), 4);
    EXPECT_EQ(AdvanceCountdown(12.0), 0);
    CountdownStep = 0;
}

// The lit arc is 1.05 × N / R × 270 degrees, held between 0 and 270: 1.05 × 500 / 1050 × 270 =
// 135. R = 0 must give 0 and not a division by zero.
TEST(HudValues, TachometerArcIsClampedAtTheTopAndLitEveryTenDegrees)
{
    EXPECT_FLOAT_EQ(TachometerLitDegrees(1000.0f, 1050.0f), 270.0f);   // 1.05 N = R: the full arc
    EXPECT_FLOAT_EQ(TachometerLitDegrees(5000.0f, 1050.0f), 270.0f);
    EXPECT_FLOAT_EQ(TachometerLitDegrees(-5.0f, 1050.0f), 0.0f);
    EXPECT_FLOAT_EQ(TachometerLitDegrees(500.0f, 1050.0f), 135.0f);
    EXPECT_FLOAT_EQ(TachometerLitDegrees(500.0f, 0.0f), 0.0f);        // a car without an engine yet
    float angles[27];
    const int full = TachometerSegments(270.0f, angles);
    // Segments run down from the lit angle in tens and stop before 30: (270 − 40) / 10 + 1 = 24.
    // So 30 gives none and 35 gives one. The count must be asserted first, because it indexes the
    // array below.
    ASSERT_EQ(full, 24);                                               // 270, 260, … 40
    EXPECT_FLOAT_EQ(angles[0], 270.0f);
    EXPECT_FLOAT_EQ(angles[full - 1], 40.0f);
    int red = 0;
    for (int i = 0; i < full; ++i)
        red += angles[i] > 240.0f;
    EXPECT_EQ(red, 3);                                                 // 270, 260, 250 in the accent colour
    EXPECT_EQ(TachometerSegments(30.0f, angles), 0);
    EXPECT_EQ(TachometerSegments(35.0f, angles), 1);
}

// The divisor grows from 0.816 to 1.02 with the second argument, so full steering turns the wheel
// 36.2 degrees at 0 and 28.9 at 1. The angle is proportional to the steering and keeps its sign.
TEST(HudValues, SteeringWheelTurnsLessWithAQuickerRack)
{
    EXPECT_FLOAT_EQ(SteeringWheelDegrees(1.0f, 0.0f), 29.5f / 0.816f);
    EXPECT_FLOAT_EQ(SteeringWheelDegrees(1.0f, 1.0f), 29.5f / 1.02f);
    EXPECT_FLOAT_EQ(SteeringWheelDegrees(-0.5f, 1.0f), -0.5f * 29.5f / 1.02f);
}

// An open line gains 0.02 per unit of frame time: 0.75 + 5 × 0.02 = 0.85. From 0.99 the sum would
// be 1.09, so it is held at 1.
TEST(HudValues, ChatAlphaRisesWhileTheLineIsOpenWithinItsRange)
{
    EXPECT_FLOAT_EQ(NextChatAlpha(0.75f, true, 5.0), 0.85f);
    EXPECT_FLOAT_EQ(NextChatAlpha(0.99f, true, 5.0), 1.0f);
    EXPECT_FLOAT_EQ(NextChatAlpha(0.8f, false, 5.0), 0.75f);
    EXPECT_FLOAT_EQ(NextChatAlpha(0.9f, false, 0.0), 0.9f);   // a stalled frame moves nothing
}

// The three zoom values lie on 2.5 − z / 10, so a higher setting gives a smaller factor.
TEST(PhotoOverlay, ZoomFactorAndVignetteAtTheirEnds)
{
    EXPECT_FLOAT_EQ(PhotoZoomFactor(-10.0f), 3.5f);
    EXPECT_FLOAT_EQ(PhotoZoomFactor(10.0f), 1.5f);
    EXPECT_FLOAT_EQ(PhotoZoomFactor(0.0f), 2.5f);
    EXPECT_FLOAT_EQ(PhotoVignetteWidth(100.0f), 350.0f);
    EXPECT_FLOAT_EQ(PhotoVignetteAlpha(100.0f), 1.0f);
    EXPECT_FLOAT_EQ(PhotoVignetteAlpha(0.0f), 0.5f);
}

namespace {

// Gives racer k the car index k, which makes racer 0 the local car in the standings tests. Running
// drifts are cleared because CurrentSession outlives a test; the member states are left as they
// were.
void SetRacers(RaceSession& session, std::initializer_list<int32_t> points)
{
    session.RacerCount = static_cast<int32_t>(points.size());
    int k = 0;
    for (int32_t p : points) {
        SetMaskedInt(&session.Racers[k].TotalPoints, p);
        SetMaskedInt(&session.Racers[k].CurrentDriftPoints, 0);
        session.Racers[k].CarIndex = k;
        ++k;
    }
}

} // namespace

// Equal totals may change places. For 5, 5, 7 the exchange of first and last puts racer 2 in front
// and racer 0 behind racer 1, although those two are level; for 5, 5 nothing moves.
TEST(RaceStandings, PlacesAsTheExchangesLeaveThemAndNoPlaceWithoutTheLocalCar)
{
    RaceSession& session = CurrentSession;
    const struct {
        std::initializer_list<int32_t> Points;
        // With two racers the third entry is only filler; the loop compares no more than count
        // entries.
        int Order[3];
        int LocalPlace;
    } cases[] = {
        {{5, 5, 7}, {2, 1, 0}, 3},
        {{5, 5}, {0, 1, 0}, 1},
        {{1, -1}, {1, 0, 0}, 2},   // read unsigned, -1 is the highest total
    };
    for (const auto& c : cases) {
        SetRacers(session, c.Points);
        int order[kMaxRacers];
        const int count = RankRacers(session, order);
        ASSERT_EQ(count, static_cast<int>(c.Points.size()));
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(order[k], c.Order[k]);
        EXPECT_EQ(LocalRacerPlace(session, order, count), c.LocalPlace);
    }
    // The indices now start at 1, so no racer has car index 0 and the place is 0, which no ranked
    // racer can have.
    for (int k = 0; k < session.RacerCount; ++k)
        session.Racers[k].CarIndex = k + 1;
    int order[kMaxRacers];
    EXPECT_EQ(LocalRacerPlace(session, order, RankRacers(session, order)), 0);
}

// At clock 4.9 the column shows the member state, at 6.0 the points. A rival's row then
// alternates: the total at cycle 2.9, the running drift from 3.0.
TEST(RaceStandings, ScoreColumnShowsLoadingStatesThenTotalsAndOthersDrifts)
{
    RaceSession& session = CurrentSession;
    SetRacers(session, {1200, 300, 0});
    session.Racers[0].MemberState = 3;
    session.Racers[1].MemberState = 100;
    session.Racers[2].MemberState = 1;
    // Racer 0 gets a drift of its own so that the "1,200" row proves it is held back, not merely
    // absent.
    SetMaskedInt(&session.Racers[0].CurrentDriftPoints, 50);
    SetMaskedInt(&session.Racers[1].CurrentDriftPoints, 2500);
    const struct {
        int Row, Racer;
        double Clock;
        float Cycle;
        const char* Text;
        int Style;
    } cases[] = {
        {0, 0, 4.9, 0.0f, "READY", 1},
        {1, 1, 4.9, 0.0f, "DISCONNECTED", 3},
        {2, 2, 4.9, 0.0f, "LOADING", 1},
        {0, 0, 6.0, 4.0f, "1,200", 1},   // the player's own row never shows the drift
        {1, 1, 6.0, 2.9f, "300", 1},
        {1, 1, 6.0, 3.0f, "+2,500", 3},
        {2, 2, 6.0, 4.0f, "0", 1},       // no drift under way: the total
    };
    for (const auto& c : cases) {
        const StandingsScore score = StandingsScoreText(session, c.Row, c.Racer, c.Clock, c.Cycle);
        EXPECT_STREQ(score.Text, c.Text) << c.Row << " " << c.Clock << " " << c.Cycle;
        EXPECT_EQ(score.Style, c.Style) << c.Text;
    }
}
