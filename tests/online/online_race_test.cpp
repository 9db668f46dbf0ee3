// The session logic of every race: the wait for every racer with its fly-by presets, the
// countdown, the session clock, the finish, the last drifts banked, and the finishing screen.
#include <gtest/gtest.h>

#include "app/music.h"
#include "career/settings_file.h"
#include "input/driving_controls.h"
#include "online/online_race.h"
#include "race/drift_judge.h"
#include "race/intro_camera.h"
#include "race/race_records.h"
#include "screens/screen_driver.h"

namespace {

// The session, the screens and the drift counters are globals shared by all these tests, so SetUp
// puts them in a known state before each one. Two tests also call SetUp themselves, to start each
// of their own cases afresh.
class OnlineRace : public ::testing::Test {
protected:
    void SetUp() override
    {
        SoundVolume = MusicVolume = 0.0f;
        // Has to come before the racers are filled in, because the reset sets the racer count to 0
        // and empties the slots.
        ResetOnlineRace();
        CurrentSession.GameMode = GameModeOfflinePractice;
        CurrentSession.RacerCount = 2;
        for (int k = 0; k < 2; ++k) {
            CurrentSession.Racers[k].SteamId = 100 + k;
            CurrentSession.Racers[k].CarIndex = k;
            // State 3 on both racers lets the countdown begin at once; a test that wants the
            // waiting phase sets one racer back to 1.
            CurrentSession.Racers[k].MemberState = 3;
        }
        // The multiplier counts in thousandths: 1000 banked points at 2500 give 2500 money, 2.5
        // for each point.
        SetMaskedInt(&MoneyMultiplier, 2500);
        SetMaskedInt(&DriftPoints, 0);
        SetMaskedInt(&DriftClipCount, 0);
        SetMaskedInt(&DriftMaxSpeed, 0);
        TargetScreen = CurrentScreen = ScreenRace;
        ScreenFade = 0.0f;
        MusicState = 0;
    }

    // Steps of dt hundredths for the given seconds.
    void Run(double seconds, double dt = 1.0)
    {
        // The added half makes the truncating cast round to the nearest step, so a product such as
        // 2.99 * 100 that lands a hair below 299 still gives 299 steps.
        for (int k = 0; k < static_cast<int>(seconds * 100.0 / dt + 0.5); ++k)
            UpdateOnlineRace(dt);
    }

    // Skips the wait and the countdown. The race clock rests just above 10 once a race is running,
    // so 10.5 together with RaceStarted is a race already under way.
    void StartSession()
    {
        CurrentSession.RaceClock = 10.5;
        CurrentSession.RaceStarted = 1;
    }

