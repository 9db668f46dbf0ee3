/*
 * Carries a race session from the wait for its racers to the hand-over to the finishing screen,
 * and builds an online session from the lobby's racer list. StartLobbyRace fills the racers table
 * in CurrentSession and requests the load; UpdateOnlineRace then advances the session step by
 * step. RaceClock serves both the wait, below 5 s, and the countdown, from 5 s on. RaceStarted and
 * RaceFinished select what a step does. In an online race the racers' states are refreshed from
 * the lobby first, since the ready check and the leaver rule both depend on them.
 */
#include "online/online_race.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/hand_off_state.h"
#include "career/profile_file.h"
#include "audio/interface_sounds.h"
#include "career/settings_file.h"
#include "foundation/game_random.h"
#include "foundation/trace_line.h"
#include "input/driving_controls.h"
#include "online/platform/platform_objects.h"
#include "race/drift_judge.h"
#include "race/intro_camera.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "screens/screen_state.h"

namespace {

constexpr int32_t kRacerReady = 3;
constexpr double kIntroCycle = 5.0;
constexpr double kCountdownStart = 5.0;
constexpr double kStartTime = 8.0;
constexpr double kCountdownEnd = 10.0;
constexpr double kFinishBannerTime = 2.0;
constexpr float kRaceTimeReportPeriod = 10.0f;
constexpr int kParkingFrames = 5;
constexpr double kParkingFrameTime = -10.0;
constexpr float kParkingFarAway = -100000.0f;

// Seconds since the owner last published how long the race has run (worker thread). It runs on
// from race to race, so the owner's reports keep their ten-second rhythm across races.
float RaceTimeReportTimer = 0.0f;
// Racers whose game left the lobby without the leaving notice, as its connection was lost
// (worker thread, found anew every step).
bool RacerVanished[kMaxRacers] = {};

// The clamp keeps every loop over the racers inside the table whatever RacerCount holds.
int RacersInUse()
{
    return std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
}

// An empty table counts as ready, so a session without racers goes straight to the countdown.
bool AllRacersReady()
{
    for (int k = 0; k < RacersInUse(); ++k) {
        if (CurrentSession.Racers[k].MemberState != kRacerReady)
            return false;
    }
    return true;
}

// Draws until the preset differs from the current one, so two intro shots in a row are never the
// same. This needs at least two presets, or the loop would not end.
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
    // A masked value is stored XORed with kIntegerMask, so the mask itself stands for zero.
    // Swapping it in empties the counter, and XORing the old word gives the points: 250 is stored
    // as 250 ^ mask and comes back as 250.
    return SharedWord(points).exchange(kIntegerMask, std::memory_order_acq_rel) ^ kIntegerMask;
}

void BankPlayersDrift(uint32_t points)
{
    RaceSession& session = CurrentSession;
    // MoneyMultiplier is in thousandths: 1500 gives a rate of 1.5, and a drift of 4000 points then
    // pays 6000.
    const float rate = static_cast<float>(GetMaskedInt(&MoneyMultiplier)) / 1000.0f;
    AddSharedMaskedInt(session.SessionMoney, static_cast<int32_t>(TruncateToLowWord(rate * static_cast<float>(points))));
    RaiseSharedMaskedInt(session.BestClipCount, GetSharedMaskedInt(DriftClipCount));
    // DriftPoints counts hundredths, so 12345 becomes 123.45 and is recorded as 123. The unsigned
    // cast keeps large counts from turning negative.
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
    // While racers are awaited the clock circles from 0 to 5 s, with a new camera preset at each
    // wrap.
    session.RaceClock += s;
    if (session.RaceClock >= kIntroCycle) {
        session.RaceClock = 0.0;
        DrawNewIntroPreset();
    }
}

void UpdateCountdown(double s)
{
    RaceSession& session = CurrentSession;
    // The countdown begins at 5 s wherever the wait left the clock: from 3.2 it jumps to 5 plus
    // this step. The start at 8 s therefore comes three seconds after the last racer is ready. The
    // clock runs on until just past 10 s, when UpdateOnlineRace stops calling this. If a racer
    // stops being ready before the start, UpdateWaiting wraps the clock to 0 and a later countdown
    // begins afresh.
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
        // The overshoot of the last step is cut off, so the elapsed time never reads more than the
        // session length. The caller checks RaceFinished first, so the finish and its sounds
        // happen once.
        session.SessionElapsed = session.SessionTime;
        session.RaceFinished.store(1, std::memory_order_release);
        TraceLine("race finished");
        session.FinishBannerTimer = 0.0;
        PlayIfSounding(DriftGradeSound);
        PlayIfSounding(UiSoundMoney);
    }
}

