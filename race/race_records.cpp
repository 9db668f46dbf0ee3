/*
 * Holds the current session and the lobby's racer list, and gives both sessions and racer records
 * their blank state. ResetRaceSession resets its racers through ResetRacerRecord, so a fresh
 * session has only empty slots. The remaining functions move points between their masked form, the
 * doubles used in frames, and words shared between threads.
 */
#include "race/race_records.h"

#include <cmath>
#include <cstring>

#include "career/car_record_check.h"
#include "foundation/game_random.h"

RaceSession CurrentSession;
RacerListMessage LobbyRacerList;

namespace {

constexpr int kLightPresets = 5;
constexpr int32_t kDefaultSessionTime = 300;

}  // namespace

// Of the recorded frames only LatestFrame.Time is cleared; the other frame data stays as it was.
void ResetRacerRecord(RacerRecord& racer)
{
    racer.SteamId = kNoRacer;
    std::memset(racer.Nickname, 0, sizeof racer.Nickname);
    std::memset(racer.TeamName, 0, sizeof racer.TeamName);
    std::memset(racer.CompetitionId, 0, sizeof racer.CompetitionId);
    racer.TeamValue = 0;
    racer.Reserved64 = 0;
    racer.Reserved68 = 0;
    racer.AvatarIndex = 0;
    racer.MemberState = 0;
    racer.NetClock = 0.0;
    racer.FollowStart = 0.0;
    racer.SnapTime = 0.0;
    racer.LatestFrame.Time = 0.0;
    SetMaskedInt(&racer.TotalPoints, 0);
    SetMaskedInt(&racer.CurrentDriftPoints, 0);
    racer.Kind = RacerEmpty;
    racer.CarIndex = -1;
    EmptyCarRecord(racer.Car);
    racer.Downloaded = 0;
    racer.Reserved3732 = -1;
    racer.Reserved3736 = -1;
    racer.StartSlot = -1;
}

void ResetRaceSession(RaceSession& session)
{
    session.GameMode = 0;
    session.WorldIndex = 0;
    session.TrackIndex = 0;
    session.Reserved = 0;
    // Each reset draws one number from the game's random sequence.
    session.LightPreset = GameRand() % kLightPresets;
    session.CompetitorFilter = 0;
    session.CollisionsEnabled = 0;
    session.OpponentCount = 0;
    session.SessionTime = kDefaultSessionTime;
    session.SessionElapsed = 0.0;
    session.RaceClock = 0.0;
    session.FinishBannerTimer = 0.0;
    // Release stores, paired with the acquire loads in the race camera.
    session.RaceStarted.store(0, std::memory_order_release);
    session.RaceFinished.store(0, std::memory_order_release);
    session.StandingsSorted = 0;
    SetMaskedInt(&session.ScoreChange, 0);
    SetMaskedInt(&session.SessionCounter2, 0);
    SetMaskedInt(&session.SessionMoney, 0);
    SetMaskedInt(&session.FinishPlace, 0);
    session.RacerCount = 0;
    for (RacerRecord& racer : session.Racers)
        ResetRacerRecord(racer);
    SetMaskedInt(&session.BestClipCount, 0);
    SetMaskedInt(&session.BestDriftPoints, 0);
    SetMaskedInt(&session.BestDriftSpeed, 0);
}

int RacerListCount(const RacerListMessage& message)
{
    return message.Count < kMaxRacers ? message.Count : kMaxRacers;
}

double PointsToFrame(const MaskedInt& points)
{
    return static_cast<double>(GetMaskedInt2(&points));
}

void PointsFromFrame(MaskedInt& points, double value)
{
    // Tested before the cast, because converting a double outside the range of uint32_t is
    // undefined. NaN fails both comparisons, so it becomes 0 like -1 or 4294967296 does, while
    // 1234.9 becomes 1234.
    const bool inRange = value >= 0.0 && value < 4294967296.0;
    const uint32_t word = inRange ? static_cast<uint32_t>(std::trunc(value)) : 0;
    SetMaskedInt(&points, static_cast<int32_t>(word));
}

MaskedInt LoadRacerPoints(const MaskedInt& points)
{
    // The word is never written through a const path; the cast only lets atomic_ref read it.
    return MaskedInt{std::atomic_ref(const_cast<uint32_t&>(points.Stored)).load(std::memory_order_relaxed)};
}

// Together with LoadRacerPoints this passes the masked word whole, without unmasking it, so a
// reader never sees half of an update. Relaxed order promises nothing about other fields written
// around the same time.
void StoreRacerPoints(MaskedInt& points, MaskedInt value)
{
    std::atomic_ref(points.Stored).store(value.Stored, std::memory_order_relaxed);
}
