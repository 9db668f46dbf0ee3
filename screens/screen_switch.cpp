/*
 * Moves the menu from one screen to the next and advances the timers that animate it. A request is
 * simply TargetScreen differing from CurrentScreen: UpdateScreenFade runs the fade down,
 * SwitchScreen changes the id at zero, and the fade then climbs on the new screen. The switch also
 * resets the selection, banks a pending payout and clears login fields and status text. Timed
 * steps are scaled by FrameTimeFloat, so their pace does not hang on the frame rate.
 */
#include "screens/screen_switch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/clock_state.h"
#include "app/music.h"
#include "audio/car_sounds.h"
#include "career/car_record.h"
#include "career/money.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "foundation/trace_line.h"
#include "input/photo_camera.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "online/platform/steam_stats.h"
#include "online/web/web_client.h"
#include "race/race_records.h"
#include "render/showroom_camera.h"
#include "screens/profile_forms.h"
#include "screens/screen_driver.h"

namespace {

bool OnMusicQuietScreen(int32_t screen)
{
    return screen == ScreenEngineSwap || screen == ScreenExhaust || screen == ScreenTurboKit;
}

// Changes the value in StatTable only; a name that is not in the table is ignored.
void SetStatistic(const char* name, int32_t value)
{
    for (StatRecord& record : StatTable)
        if (record.StatName && std::strcmp(record.StatName, name) == 0)
            record.IntValue = value;
}

void RaiseRecord(MaskedInt& record, MaskedInt& sessionBest)
{
    const int32_t best = GetSharedMaskedInt(sessionBest);
    if (best > GetMaskedInt(&record))
        SetMaskedInt(&record, best);
}

void NewShowroomShot()
{
    GarageShotIndex = PickGarageShot(GarageShotIndex);
    GarageShotTimer = 0.0f;
}

void ApplySelection()
{
    // Without a pending entry the screen opens on its first cell with the list at the top.
    if (!EntrySelectPending) {
        SelectedColumn = SelectedRow = 0;
        SetMaskedInt(&ListPosition, 0);
        SlideOffsetC = 0.0f;
        return;
    }
    EntrySelectPending = 0;
    SelectedColumn = EntryColumn;
    SelectedRow = EntryRow;
    SetMaskedInt(&ListPosition, EntryScroll);
    // The eased offset starts at the target, so a list opened at entry 7 appears there at once
    // instead of sliding down from 0. EntryScroll is not checked against ListCount here.
    SlideOffsetC = static_cast<float>(EntryScroll);
}

} // namespace

// Swings between 0 and 1, one full cycle per 2π/10 ≈ 0.63 of MenuClock.
float PulseAlpha()
{
    return 0.5f * std::sin(10.0f * MenuClock) + 0.5f;
}

void UpdateScreenEntry()
{
    MusicGain = OnMusicQuietScreen(CurrentScreen.load(std::memory_order_relaxed)) ? 0.0f : 1.0f;
    MenuClock += 0.01f * FrameTimeFloat();
}

// Clearing PayoutPending is what prevents a second payout, as the session's own totals are not
// reset here. Records are raised before the statistics are filled, so those carry the new bests.
void BankSession()
{
    PayoutPending = 0;
    Profile& profile = PlayerProfile;
    RaceSession& session = CurrentSession;
    AddMoney(&profile.Money, static_cast<uint32_t>(GetSharedMaskedInt(session.SessionMoney)));
    // The sum is made in 64 bits so that it cannot overflow before the clamp: 40 with a change of
    // -100 becomes 0, and a sum past INT32_MAX stays at INT32_MAX.
    const int64_t score = static_cast<int64_t>(GetMaskedInt(&profile.ProfileScore)) +
                          GetSharedMaskedInt(session.ScoreChange);
    SetMaskedInt(&profile.ProfileScore, static_cast<int32_t>(std::clamp<int64_t>(score, 0, INT32_MAX)));
    RaiseRecord(profile.ProfileCounters[0], session.BestClipCount);
    RaiseRecord(profile.ProfileCounters[1], session.BestDriftPoints);
    RaiseRecord(profile.ProfileCounters[2], session.BestDriftSpeed);
    SetStatistic("RATING", GetMaskedInt(&profile.ProfileScore));
    SetStatistic("CLIPPING_POINTS", GetMaskedInt(&profile.ProfileCounters[0]));
    SetStatistic("PTS", GetMaskedInt(&profile.ProfileCounters[1]));
    SetStatistic("SPEED", GetMaskedInt(&profile.ProfileCounters[2]));
    if (SteamStats)
        SteamStats->StoreStats();
    const int32_t car = std::clamp(profile.CurrentCar, 0, kGarageSlots - 1);
    CopyCarRecord(ActiveCar, profile.GarageCars[car]);
    // The payout is on disk at once, not only at shutdown.
    SaveProfile();
}