// A racer that vanished before the start would be waited for without end: the race is called
// off, and the finish takes everybody back as after any race. Once started, the leaver rule
// below ends the race for it.
void CallOffForVanishedRacers()
{
    RaceSession& session = CurrentSession;
    if (session.GameMode != GameModeOnlineCompetition || session.RaceStarted.load(std::memory_order_relaxed) ||
        session.RaceFinished.load(std::memory_order_relaxed))
        return;
    if (std::none_of(RacerVanished, RacerVanished + RacersInUse(), [](bool vanished) { return vanished; }))
        return;
    // Finishes without ever setting RaceStarted, so the session clock never ran. UpdateFinish,
    // later in the same step, already sees the flag.
    session.RaceFinished.store(1, std::memory_order_release);
    session.FinishBannerTimer = 0.0;
    TraceLine("race called off");
}

void ApplyLeaverRule()
{
    RaceSession& session = CurrentSession;
    if (!session.RaceStarted.load(std::memory_order_relaxed))
        return;
    for (int k = 0; k < RacersInUse(); ++k) {
        const RacerRecord& racer = session.Racers[k];
        // Moves the clock to its limit instead of finishing here. The next UpdateSessionClock adds
        // its step, passes the limit and ends the race the usual way, with its sounds. Racers with
        // a SteamId of 0 do not trigger this.
        if (racer.MemberState != kRacerReady && racer.SteamId != 0)
            session.SessionElapsed = session.SessionTime;
    }
}

// Runs on every step after the finish until the screen changes, so drifts the judge banks while
// the banner is up are still collected.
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
        // Car 0 is the player's own; the other racers only gain points in the table.
        if (racer.CarIndex == 0 && ModeEarnsMoney(session.GameMode))
            BankPlayersDrift(points);
    }
    if (MusicVolume > 0.0f)
        MusicState.store(MusicRaceBStart, std::memory_order_release);
    if (session.FinishBannerTimer > kFinishBannerTime) {
        // Restarting the timer keeps the hand-over from being repeated on each following step.
        session.FinishBannerTimer = 0.0;
        TargetScreen.store(ScreenRaceFinishing, std::memory_order_release);
        CurrentScreen.store(ScreenRaceFinishing, std::memory_order_release);
        ScreenFade.store(1.0f, std::memory_order_release);
    }
}

bool IsLocalId(uint64_t id)
{
    return id == PlayerProfile.ProfileSteamId;
}

// The online block: the player's slot announces racing, every racer takes its member's status,
// and the owner reports the race time now and then.
void UpdateLobbyRace(double s)
{
    CSteamLobby* lobby = SteamLobby;
    if (!lobby)
        return;
    RaceSession& session = CurrentSession;
    {
        // The lock is held over the whole matching, so the count and the slots read belong
        // together.
        std::lock_guard guard(lobby->MembersLock);
        const int slot = lobby->LocalMemberSlot();
        // Announced only when the status differs, not on every step.
        if (slot >= 0 && lobby->Members[slot].Status != kMemberRacing)
            lobby->SetMemberStatus(kMemberRacing);
        const int members = std::clamp(lobby->MemberCount, 0, kLobbyMemberSlots);
        for (int k = 0; k < RacersInUse(); ++k) {
            // The id is read atomically because it can be accessed from another thread.
            const uint64_t id = std::atomic_ref<uint64_t>(session.Racers[k].SteamId).load(std::memory_order_acquire);
            bool inLobby = false;
            for (int m = 0; m < members; ++m) {
                if (lobby->Members[m].SteamId.ConvertToUint64() == id) {
                    session.Racers[k].MemberState = lobby->Members[m].Status;
                    inLobby = true;
                }
            }
            // Such a racer is back in no lobby and never gets ready again: it counts as gone back.
            RacerVanished[k] = !inLobby && id != 0 && !IsLocalId(id);
            if (RacerVanished[k])
                session.Racers[k].MemberState = kMemberWaiting;
        }
    }
    RaceTimeReportTimer += static_cast<float>(s);
    if (RaceTimeReportTimer > kRaceTimeReportPeriod) {
        RaceTimeReportTimer = 0.0f;
        // Whole seconds are reported: 73.9 goes out as 73.
        lobby->SetRaceTime(static_cast<int32_t>(session.SessionElapsed));
    }
}

