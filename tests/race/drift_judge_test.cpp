// The drift judge's scoring, banking and voiding, frame by frame at 100 frames per second.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "career/settings_file.h"
#include "race/clipping_points.h"
#include "race/drift_judge.h"
#include "race/physics_world.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "input/driving_controls.h"

namespace {

// The running score is kept in hundredths of a point: 5000 here means 50 points. The total below
// is in whole points.
uint32_t Hundredths() { return GetMaskedInt2(&DriftPoints); }
int32_t Total() { return GetMaskedInt(&CurrentSession.Racers[0].TotalPoints); }
uint32_t Money() { return GetMaskedInt2(&CurrentSession.SessionMoney); }

// Drives the judge by calling JudgeDriftFrame directly on the global session, car and drift state.
// Since those globals outlive a test, SetUp puts back the ones the tests depend on, then leaves
// the judge in a started race and ready to score.
class DriftJudge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRaceSession(CurrentSession);
        CurrentSession.RacerCount = 1;
        CurrentSession.Racers[0].CarIndex = 0;
        CurrentSession.GameMode = GameModeOnlineCompetition;
        // The multiplier is in thousandths, so 2500 pays 2.5 for each point.
        SetMaskedInt(&MoneyMultiplier, 2500);
        SoundVolume = 0.0f;
        FrameTime = 0.0;   // the worker's value for the step it runs meanwhile
        // A drawn frame of 1.0 stands for a hundredth of a second, so 100 calls make one second.
        RenderFrameTime = 1.0;
        RenderSessionElapsed = 100.0;
        DriftFailed.store(0);
        DriftBankDelay = 0.0f;
        DriftComboShown = 0;
        for (float& flash : DriftComboFlash) flash = 0.0f;
        for (ClippingPoint& point : ClippingPoints) ResetClippingPoint(point);
        SetCarPoints({0.0f, 0.0f, 0.0f});
        JudgeDriftFrame(0.0, 0.0f);   // before the start: everything reset
        CurrentSession.RaceStarted.store(1);
        // Stops once the judge is ready. The cap of 150 frames makes a judge that never gets ready
        // fail a test instead of hanging it.
        for (int frame = 0; frame < 150 && DriftReadyTimer < 1.0f; ++frame)
            JudgeDriftFrame(0.0, 0.0f);
    }
    void TearDown() override { ResetRaceSession(CurrentSession); }

    // Puts the two points 4.5 units apart along x. Around the origin they are at x = 2.25 and x =
    // -2.25, and the clipping points in the tests are placed relative to these.
    static void SetCarPoints(const PxVec3& centre)
    {
        Cars[0].RenderEmitterPoints[4] = centre + PxVec3(2.25f, 0.0f, 0.0f);
        Cars[0].RenderEmitterPoints[5] = centre - PxVec3(2.25f, 0.0f, 0.0f);
    }
    static void Frames(int count, double e, float speed = 40.0f)
    {
        for (int i = 0; i < count; ++i)
            JudgeDriftFrame(e, speed);
    }
    // Idle frames until the drift is banked; their count.
    static int FramesToBank()
    {
        // The bank is noticed by the total changing, so the pending drift must be worth at least
        // one whole point; otherwise the loop gives up after 1000 frames.
        const int32_t before = Total();
        int frames = 0;
        while (Total() == before && frames < 1000) {
            JudgeDriftFrame(0.0, 0.0f);
            ++frames;
        }
        return frames;
    }
};

