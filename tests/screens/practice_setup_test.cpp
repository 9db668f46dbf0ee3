// The set-ups of the track grid, the session option cycles and the race-flow rules: ranking,
// rating, the payout animation and release, the photo camera start; without drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "career/career_tasks.h"
#include "career/profile_file.h"
#include "input/photo_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "screens/competitions.h"
#include "screens/race_flow.h"
#include "screens/screen_driver.h"
#include "ui/race_standings.h"

// Checks session set-ups, option cycles, ranking, ratings, the results animation and the payout by
// calling the functions and reading the global CurrentSession, PlayerProfile and Cars. No fixture
// resets these, so a test writes the fields it relies on, and those that change the task count or
// a car's pose put it back. A set-up fills racer slots and links them to cars; points give places,
// places give a rating change, and the release step then acknowledges tasks and picks the next
// screen. The local racer is whoever drives car 0, whatever the slot.
TEST(PracticeSetup, OfflinePracticeHasThePlayerAloneInSlotZero)
{
    std::strcpy(PlayerProfile.PlayerNickname, "DRIFTER");
    PlayerProfile.ProfileAvatar = 7;
    SetUpOfflinePractice(4);
    const RaceSession& session = CurrentSession;
    EXPECT_EQ(session.GameMode, GameModeOfflinePractice);
    EXPECT_EQ(session.SessionTime, 300);
    EXPECT_EQ(session.TrackIndex, 4);
    EXPECT_EQ(session.RacerCount, 1);
    EXPECT_EQ(session.OpponentCount, 0);
    const RacerRecord& racer = session.Racers[0];
    EXPECT_STREQ(racer.Nickname, "DRIFTER");
    EXPECT_EQ(racer.AvatarIndex, 7);
    EXPECT_EQ(racer.MemberState, 3);
    EXPECT_EQ(racer.Kind, RacerLocal);
    EXPECT_EQ(racer.CarIndex, 0);
    EXPECT_GE(racer.StartSlot, 0);
    EXPECT_LT(racer.StartSlot, 10);
    EXPECT_EQ(Cars[0].RacerSlot, 0);
    EXPECT_EQ(LocalRacerSlot(session), 0);
}

// The cycle wraps between 1800 and 60. Two steps back from 300 reach 60, so one value lies between
// them. A time outside the cycle, such as 301, comes back unchanged and has no text.
TEST(PracticeSetup, SessionTimeCycleWrapsAndOddValuesStay)
{
    EXPECT_EQ(NextSessionTime(1800), 60);
    EXPECT_EQ(PreviousSessionTime(60), 1800);
    EXPECT_EQ(PreviousSessionTime(PreviousSessionTime(300)), 60);
    EXPECT_EQ(NextSessionTime(301), 301);
    EXPECT_STREQ(SessionTimeText(60), "< > 1 MINUTE");
    EXPECT_EQ(SessionTimeText(301), nullptr);
}

// The last two bytes are written as escapes, so the check does not depend on this source file's
// encoding. Indexes -1 and 5 must give null instead of reading outside the texts.
TEST(PracticeSetup, ConditionTextsCarryTheDegreeBytes)
{
    EXPECT_STREQ(ConditionText(0), "< > 06:00 SUNNY 18\xB0\xD1");
    EXPECT_STREQ(ConditionText(3), "< > 18:30 CLEAR 25\xB0\xD1");
    EXPECT_EQ(ConditionText(-1), nullptr);
    EXPECT_EQ(ConditionText(5), nullptr);
}

// Exchanging places does not keep ties in slot order: with 5, 5, 7 the 7 in slot 2 changes places
// with slot 0, giving 2, 1, 0, while 5, 5 alone stays 0, 1. Points are compared unsigned, so -1
// counts as 4294967295 and beats 5.
TEST(RaceFlow, RankingByUnsignedPointsExchangesPlacesAsTheStandingsDo)
{
    RaceSession& session = CurrentSession;
    const struct {
        int Count;
        int32_t Points[3];
        int Order[3];
    } cases[] = {{3, {5, 5, 7}, {2, 1, 0}}, {2, {5, 5, 0}, {0, 1, 0}}, {2, {-1, 5, 0}, {0, 1, 0}}};
    for (const auto& c : cases) {
        session.RacerCount = c.Count;
        for (int k = 0; k < c.Count; ++k)
            SetMaskedInt(&session.Racers[k].TotalPoints, c.Points[k]);
        int order[kMaxRacers];
        ASSERT_EQ(RankRacers(session, order), c.Count);
        for (int k = 0; k < c.Count; ++k)
            EXPECT_EQ(order[k], c.Order[k]) << c.Points[0] << " " << k;
    }
}

