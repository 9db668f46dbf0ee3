/*
 * Checks three parts of the race records: the session reset, the count read from a racer list
 * message, and points carried as doubles. The reset works on the global CurrentSession, which the
 * first test fills with junk beforehand; the other two tests use only local values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "race/race_records.h"

TEST(RaceRecordsTest, SessionResetGivesEverySlotItsEmptyValues)
{
    RaceSession& session = CurrentSession;
    // A non-zero pattern makes a field that the reset forgets stand out, even where the expected
    // value is 0.
    std::memset(session.Racers, 0x5A, sizeof session.Racers);
    session.MaxRacers = 4;
    session.SessionTime = 12;
    session.RacerCount = 3;
    session.RaceFinished = 1;
    ResetRaceSession(session);
    EXPECT_EQ(session.GameMode, 0);
    EXPECT_EQ(session.SessionTime, 300);
    // The preset is checked only for its range, 0 to 4, because the reset promises no particular
    // one.
    EXPECT_GE(session.LightPreset, 0);
    EXPECT_LT(session.LightPreset, 5);
    EXPECT_EQ(session.RaceFinished.load(), 0);
    EXPECT_EQ(session.RaceClock, 0.0);
    EXPECT_EQ(GetMaskedInt(&session.SessionMoney), 0);
    EXPECT_EQ(session.RacerCount, 0);
    EXPECT_EQ(session.MaxRacers, 4) << "kept as it was";
    for (const RacerRecord& racer : session.Racers) {
        EXPECT_EQ(racer.SteamId, ~uint64_t(0));
        EXPECT_EQ(racer.Nickname[0], '\0');
        EXPECT_EQ(racer.CompetitionId[15], '\0');
        EXPECT_EQ(racer.Kind, RacerEmpty);
        EXPECT_EQ(racer.CarIndex, -1);
        EXPECT_EQ(GetMaskedInt(&racer.Car.ModelId), -1);
        EXPECT_EQ(GetMaskedInt(&racer.TotalPoints), 0);
        EXPECT_EQ(racer.Reserved3732, -1);
        EXPECT_EQ(racer.StartSlot, -1);
        EXPECT_EQ(racer.TeamValue, 0);
        EXPECT_EQ(racer.LatestFrame.Time, 0.0);
        EXPECT_EQ(racer.NetClock, 0.0);
    }
}

TEST(RaceRecordsTest, RacerListCountNeverPassesTheList)
{
    RacerListMessage message = {};
    message.Kind = kRacerListKind;
    // Each byte of the id differs, so finding 0x08 at offset 3 proves both the byte order and that
    // no padding comes before the id.
    message.RacerIds[0] = 0x0102030405060708ull;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&message);
    EXPECT_EQ(bytes[3], 0x08) << "the first id starts at offset 3, little-endian";
    // Counts of 6 and 255 come back as 5, so a loop bounded by the result stays inside the list.
    for (const auto& [count, expected] : {std::pair{0, 0}, {3, 3}, {5, 5}, {6, 5}, {255, 5}}) {
        message.Count = static_cast<uint8_t>(count);
        EXPECT_EQ(RacerListCount(message), expected) << count;
    }
}

TEST(RaceRecordsTest, PointsTravelAsUnsignedDoubles)
{
    MaskedInt points, back;
    // 2147483648 is stored as a negative int32_t, yet must travel as a positive double. A double
    // holds every 32-bit value exactly, so the comparison can be exact.
    for (uint32_t value : {0u, 12345u, 2147483648u, 4294967295u}) {
        SetMaskedInt(&points, static_cast<int32_t>(value));
        const double carried = PointsToFrame(points);
        EXPECT_EQ(carried, static_cast<double>(value));
        PointsFromFrame(back, carried);
        EXPECT_EQ(GetMaskedInt2(&back), value);
    }
    // Values outside 0 to 4294967295, or not finite, become 0, because casting them to an unsigned
    // integer would be undefined.
    for (double damaged : {-1.0, 4294967296.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        PointsFromFrame(back, damaged);
        EXPECT_EQ(GetMaskedInt2(&back), 0u) << damaged;
    }
    // The fraction is cut off, not rounded.
    PointsFromFrame(back, 77.9);
    EXPECT_EQ(GetMaskedInt2(&back), 77u);
}