TEST(DriftValue, CountsOnlySlipsBetweenTheLimitsAboveTwentyUnitsPerSecond)
{
    // The nonzero results equal |slip| + 0.015 × speed: 0.3 + 0.45 = 0.75, 1.6 + 0.45 = 2.05 and
    // 1.0 + 0.3 = 1.3. Both slip limits and the speed of 20 themselves still count, the sign of
    // the slip does not matter, and a speed that is not a number gives 0.
    struct Case {
        double Slip;
        float Speed;
        double Value;
    } const cases[] = {
        {0.29, 30.0f, 0.0}, {1.61, 30.0f, 0.0}, {0.5, 19.9f, 0.0}, {0.3, 30.0f, 0.75},
        {1.6, 30.0f, 2.05}, {-1.0, 20.0f, 1.3}, {0.5, NAN, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DriftValue(c.Slip, c.Speed), c.Value, 1e-12) << c.Slip << " rad at " << c.Speed;
}

TEST_F(DriftJudge, ReadinessGrowsWithTheDrawnFrameTime)
{
    // FrameTime is 0 here: counting it, the judge would never become ready.
    ASSERT_GE(DriftReadyTimer, 1.0f) << "ready within 1.5 s of drawn frames";
    Frames(1, 1.0);
    EXPECT_GT(Hundredths(), 0u);
}

TEST_F(DriftJudge, OneSecondAtValueOneGrowsFiftyPointsAtComboOne)
{
    // At value 1 and combo 1 each frame adds 50 hundredths, so 100 frames add 5000. The racer's
    // own drift word carries the same score as 50 whole points.
    Frames(100, 1.0);
    EXPECT_EQ(Hundredths(), 5000u);
    EXPECT_EQ(DriftCombo, 1);
    EXPECT_EQ(GetMaskedInt(&CurrentSession.Racers[0].CurrentDriftPoints), 50);
}

TEST_F(DriftJudge, ComboFollowsTheDriftValue)
{
    struct Case {
        double Value;
        int Combo;
    } const cases[] = {{0.6, 0}, {0.832, 0}, {0.833, 1}, {2.0, 4}, {2.2, 5}};
    // 0.832 and 0.833 sit on either side of the first combo step.
    for (const Case& c : cases) {
        Frames(1, c.Value);
        EXPECT_EQ(DriftCombo, c.Combo) << c.Value;
    }
    // The boxes are lit to 1 by the last case and lose one frame's fade of 0.025 in the same call.
    for (float flash : DriftComboFlash)
        EXPECT_FLOAT_EQ(flash, 1.0f - 0.025f);   // a combo above 4 flashes exactly the five boxes
}

TEST_F(DriftJudge, AClippingPointScoresOnceUntilTheDriftIsBanked)
{
    ClippingPoints[7].Index = 0;
    ClippingPoints[7].Position = {-2.25f, 0.0f, 7.9f};   // 7.9 from the rear point
    Frames(1, 1.0);
    // The clipping point brings 20000 hundredths, which is 200 points, on top of the frame's usual
    // 50.
    EXPECT_EQ(Hundredths(), 20000u + 50u);
    EXPECT_EQ(GetMaskedInt(&DriftClipCount), 1);
    EXPECT_FLOAT_EQ(ClipBonus, 20000.0f);

    while (DriftGradeTimer > 0.0f) Frames(1, 1.0);
    // The loop above keeps drifting while the old message fades, so the drift is not banked and
    // the point stays used up.
    RenderSessionElapsed += 6.0;
    Frames(1, 1.0);
    EXPECT_EQ(GetMaskedInt(&DriftClipCount), 1);
    EXPECT_EQ(DriftGradeMessage, DriftMessagePointNotActive);
    EXPECT_EQ(DriftReactivationSeconds(), 25);

    // Banking makes the point available again, so the next drift earns the full bonus from zero.
    FramesToBank();
    Frames(1, 1.0);
    EXPECT_EQ(Hundredths(), 20000u + 50u);
    // The limit itself is out of reach: 7.9 units scored, 8.0 does not. The car's other point is
    // farther still, at about 9.2.
    ClippingPoints[7].Position = {-2.25f, 0.0f, 8.0f};
    FramesToBank();
    Frames(1, 1.0);
    EXPECT_EQ(Hundredths(), 50u) << "8 units away scores nothing";
}

TEST_F(DriftJudge, CrossingTwoGradesInOneFrameShowsTheSecond)
{
    // Starts at 490 points with a clipping point exactly on one of the car's points, so a single
    // frame passes both 500 and 1000.
    SetMaskedInt(&DriftPoints, 49000);
    ClippingPoints[0].Index = 3;
    ClippingPoints[0].Position = {2.25f, 0.0f, 0.0f};
    Frames(1, 2.6);
    EXPECT_EQ(DriftGradeLevel, 1000.0f);
    EXPECT_EQ(DriftGradeMessage, 3);
    EXPECT_STREQ(DriftGrades[DriftGradeMessage - DriftMessageFirstGrade].Text, "IMPRESSIVE DRIFT!");
}

// A grade shows once in a drift, at the frame that crosses it: past 500 points the message then
// fades instead of being shown (and its sound played) again every frame. The next drift starts
// from no grade and announces it anew.
TEST_F(DriftJudge, AGradeIsAnnouncedOnceADriftAndAgainInTheNext)
{
    for (int drift = 0; drift < 2; ++drift) {
        SetMaskedInt(&DriftPoints, 49990);
        Frames(1, 1.0);   // 500.4 points
        ASSERT_EQ(DriftGradeMessage, DriftMessageFirstGrade) << "drift " << drift;
        EXPECT_EQ(DriftGradeLevel, 500.0f);
        const float shown = DriftGradeTimer;
        Frames(100, 1.0);   // 50 points further, short of the next grade
        // Showing the message again would refill the timer. Fading alone takes 0.0075 a frame, or
        // 0.75 over the hundred frames.
        EXPECT_NEAR(DriftGradeTimer, shown - 100 * 0.0075f, 1e-4f) << "drift " << drift;
        EXPECT_EQ(DriftGradeLevel, 500.0f);
        FramesToBank();
        EXPECT_EQ(DriftGradeLevel, 0.0f);
    }
}

TEST_F(DriftJudge, ABankedDriftPaysPointsAndMoneyExceptInPractice)
{
    for (int mode : {GameModeOnlineCompetition, GameModeOfflinePractice}) {
        CurrentSession.GameMode = mode;
        SetMaskedInt(&CurrentSession.Racers[0].TotalPoints, 0);
        SetMaskedInt(&CurrentSession.SessionMoney, 0);
        std::strcpy(DriftMoneyText, "");
        // Plants 1234.56 points. The bank delay is still 0 from SetUp, so one idle frame banks
        // them.
        SetMaskedInt(&DriftPoints, 123456);
        Frames(1, 0.0);
        EXPECT_EQ(Total(), 1234) << mode;
        EXPECT_EQ(GetMaskedInt(&CurrentSession.BestDriftPoints), 1234);
        EXPECT_EQ(Hundredths(), 0u);
        EXPECT_EQ(GetMaskedInt(&CurrentSession.Racers[0].CurrentDriftPoints), 0);
        // The money is worked out from the hundredths: 1234.56 × 2.5 = 3086.4, cut to 3086.
        // Starting from the whole 1234 points would give 3085.
        EXPECT_EQ(Money(), mode == GameModeOfflinePractice ? 0u : 3086u);
        EXPECT_STREQ(DriftMoneyText, mode == GameModeOfflinePractice ? "" : "+$3,086");
    }
}

TEST_F(DriftJudge, TheDriftIsBankedAfterTwoSecondsWithoutDrifting)
{
    Frames(10, 1.0);
    // Two seconds are 200 frames; the tolerance of one allows for rounding in the summed timer.
    // The ten drifting frames were worth 500 hundredths, hence the 5 points below.
    EXPECT_NEAR(FramesToBank(), 200, 1);
    EXPECT_EQ(Total(), 5);
    EXPECT_EQ(DriftPanelShown, 0);
}

TEST_F(DriftJudge, ACrashBeforeTheBankVoidsTheDriftAndPausesScoring)
{
    Frames(100, 1.0);
    // 150 idle frames are 50 short of the bank, so the drift is still pending when the crash
    // arrives.
    Frames(150, 0.0);
    DriftFailed.store(1);
    Frames(1, 0.0);
    EXPECT_EQ(DriftFailed.load(), 0);
    EXPECT_EQ(Hundredths(), 0u);
    EXPECT_EQ(Total(), 0);
    EXPECT_EQ(DriftGradeMessage, DriftMessageFailed);
    // 295 frames stay just inside the 300-frame pause and the next 10 carry past it, so the test
    // does not hang on the exact frame.
    Frames(295, 1.0);
    EXPECT_EQ(Hundredths(), 0u) << "no drift scores for 3 s";
    Frames(10, 1.0);
    EXPECT_GT(Hundredths(), 0u);

    // More than the 200 idle frames a bank needs, so the drift just scored is gone before the flag
    // is raised again.
    Frames(300, 0.0);
    DriftFailed.store(1);   // nothing pending: dropped, and cleared
    Frames(1, 0.0);
    EXPECT_EQ(DriftFailed.load(), 0);
    EXPECT_EQ(DriftGradeTimer, 0.0f) << "no message for a dropped failure";
}

TEST_F(DriftJudge, HugeValuesKeepTheLowWordWithoutOverflow)
{
    // The score starts 256 below the 32-bit wrap, and each frame's value is about 150 million.
    SetMaskedInt2(&DriftPoints, static_cast<int32_t>(0xFFFFFF00u));
    ClippingPoints[0].Index = 0;
    ClippingPoints[0].Position = {2.25f, 0.0f, 0.0f};
    const float speed = 1e10f;
    Frames(3, DriftValue(0.5, speed), speed);
    // The converted speed is about 14.7 billion, too large for 32 bits. It goes through a 64-bit
    // integer because converting an out-of-range floating value straight to a narrower integer is
    // undefined.
    EXPECT_EQ(GetMaskedInt2(&DriftMaxSpeed), static_cast<uint32_t>(static_cast<int64_t>(speed / 2.448718 * 3.6)));
    EXPECT_EQ(TruncateToLowWord(NAN), 0u);
    EXPECT_EQ(TruncateToLowWord(1e30), 0u);
    // The first number is 2 to the power 32, so the low word keeps just the 7, with the fraction
    // cut off.
    EXPECT_EQ(TruncateToLowWord(4294967296.0 + 7.9), 7u);
}

// A stand-in for the race update's finish: it takes each racer's drift word by exchange.
void FinishStep()
{
    for (int r = 0; r < CurrentSession.RacerCount; ++r) {
        RacerRecord& racer = CurrentSession.Racers[r];
        // A stored zero looks like the mask itself, so exchanging in the mask reads the points and
        // clears them in one atomic step. Whoever comes second finds 0 and adds nothing.
        const uint32_t d = SharedWord(racer.CurrentDriftPoints).exchange(kIntegerMask) ^ kIntegerMask;
        if (d > 0)
            AddSharedMaskedInt(racer.TotalPoints, static_cast<int32_t>(d));
    }
}

void StartRace()
{
    CurrentSession.RaceFinished.store(0);
    CurrentSession.RaceStarted.store(0);
    SetMaskedInt(&CurrentSession.Racers[0].TotalPoints, 0);
    // This frame runs before the start and resets the judge, so the score and the delay must be
    // planted after it.
    JudgeDriftFrame(0.0, 0.0f);
    CurrentSession.RaceStarted.store(1);
    SetMaskedInt(&DriftPoints, 12399);
    DriftBankDelay = 0.01f;
    JudgeDriftFrame(0.0, 0.0f);   // hands the 123 points over; the next frame banks them
}

TEST_F(DriftJudge, TheFinishAndTheJudgeBankADriftOnceInEitherOrder)
{
    for (bool judgeFirst : {true, false}) {
        StartRace();
        if (judgeFirst)
            Frames(1, 0.0);
        CurrentSession.RaceFinished.store(1);
        // Takes whatever the judge has handed over but not yet banked. The second call further
        // down must then find nothing left to add.
        FinishStep();
        Frames(2, 0.0);   // a frame drawn meanwhile
        FinishStep();
        EXPECT_EQ(Total(), 123) << (judgeFirst ? "judge first" : "finish first");
    }
}

TEST_F(DriftJudge, TheFinishAndTheJudgeOnTwoThreadsBankADriftOnce)
{
    // The fixed seed repeats the same series of delays on each run.
    std::mt19937 random(15);
    int wrong = 0;
    for (int race = 0; race < 10000; ++race) {
        StartRace();
        // 0 to 399 empty spins shift the finish against the judge's frames, so the two meet at
        // different points from race to race. The fence keeps the compiler from dropping the loop.
        const int delay = static_cast<int>(random() % 400);
        std::atomic<bool> go{false};
        std::thread worker([&] {
            while (!go.load(std::memory_order_acquire)) {}
            for (int spin = 0; spin < delay; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
            CurrentSession.RaceFinished.store(1, std::memory_order_release);
            FinishStep();
        });
        go.store(true, std::memory_order_release);
        for (int frame = 0; frame < 2 && !CurrentSession.RaceFinished.load(std::memory_order_acquire); ++frame)
            JudgeDriftFrame(0.0, 0.0f);
        // The total is read after the join, when nothing else is writing. The extra finish step
        // picks up points the judge handed over after the worker had passed.
        worker.join();
        FinishStep();
        // Counts each wrong race but prints just the first five.
        if (Total() != 123 && wrong++ < 5) ADD_FAILURE() << "race " << race << " total " << Total() << " delay " << delay;
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
