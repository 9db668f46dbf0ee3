// The practice set-up, the session option cycles and the race-flow rules, without drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "career/profile_file.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "screens/competitions.h"
#include "screens/race_flow.h"
#include "ui/race_standings.h"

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

TEST(PracticeSetup, SessionTimeCycleWrapsAndOddValuesStay)
{
    EXPECT_EQ(NextSessionTime(1800), 60);
    EXPECT_EQ(PreviousSessionTime(60), 1800);
    EXPECT_EQ(PreviousSessionTime(PreviousSessionTime(300)), 60);
    EXPECT_EQ(NextSessionTime(301), 301);
    EXPECT_STREQ(SessionTimeText(60), "< > 1 MINUTE");
    EXPECT_EQ(SessionTimeText(301), nullptr);
}

TEST(PracticeSetup, ConditionTextsCarryTheDegreeBytes)
{
    EXPECT_STREQ(ConditionText(0), "< > 06:00 SUNNY 18\xB0\xD1");
    EXPECT_STREQ(ConditionText(3), "< > 18:30 CLEAR 25\xB0\xD1");
    EXPECT_EQ(ConditionText(-1), nullptr);
    EXPECT_EQ(ConditionText(5), nullptr);
}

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
    session.Racers[1].CarIndex = 3;
    EXPECT_EQ(LocalRacerSlot(session), -1);
}
