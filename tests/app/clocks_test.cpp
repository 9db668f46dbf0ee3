/*
 * Checks the frame clocks against a fake millisecond timer that moves only when a test moves it.
 * The fixture installs the timer and starts the clock; each Frame call then advances the time and
 * updates the timing globals that the tests read. Those globals outlive a test, so SetUp resets
 * the ones that carry over.
 */
#include <cmath>

#include "app/clocks.h"
#include <gtest/gtest.h>

namespace {

uint32_t FakeNow = 0;
uint32_t FakeTimer() { return FakeNow; }

class ClocksTest : public ::testing::Test {
protected:
    // The timer goes in before the first update, so 1000 is the reading later frames are measured
    // from. The globals are set last, so that update cannot alter them.
    void SetUp() override
    {
        FakeNow = 1000;
        SetClockTimer(FakeTimer);
        UpdateFrameTiming(true);   // the first call only starts the clock
        RenderFrameTime = 1.0;
        ElapsedSeconds = 0.0;
    }
    void TearDown() override { SetClockTimer(nullptr); }

    static void Frame(uint32_t ms, bool menu = true)
    {
        FakeNow += ms;
        UpdateFrameTiming(menu);
    }
};

} // namespace

TEST_F(ClocksTest, FrameLengthsAndTheTooLongRule)
{
    // FrameTime counts in units of 10 ms, so 16 ms is 1.6. A frame of 200 ms still counts; 201 ms
    // gives zero for both values.
    const struct { uint32_t ms; double frameTime; double clamped; } cases[] = {
        {200, 20.0, 0.2}, {201, 0.0, 0.0}, {16, 1.6, 0.016}, {0, 0.0, 0.0}, {1000, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        Frame(c.ms);
        EXPECT_NEAR(FrameTime, c.frameTime, 1e-5) << c.ms;
        EXPECT_NEAR(FrameSecondsClamped, c.clamped, 1e-7) << c.ms;
        // The raw length survives even for a too long frame. The expected value divides in float
        // first, because an exact comparison needs the same rounding.
        EXPECT_EQ(FrameSeconds, static_cast<double>(static_cast<float>(c.ms) / 1000.0f)) << c.ms;
    }
}

TEST_F(ClocksTest, RatesAndElapsedTime)
{
    Frame(16);
    EXPECT_NEAR(FramesPerSecond, 62.5f, 0.01f);
    const double afterOne = ElapsedSeconds;
    EXPECT_NEAR(afterOne, 0.016, 1e-6);
    Frame(201);
    EXPECT_EQ(ElapsedSeconds, afterOne);
    Frame(0);
    // A frame of 0 ms divides by zero, and the rate is left infinite.
    EXPECT_TRUE(std::isinf(FramesPerSecond));
}

TEST_F(ClocksTest, LongFrameKeepsTheLastRenderFrameTime)
{
    Frame(10);
    EXPECT_NEAR(RenderFrameTime, 1.0, 1e-6);
    Frame(300);
    EXPECT_EQ(FrameTime, 0.0);
    EXPECT_NEAR(RenderFrameTime, 1.0, 1e-6);
    Frame(20, false);   // a world step leaves the drawing's frame time alone
    EXPECT_NEAR(RenderFrameTime, 1.0, 1e-6);
}

TEST_F(ClocksTest, TimerWrapGivesOneMillisecond)
{
    // Unsigned subtraction across the wrap gives 0 − 0xFFFFFFFF = 1 ms.
    FakeNow = 0xFFFFFFFFu;
    UpdateFrameTiming(true);
    FakeNow = 0;
    UpdateFrameTiming(true);
    EXPECT_EQ(FrameSeconds, static_cast<double>(0.001f));
}

TEST_F(ClocksTest, NetClockRunsApart)
{
    // The first call sets the net clock's own starting point; the frame update in between takes
    // nothing from it, so 500 + 50 ms come back.
    GetNetClockSeconds();
    FakeNow += 500;
    Frame(50);
    EXPECT_EQ(GetNetClockSeconds(), static_cast<double>(0.55f));
}

// On the test clock every call counts its step, however much or little time the timer says
// passed: a stalled frame still moves the game, a quick one no faster.
TEST_F(ClocksTest, TheTestClockCountsItsStepPerCallWhateverTheTimerSays)
{
    SetTestClockStep(40);
    ElapsedSeconds = 0.0;
    for (uint32_t ms : {0u, 16u, 1000u, 5000u}) {
        Frame(ms);
        EXPECT_EQ(FrameSeconds, static_cast<double>(0.04f)) << ms;
        EXPECT_NEAR(FrameTime, 4.0, 1e-5) << ms;
        EXPECT_NEAR(RenderFrameTime, 4.0, 1e-5) << ms;
        FakeNow += ms;
        EXPECT_EQ(GetNetClockSeconds(), static_cast<double>(0.04f)) << ms;
    }
    EXPECT_NEAR(ElapsedSeconds, 0.16, 1e-6);
    SetTestClockStep(0);
    Frame(10);   // the timer again, from its last reading before the test clock
    // The first frame after the switch spans 2 × 6016 + 10 ms, so only the second can show 1.0.
    Frame(10);
    EXPECT_NEAR(FrameTime, 1.0, 1e-5);
}

TEST(TestClockSetting, OnlyAWholeNumberOfMillisecondsFromOneTo200TurnsItOn)
{
    // A step of 0 means off. The whole text must be a number, so "40ms" is refused rather than
    // read as 40.
    const struct { const char* text; uint32_t step; } cases[] = {
        {"40", 40}, {"1", 1}, {"200", 200}, {nullptr, 0}, {"", 0}, {"0", 0}, {"201", 0}, {"-5", 0},
        {"16.7", 0}, {"40ms", 0}, {"fast", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestClockStepOf(c.text), c.step) << (c.text ? c.text : "(unset)");
}