    RaceSession& session = CurrentSession;
};

TEST_F(OnlineRace, CountdownFromAllReadyToTheStart)
{
    session.RaceClock = 3.2;
    // A step of no length separates the raise from the passing of time, so the 5.0 can be compared
    // exactly.
    UpdateOnlineRace(0.0);
    EXPECT_DOUBLE_EQ(session.RaceClock, 5.0) << "all ready raises the clock to the countdown";
    // 5.0 + 2.99 is 7.99, one step short of the start; the two steps that follow pass 8.0 even
    // with the rounding of 299 additions.
    Run(2.99);
    EXPECT_FALSE(session.RaceStarted);
    Run(0.02);
    EXPECT_TRUE(session.RaceStarted) << "at 8.0";
    Run(5.0);
    EXPECT_GT(session.RaceClock, 10.0);
    EXPECT_LT(session.RaceClock, 10.02) << "it stops just above 10";
    // The session clock counts from the start at 8.0, not from the moment the race clock stops at
    // 10, so five seconds of steps give about 5.0.
    EXPECT_NEAR(session.SessionElapsed, 5.0 - 0.01 * 0, 0.03);
}

TEST_F(OnlineRace, WaitingCyclesTheFlyByPresets)
{
    // One racer who is not ready is enough to hold the start for all 20 s of this test.
    session.Racers[1].MemberState = 1;
    IntroCameraPreset = 2;
    int previous = IntroCameraPreset, changes = 0;
    for (int k = 1; k <= 40; ++k) {
        UpdateOnlineRace(50.0);   // half a second
        if (IntroCameraPreset != previous) {
            ++changes;
            EXPECT_TRUE(k == 10 || k == 20 || k == 30 || k == 40) << "changed at step " << k;
        }
        previous = IntroCameraPreset;
    }
    // A preset picked twice running would not show as a change, so four changes prove both the 5 s
    // rhythm and that each pick differs from the one before.
    EXPECT_EQ(changes, 4) << "every 5 s, never to the same";
    EXPECT_FALSE(session.RaceStarted);
}

TEST_F(OnlineRace, TheFinishClampsTheClockAndHandsOverTwoSecondsLater)
{
    StartSession();
    session.SessionTime = 300;
    // One step of 0.01 would bring this to 300.005, past the session time, so the clamp to 300 can
    // be seen.
    session.SessionElapsed = 299.995;
    MusicVolume = 0.5f;
    UpdateOnlineRace(1.0);
    EXPECT_DOUBLE_EQ(session.SessionElapsed, 300.0);
    EXPECT_TRUE(session.RaceFinished);
    EXPECT_EQ(MusicState.load(), MusicRaceBStart);
    // 1.95 s stays inside the two seconds after the finish, and the next 0.1 s goes past them.
    Run(1.95);
    EXPECT_EQ(TargetScreen.load(), ScreenRace);
    Run(0.1);
    EXPECT_EQ(TargetScreen.load(), ScreenRaceFinishing);
    EXPECT_EQ(CurrentScreen.load(), ScreenRaceFinishing);
    EXPECT_EQ(ScreenFade.load(), 1.0f);
}

TEST_F(OnlineRace, LastDriftsAreBankedAtTheFinish)
{
    const struct { int32_t Mode; uint32_t Money; } cases[] = {
        {GameModeOfflinePractice, 0}, {300, 0}, {GameModeGhostMatch, 2500}, {GameModeOnlineCompetition, 2500}};
    for (const auto& c : cases) {
        // Banking empties the drift points and adds to the totals, so each mode needs a fresh
        // session.
        SetUp();
        session.GameMode = c.Mode;
        StartSession();
        // Setting the flag directly lets the next step bank without first running out the session
        // time.
        session.RaceFinished = 1;
        SetMaskedInt(&session.Racers[0].CurrentDriftPoints, 1000);
        SetMaskedInt(&session.Racers[1].CurrentDriftPoints, 500);
        SetMaskedInt(&session.Racers[1].TotalPoints, 7);
        SetMaskedInt(&DriftPoints, 123456);
        SetMaskedInt(&DriftClipCount, 3);
        SetMaskedInt(&DriftMaxSpeed, 150);
        UpdateOnlineRace(1.0);
        UpdateOnlineRace(1.0);   // banked once
        // Only the first racer's points pay: 1000 x 2.5 is 2500, without the 1250 that the other
        // racer's 500 would add. The totals below grow in all four modes, paid or not.
        EXPECT_EQ(GetMaskedInt2(&session.SessionMoney), c.Money) << c.Mode;
        EXPECT_EQ(GetMaskedInt(&session.Racers[0].TotalPoints), 1000) << c.Mode;
        EXPECT_EQ(GetMaskedInt(&session.Racers[1].TotalPoints), 507) << c.Mode;
        EXPECT_EQ(GetMaskedInt(&session.Racers[0].CurrentDriftPoints), 0);
        EXPECT_EQ(GetMaskedInt(&session.Racers[1].CurrentDriftPoints), 0);
        const bool earns = c.Money != 0;
        // The running drift counter is in hundredths, so 123456 is recorded as 1234 with the rest
        // dropped. The bests are kept in just those modes that pay money.
        EXPECT_EQ(GetMaskedInt(&session.BestDriftPoints), earns ? 1234 : 0) << c.Mode;
        EXPECT_EQ(GetMaskedInt(&session.BestClipCount), earns ? 3 : 0) << c.Mode;
        EXPECT_EQ(GetMaskedInt(&session.BestDriftSpeed), earns ? 150 : 0) << c.Mode;
    }
}

TEST_F(OnlineRace, HugeDriftMoneyKeepsTheLowWordOfItsWholeValue)
{
    session.GameMode = GameModeGhostMatch;
    StartSession();
    session.RaceFinished = 1;
    // Writes the masked form directly, so the points read back as the unsigned value 0xF0000000.
    // Times 2.5 that is 0x258000000, whose low 32 bits are 0x58000000; a product cut to 32 bits
    // before the division would give something else.
    session.Racers[0].CurrentDriftPoints.Stored = 0xF0000000u ^ kIntegerMask;
    UpdateOnlineRace(1.0);
    EXPECT_EQ(GetMaskedInt2(&session.SessionMoney), 0x58000000u) << "2.5 x 0xF0000000 through 64 bits";
}

TEST_F(OnlineRace, AStepTimeOfZeroMovesNoClock)
{
    // One pass for each phase of the step: waiting, counting down and racing. Adding zero is
    // exact, so the clocks are compared without a tolerance.
    for (int phase = 0; phase < 3; ++phase) {
        SetUp();
        if (phase == 0)
            session.Racers[1].MemberState = 1;   // waiting
        if (phase == 1)
            session.RaceClock = 6.0;             // counting down
        if (phase == 2)
            StartSession();                      // racing
        const double clock = session.RaceClock, elapsed = session.SessionElapsed;
        for (int k = 0; k < 10; ++k)
            UpdateOnlineRace(0.0);
        EXPECT_EQ(session.RaceClock, clock) << phase;
        EXPECT_EQ(session.SessionElapsed, elapsed) << phase;
    }
}

TEST_F(OnlineRace, OnlyTheRacersInUseDecideReadinessAndLeaving)
{
    // Slots 2..4 are empty (id all ones, status 0): they neither hold the start nor end it.
    Run(3.1);
    EXPECT_TRUE(session.RaceStarted);
    Run(2.0);
    EXPECT_FALSE(session.RaceFinished);
    EXPECT_GT(session.SessionElapsed, 1.0);
    // A racer in use who leaves ends the race; one cleared to id 0 does not.
    session.Racers[1].SteamId = 0;
    // The state stays at 1 from here on while the id goes from 0 back to 101, so it is the id
    // alone that decides whether the slot counts as a leaver.
    session.Racers[1].MemberState = 1;
    Run(0.5);
    EXPECT_FALSE(session.RaceFinished);
    session.Racers[1].SteamId = 101;
    Run(0.02);
    EXPECT_TRUE(session.RaceFinished);
}

TEST_F(OnlineRace, ResetClearsTheSessionAndTheRaceInputs)
{
    SetMaskedInt(&session.BestDriftPoints, 5);
    CameraCar = 3;
    ChatInputActive = 1;
    HornPressed = RecoverRequest = 1;
    ResetOnlineRace();
    EXPECT_EQ(GetMaskedInt(&session.BestDriftPoints), 0);
    EXPECT_EQ(GetMaskedInt(&session.BestClipCount), 0);
    EXPECT_EQ(GetMaskedInt(&session.BestDriftSpeed), 0);
    EXPECT_EQ(session.RacerCount, 0);
    // An unused slot holds kNoRacer, which is not the id 0 of a racer who was cleared during a
    // race.
    EXPECT_EQ(session.Racers[4].SteamId, kNoRacer);
    EXPECT_EQ(CameraCar.load(), 0);
    EXPECT_EQ(ChatInputActive.load(), 0);
    EXPECT_EQ(HornPressed, 0);
    EXPECT_EQ(RecoverRequest, 0);
}

}  // namespace