// The loss is the racer count minus one: 10 with four racers gives 7, and 2 with five would give
// -2 and is held at 0. A count of 0 must not turn into a gain.
TEST(RaceFlow, QuittingCostsOneRatingPerOtherRacerNeverBelowZero)
{
    EXPECT_EQ(RatingAfterQuit(10, 1), 10);   // alone: nothing
    EXPECT_EQ(RatingAfterQuit(10, 4), 7);
    EXPECT_EQ(RatingAfterQuit(2, 5), 0);
    EXPECT_EQ(RatingAfterQuit(10, 0), 10);
}

TEST(RaceFlow, TheLocalRacerIsTheOneDrivingCarZero)
{
    RaceSession& session = CurrentSession;
    session.RacerCount = 3;
    session.Racers[0].CarIndex = 2;
    session.Racers[1].CarIndex = 0;
    session.Racers[2].CarIndex = 1;
    EXPECT_EQ(LocalRacerSlot(session), 1);
    // Now the cars are 2, 3 and 1, so nobody drives car 0 and the result is -1.
    session.Racers[1].CarIndex = 3;
    EXPECT_EQ(LocalRacerSlot(session), -1);
}

// The set-up runs 20 times, as distinct start slots in a single run could be luck. Comparing racer
// k with each earlier j covers all six pairs.
TEST(PracticeSetup, AGhostMatchGivesFourRacersDistinctStartSlots)
{
    for (int round = 0; round < 20; ++round) {
        SetUpGhostMatch(2);
        const RaceSession& session = CurrentSession;
        ASSERT_EQ(session.GameMode, GameModeGhostMatch);
        ASSERT_EQ(session.RacerCount, 4);
        EXPECT_EQ(session.OpponentCount, 3);
        EXPECT_EQ(session.Racers[0].CarIndex, 0);
        for (int k = 1; k < 4; ++k) {
            EXPECT_EQ(session.Racers[k].MemberState, 3);
            EXPECT_EQ(session.Racers[k].Downloaded, 0);
            for (int j = 0; j < k; ++j)
                EXPECT_NE(session.Racers[k].StartSlot, session.Racers[j].StartSlot);
        }
    }
}