void DrainPeerPackets()
{
    ISteamNetworking* networking = SteamNetworking();
    if (!networking)
        return;
    uint8_t packet[sizeof(CarFrame)];
    uint32_t size = 0;
    CSteamID sender;
    // The body is empty because reading a packet already removes it from the queue; the loop ends
    // when none is left.
    while (networking->ReadP2PPacket(packet, sizeof packet, &size, &sender, 0)) {
    }
}

void FillLobbyRacer(RacerRecord& racer, const LobbyMember& member, int listPosition)
{
    // Each racer starts out as waiting; UpdateLobbyRace later replaces this with the member's live
    // status.
    racer.MemberState = kMemberWaiting;
    racer.SteamId = member.SteamId.ConvertToUint64();
    std::memcpy(racer.Nickname, member.Nickname, sizeof racer.Nickname);
    // The name is copied as raw bytes, so the terminator is forced in case the member's name fills
    // the whole array.
    racer.Nickname[sizeof racer.Nickname - 1] = 0;
    racer.AvatarIndex = member.Pic;
    CopyCarRecord(racer.Car, member.Car);
    // The start slot follows the list, not the car number. Machines holding the same list thus
    // agree on the grid, although each has its own player in car 0.
    racer.StartSlot = listPosition;
}

// Sends each remote racer frames with a position far outside the track and a negative time. The x
// offset follows the receiver's slot: slot 2 gets x 200, with y and z at -100000. The caller must
// have checked that SteamLobby exists.
void SendParkingFrames()
{
    const RaceSession& session = CurrentSession;
    for (int l = 0; l < RacersInUse(); ++l) {
        const uint64_t id = session.Racers[l].SteamId;
        if (IsLocalId(id))
            continue;
        CarFrame frame{};
        frame.Time = kParkingFrameTime;
        frame.Position[0] = 100.0f * static_cast<float>(l);
        frame.Position[1] = kParkingFarAway;
        frame.Position[2] = kParkingFarAway;
        for (int k = 0; k < kParkingFrames; ++k)
            SteamLobby->SendPacket(id, &frame, sizeof frame);
    }
}

void TraceRacers()
{
    if (!TraceEnabled())
        return;
    char line[256] = "racers";
    for (int r = 0; r < RacersInUse(); ++r) {
        const RacerRecord& racer = CurrentSession.Racers[r];
        const size_t used = std::strlen(line);
        // Each entry adds at most 14 characters and the digits of the kind, as the name is cut to
        // 12, and snprintf stops at the end of the line in any case.
        std::snprintf(line + used, sizeof line - used, " %.12s/%d", racer.Nickname, racer.Kind);
    }
    TraceLine("%s", line);
}

}  // namespace