void SwitchScreen()
{
    const int32_t from = CurrentScreen.load(std::memory_order_relaxed);
    const int32_t to = TargetScreen.load(std::memory_order_relaxed);
    if (from == ScreenOnlineLobby && to == ScreenCompetitions && SteamLobby)
        SteamLobby->LeaveRaceLobby();
    // The fade is zeroed before the new id is published, so a thread that sees the new screen
    // through an acquiring read does not take the old screen's full fade for its own.
    ScreenFade.store(0.0f, std::memory_order_release);
    CurrentScreen.store(to, std::memory_order_release);
    if (to == ScreenRace && !PhotoMode && SoundVolume > 0.0f)
        ResumeCarSounds();
    std::memset(ItemHighlight, 0, sizeof ItemHighlight);
    if (PayoutPending)
        BankSession();
    WebRequestState.store(0, std::memory_order_release);
    StatusText = nullptr;
    // Typed passwords are wiped on each switch, so they do not stay in memory for the next screen.
    std::memset(PlayerProfile.AccountPassword, 0, sizeof PlayerProfile.AccountPassword);
    std::memset(LoginPassword, 0, sizeof LoginPassword);
    NewShowroomShot();
    ApplySelection();
}

// A full fade takes 1 / 0.04 = 25 frame time units each way. A fade-out starts from the present
// value, so a request made at 0.4 switches after 10. If the target returns to the shown screen
// before zero, the fade climbs again and no switch happens.
void UpdateScreenFade()
{
    const int32_t current = CurrentScreen.load(std::memory_order_relaxed);
    float fade = ScreenFade.load(std::memory_order_relaxed);
    if (current == TargetScreen.load(std::memory_order_relaxed)) {
        fade = std::min(fade + 0.04f * FrameTimeFloat(), 1.0f);
        ScreenFade.store(fade, std::memory_order_release);
        // Quitting waits for the web request to finish as well as for the fade.
        if (WebRequestState.load(std::memory_order_acquire) == 0 && current < 0 && fade >= 1.0f)
            ExitRequested = 1;
        return;
    }
    fade -= 0.04f * FrameTimeFloat();
    ScreenFade.store(fade, std::memory_order_release);
    if (fade <= 0.0f)
        SwitchScreen();
}

// A selected cell fills in about 7 frame time units and empties in about 14. A selection outside
// the grid matches no cell, so they all fade.
void UpdateItemHighlights()
{
    const float rise = 0.15f * FrameTimeFloat();
    const float fall = 0.075f * FrameTimeFloat();
    for (int row = 0; row < kItemRows; ++row)
        for (int column = 0; column < kItemColumns; ++column) {
            float& cell = ItemHighlight[row][column];
            const bool selected = row == SelectedRow && column == SelectedColumn;
            cell = std::clamp(selected ? cell + rise : cell - fall, 0.0f, 1.0f);
        }
}

void UpdateFadeEaseAndPhase()
{
    const float fade = ScreenFade.load(std::memory_order_relaxed);
    FadeEase = std::cos((1.0f - fade) * 1.57079633f);
    UiPhase += (2.0f * UiPulse + 1.0f) * 0.01f * FrameTimeFloat();
}

void UpdateStatusAndNotice()
{
    if (NoticeId > 0 && NoticeTimer <= 0.0f)
        NoticeTimer = 1.0f;
    if (NoticeId > 0 && NoticeTimer > 0.0f) {
        NoticeTimer -= 0.02f * FrameTimeFloat();
        // The id must be cleared with the timer, or the test at the top would restart the notice
        // at 1 on the next frame.
        if (NoticeTimer <= 0.0f)
            NoticeId = 0;
    }
    if (StatusText) {
        StatusTextTimer += 0.01f * FrameTimeFloat();
        // The timer is not rewound here, so whoever sets a status text must zero it for the full
        // two seconds.
        if (StatusTextTimer > 2.0f)
            StatusText = nullptr;
    }
}
