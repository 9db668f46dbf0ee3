#include "online/online_race.h"

#include "app/trace.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "app/music.h"
#include "app/trace.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "foundation/game_random.h"
#include "input/driving_controls.h"
#include "race/drift_judge.h"
#include "race/intro_camera.h"
#include "race/race_records.h"
#include "screens/screen_driver.h"

namespace {

constexpr int32_t kRacerReady = 3;
constexpr double kIntroCycle = 5.0;
constexpr double kCountdownStart = 5.0;
constexpr double kStartTime = 8.0;
constexpr double kCountdownEnd = 10.0;
constexpr double kFinishBannerTime = 2.0;

int RacersInUse()
{
    return std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
}

bool AllRacersReady()
{
    for (int k = 0; k < RacersInUse(); ++k) {
        if (CurrentSession.Racers[k].MemberState != kRacerReady)
            return false;
    }
    return true;
}

void DrawNewIntroPreset()
{
    const int32_t previous = IntroCameraPreset;
    int32_t preset = previous;
    while (preset == previous)
        preset = GameRand() % kIntroCameraPresets;
    IntroCameraPreset = preset;
}

// The drift judge banks on the main thread while the finish banks here: the word is swapped
// out whole, so each drift is banked exactly once.
uint32_t TakeDriftPoints(MaskedInt& points)
{
    return SharedWord(points).exchange(kIntegerMask, std::memory_order_acq_rel) ^ kIntegerMask;
}

void BankPlayersDrift(uint32_t points)
{
    RaceSession& session = CurrentSession;
    const float rate = static_cast<float>(GetMaskedInt(&MoneyMultiplier)) / 1000.0f;
    AddSharedMaskedInt(session.SessionMoney, static_cast<int32_t>(TruncateToLowWord(rate * static_cast<float>(points))));
    RaiseSharedMaskedInt(session.BestClipCount, GetSharedMaskedInt(DriftClipCount));
    const float wholePoints = static_cast<float>(static_cast<uint32_t>(GetSharedMaskedInt(DriftPoints))) / 100.0f;
    RaiseSharedMaskedInt(session.BestDriftPoints, static_cast<int32_t>(TruncateToLowWord(wholePoints)));
    RaiseSharedMaskedInt(session.BestDriftSpeed, GetSharedMaskedInt(DriftMaxSpeed));
}

bool ModeEarnsMoney(int32_t mode)
{
    return mode != GameModeOfflinePractice && mode != 300;
}

void PlayIfSounding(SoundSource& sound)
{
    if (SoundVolume > 0.0f)
        sound.Play();
}

void UpdateWaiting(double s)
{
    RaceSession& session = CurrentSession;
    session.RaceClock += s;
    if (session.RaceClock >= kIntroCycle) {
        session.RaceClock = 0.0;
        DrawNewIntroPreset();
    }
}

void UpdateCountdown(double s)
{
    RaceSession& session = CurrentSession;
    session.RaceClock = std::max(session.RaceClock, kCountdownStart) + s;
    if (!session.RaceStarted.load(std::memory_order_relaxed) && session.RaceClock >= kStartTime) {
        session.RaceStarted.store(1, std::memory_order_release);
        TraceLine("race started");
    }
}

void UpdateSessionClock(double s)
{
    RaceSession& session = CurrentSession;
    session.SessionElapsed += s;
    if (session.SessionElapsed > session.SessionTime) {
        session.SessionElapsed = session.SessionTime;
        session.RaceFinished.store(1, std::memory_order_release);
        TraceLine("race finished");
        session.FinishBannerTimer = 0.0;
        PlayIfSounding(DriftGradeSound);
        PlayIfSounding(UiSoundMoney);
    }
}

void ApplyLeaverRule()
{
    RaceSession& session = CurrentSession;
    if (!session.RaceStarted.load(std::memory_order_relaxed))
        return;
    for (int k = 0; k < RacersInUse(); ++k) {
        const RacerRecord& racer = session.Racers[k];
        if (racer.MemberState != kRacerReady && racer.SteamId != 0)
            session.SessionElapsed = session.SessionTime;
    }
}

void UpdateFinish(double s)
{
    RaceSession& session = CurrentSession;
    session.FinishBannerTimer += s;
    for (int k = 0; k < RacersInUse(); ++k) {
        RacerRecord& racer = session.Racers[k];
        const uint32_t points = TakeDriftPoints(racer.CurrentDriftPoints);
        if (points == 0)
            continue;
        AddSharedMaskedInt(racer.TotalPoints, static_cast<int32_t>(points));
        if (racer.CarIndex == 0 && ModeEarnsMoney(session.GameMode))
            BankPlayersDrift(points);
    }
    if (MusicVolume > 0.0f)
        MusicState.store(MusicRaceBStart, std::memory_order_release);
    if (session.FinishBannerTimer > kFinishBannerTime) {
        session.FinishBannerTimer = 0.0;
        TargetScreen.store(ScreenRaceFinishing, std::memory_order_release);
        CurrentScreen.store(ScreenRaceFinishing, std::memory_order_release);
        ScreenFade.store(1.0f, std::memory_order_release);
    }
}

}  // namespace

void ResetOnlineRace()
{
    ResetRaceSession(CurrentSession);
    SetMaskedInt(&CurrentSession.BestClipCount, 0);
    SetMaskedInt(&CurrentSession.BestDriftPoints, 0);
    SetMaskedInt(&CurrentSession.BestDriftSpeed, 0);
    CameraCar.store(0, std::memory_order_relaxed);
    ChatInputActive.store(0, std::memory_order_release);
    HornPressed = 0;
    RecoverRequest = 0;
}

void UpdateOnlineRace(double frameTime)
{
    RaceSession& session = CurrentSession;
    const double s = 0.01 * frameTime;
    const bool allReady = AllRacersReady();
    const bool finished = session.RaceFinished.load(std::memory_order_relaxed) != 0;
    if (!allReady)
        UpdateWaiting(s);
    else if (session.RaceClock <= kCountdownEnd && !finished)
        UpdateCountdown(s);
    if (session.RaceStarted.load(std::memory_order_relaxed) && !session.RaceFinished.load(std::memory_order_relaxed))
        UpdateSessionClock(s);
    ApplyLeaverRule();
    if (session.RaceFinished.load(std::memory_order_relaxed))
        UpdateFinish(s);
}

// Peer packets need no session on this platform (the first packet from a new peer opens one),
// so there is nothing held open to close once the race is over.
void CloseRacerP2PSessions() {}