void StartLobbyRace()
{
    CSteamLobby* lobby = SteamLobby;
    if (!lobby)
        return;
    // Frames still waiting from an earlier race would block this one's.
    DrainPeerPackets();
    ResetOnlineRace();
    RaceSession& session = CurrentSession;
    bool localFound = false;
    int nextRemoteCar = 1;
    {
        std::lock_guard guard(lobby->MembersLock);
        const int members = std::clamp(lobby->MemberCount, 0, kLobbyMemberSlots);
        const int listed = RacerListCount(LobbyRacerList);
        for (int i = 0; i < listed; ++i) {
            uint64_t wanted = 0;
            // The ids start at byte 3 of the list, 8 bytes each, so entry 2 lies at byte 19. They
            // are not aligned, hence the memcpy.
            std::memcpy(&wanted, reinterpret_cast<const uint8_t*>(&LobbyRacerList) + 3 + 8 * i, sizeof wanted);
            for (int m = 0; m < members; ++m) {
                const LobbyMember& member = lobby->Members[m];
                // A member whose car has not arrived is passed over, which leaves RacerCount short
                // of the list and abandons the start below.
                if (member.SteamId.ConvertToUint64() != wanted || !member.CarReceived)
                    continue;
                const int r = session.RacerCount;
                RacerRecord& racer = session.Racers[r];
                const bool local = IsLocalId(wanted);
                if (!local && nextRemoteCar >= kMaxRacers)
                    break;   // no car left for another remote racer: the list is not built whole
                FillLobbyRacer(racer, member, i);
                racer.Kind = local ? RacerLocal : RacerRemote;
                // The player gets car 0 wherever he stands in the list, and the others count up
                // from 1. A list of A, the player and B gives cars 1, 0 and 2 in racer slots 0, 1
                // and 2.
                racer.CarIndex = local ? 0 : nextRemoteCar++;
                // The link back from car to racer has to match CarIndex.
                Cars[racer.CarIndex].RacerSlot = r;
                localFound = localFound || local;
                ++session.RacerCount;
                break;
            }
        }
        session.OpponentCount = session.RacerCount - 1;
        session.GameMode = GameModeOnlineCompetition;
        session.TrackIndex = lobby->Track;
        session.LightPreset = lobby->Condition;
        session.CollisionsEnabled = lobby->Collisions;
        session.SessionTime = lobby->SessionSeconds;
        // With five racers listed and one car missing, 4 differs from 5 and the start ends here.
        // Nothing has been announced, sent or requested yet, so the other members see no start
        // from this machine.
        if (listed != session.RacerCount || !localFound) {
            TraceLine("start abandoned");
            return;
        }
    }
    const int slot = lobby->LocalMemberSlot();
    if (slot < 0 || lobby->Members[slot].Status != kMemberRaceStarting)
        lobby->SetMemberStatus(kMemberRaceStarting);
    SendParkingFrames();
    lobby->SetLobbyStatus(1);
    TraceRacers();
    TargetScreen.store(ScreenRaceLoading, std::memory_order_release);
    // The target screen and the load request are stored before the wake-up, so that a woken thread
    // finds them.
    LoadStage.store(LoadRaceRequested, std::memory_order_release);
    WakeWaiters();
    PlayIfSounding(UiSoundClick);
    PlayIfSounding(UiSoundMoney);
}

// Works from the racers table, so it has to run before the session is reset. Ids that are not
// valid and the player's own are passed over.
void CSteamLobby::CloseRacerP2PSessions()
{
    ISteamNetworking* networking = SteamNetworking();
    if (!networking)
        return;
    const RaceSession& session = CurrentSession;
    for (int r = 0; r < RacersInUse(); ++r) {
        const CSteamID id(std::atomic_ref<const uint64_t>(session.Racers[r].SteamId).load(std::memory_order_acquire));
        if (id.IsValid() && !IsLocalId(id.ConvertToUint64()))
            networking->CloseP2PSessionWithUser(id);
    }
}

void ResetOnlineRace()
{
    ResetRaceSession(CurrentSession);
    std::fill(std::begin(RacerVanished), std::end(RacerVanished), false);
    // Set through SetMaskedInt because a plain zero word would not read back as 0.
    SetMaskedInt(&CurrentSession.BestClipCount, 0);
    SetMaskedInt(&CurrentSession.BestDriftPoints, 0);
    SetMaskedInt(&CurrentSession.BestDriftSpeed, 0);
    CameraCar.store(0, std::memory_order_relaxed);
    ChatInputActive.store(0, std::memory_order_release);
    HornPressed = 0;
    RecoverRequest = 0;
}

// The order matters: lobby states first, then the wait or countdown, the session clock, the two
// leaver checks and the finish last. A race that ends anywhere in the step thus gets its first
// finish update in the same step.
void UpdateOnlineRace(double frameTime)
{
    RaceSession& session = CurrentSession;
    // Hundredths of a second become seconds: a frameTime of 1 is 0.01 s.
    const double s = 0.01 * frameTime;
    if (session.GameMode == GameModeOnlineCompetition)
        UpdateLobbyRace(s);
    const bool allReady = AllRacersReady();
    const bool finished = session.RaceFinished.load(std::memory_order_relaxed) != 0;
    if (!allReady)
        UpdateWaiting(s);
    else if (session.RaceClock <= kCountdownEnd && !finished)
        UpdateCountdown(s);
    // The flags are read again because UpdateCountdown may just have started the race; the session
    // clock then runs from that very step.
    if (session.RaceStarted.load(std::memory_order_relaxed) && !session.RaceFinished.load(std::memory_order_relaxed))
        UpdateSessionClock(s);
    CallOffForVanishedRacers();
    ApplyLeaverRule();
    if (session.RaceFinished.load(std::memory_order_relaxed))
        UpdateFinish(s);
}