// In these cases the winner gains two points per other racer and the last one loses one per other
// racer: with five racers that is 8 and -4. Place 0 means no place, and a lone racer has no rival,
// so both give 0.
TEST(RaceResults, RatingChangeByPlaceAndNoneWithoutAPlace)
{
    const struct {
        int Racers, Place, Change;
    } cases[] = {{2, 1, 2}, {2, 2, -1}, {3, 1, 4}, {3, 3, -2}, {4, 3, 0}, {5, 1, 8}, {5, 5, -4}, {5, 0, 0}, {1, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RatingChange(c.Racers, c.Place), c.Change) << c.Racers << " " << c.Place;
}

TEST(RaceResults, FirstFrameRanksAndRatesGhostAndOnlineRacesOnly)
{
    RaceSession& session = CurrentSession;
    const struct {
        int32_t Mode;
        int LocalSlot;
        int Place, Change;
    } cases[] = {
        {GameModeGhostMatch, 0, 3, -2},          // 5, 5, 7 end in the order 2, 1, 0: slot 0 is last
        {GameModeOnlineCompetition, 2, 1, 4},
        {GameModeOnlineCompetition, -1, 0, 0},   // nobody drives car 0
        {GameModeOfflinePractice, 2, 1, 0},      // practice keeps the rating
    };
    for (const auto& c : cases) {
        session.GameMode = c.Mode;
        session.RacerCount = 3;
        const int32_t points[3] = {5, 5, 7};
        for (int k = 0; k < 3; ++k) {
            SetMaskedInt(&session.Racers[k].TotalPoints, points[k]);
            // The other racers get cars 1 to 3, so car 0 belongs to the chosen slot alone, or to
            // nobody when that slot is -1.
            session.Racers[k].CarIndex = k == c.LocalSlot ? 0 : k + 1;
        }
        SetMaskedInt(&session.ScoreChange, 0);
        // Cleared so that the call counts as the first results frame; it has to set the flag to 1
        // itself.
        session.StandingsSorted = 0;
        ComputeRaceResults(session);
        EXPECT_EQ(GetMaskedInt(&session.FinishPlace), c.Place) << c.Mode << " " << c.LocalSlot;
        EXPECT_EQ(GetMaskedInt(&session.ScoreChange), c.Change) << c.Mode << " " << c.LocalSlot;
        EXPECT_EQ(session.StandingsSorted, 1);
    }
}

// The first three steps last two seconds each and the next five one second each, 11 seconds in
// all. The phase is the part of the step that has passed: 2.5 s is half a second into step 2, or
// 0.25. Before 0 and from 11 on the step is 0.
TEST(RaceResults, AnimationStepsOverTenSeconds)
{
    const struct {
        double T;
        int Step;
        float Phase;
    } cases[] = {{0.0, 1, 0.0f}, {1.0, 1, 0.5f}, {2.5, 2, 0.25f}, {5.0, 3, 0.5f}, {6.5, 4, 0.5f},
                 {7.25, 5, 0.25f}, {8.0, 6, 0.0f}, {9.5, 7, 0.5f}, {10.5, 8, 0.5f}, {11.0, 0, 0.0f}, {-1.0, 0, 0.0f}};
    for (const auto& c : cases) {
        float phase = 0.0f;
        EXPECT_EQ(ResultsStepAt(c.T, &phase), c.Step) << c.T;
        EXPECT_FLOAT_EQ(phase, c.Phase) << c.T;
    }
}

TEST(RaceResults, ReleaseAcknowledgesTasksAndLeavesByMode)
{
    RaceSession& session = CurrentSession;
    const struct {
        int32_t Mode;
        int32_t Next;
    } cases[] = {{GameModeGhostMatch, ScreenCompetitionResults}, {GameModeOnlineCompetition, ScreenOnlineLobby}};
    // TaskCount is global and is cut to the two tasks used here, so the old value is kept for the
    // end.
    const int taskCount = TaskCount;
    for (const auto& c : cases) {
        PlayerProfile.TaskStates[0] = TaskCompleted;
        PlayerProfile.TaskStates[1] = TaskOpen;
        TaskCount = 2;
        PayoutPending = 0;
        session.GameMode = c.Mode;
        ReleaseRacePayout(session);
        EXPECT_EQ(PlayerProfile.TaskStates[0], TaskAcknowledged);
        EXPECT_EQ(PlayerProfile.TaskStates[1], TaskOpen);
        EXPECT_EQ(PayoutPending, 1);
        EXPECT_EQ(TargetScreen.load(), c.Next);
    }
    // Read after the loop, so these two belong to the last case, the way back to the online lobby.
    EXPECT_EQ(EntryColumn, 2);
    EXPECT_EQ(EntryRow, 5);
    PayoutPending = 0;
    TargetScreen.store(0);
    TaskCount = taskCount;
}

// The camera stands 12 units along the body's x axis and 1.15 above the car's origin: from (10, 2,
// -4), with that axis along -z, this gives (10, 3.15, -16). It looks along +z, back at the car.
TEST(PauseMenu, PhotoCameraStartsTwelveUnitsAlongTheBodyAxisLookingBack)
{
    CSampleCar& car = Cars[1];
    // Cars is shared with other tests, so the pose is put back at the end.
    const PxTransform saved = car.RenderPose;
    // Turned 90 degrees about y: the body's x axis points along −z.
    car.RenderPose = PxTransform(PxVec3(10.0f, 2.0f, -4.0f), PxQuat(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    SetUpPhotoCamera(car);
    EXPECT_NEAR(PhotoCameraDirection.x, 0.0f, 1e-5f);
    EXPECT_NEAR(PhotoCameraDirection.y, 0.0f, 1e-5f);
    EXPECT_NEAR(PhotoCameraDirection.z, 1.0f, 1e-5f);
    EXPECT_NEAR(PhotoCameraPosition.x, 10.0f, 1e-4f);
    EXPECT_NEAR(PhotoCameraPosition.y, 3.15f, 1e-4f);
    EXPECT_NEAR(PhotoCameraPosition.z, -16.0f, 1e-4f);
    EXPECT_FLOAT_EQ(PhotoCameraUp.y, 1.0f);
    car.RenderPose = saved;
}
