#include "screens/race_flow.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

#include "app/music.h"
#include "app/trace.h"
#include "app/worker_thread.h"
#include "career/car_record.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "online/online_race.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "race/race_camera.h"
#include "race/sample_car.h"
#include "render/text_printing.h"
#include "screens/competitions.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/hud.h"
#include "ui/menu_cards.h"
#include "ui/message_box_catalogue.h"
#include "ui/race_standings.h"

namespace {

bool ResultsTraced = false;

int32_t Stage()
{
    return LoadStage.load(std::memory_order_acquire);
}

void SetStage(int32_t stage)
{
    LoadStage.store(stage, std::memory_order_release);
    WakeWaiters();
}

void ShowDirect(int32_t screen)
{
    TargetScreen.store(screen, std::memory_order_release);
    CurrentScreen.store(screen, std::memory_order_release);
}

void DrawTrackCard()
{
    const int t = std::clamp(CurrentSession.TrackIndex, 0, kTrackCount - 1);
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(0.0f, 0.0f, 400.0f, 200.0f, TrackCaptions[t].Name, TrackCaptions[t].Region,
                    TrackCaptions[t].Name, TrackCaptions[t].Region, 0.0f, 100 + t);
    glDisable(GL_DEPTH_TEST);
}

void TraceResults(const RaceSession& session, const int order[], int count)
{
    for (int place = 0; place < count; ++place) {
        const RacerRecord& racer = session.Racers[order[place]];
        TraceLine("result %d %.12s %u", place + 1, racer.Nickname, RacerPointsNow(racer));
    }
}

void LeaveResults()
{
    TargetScreen.store(ScreenMainMenu, std::memory_order_release);
    MusicState.store(MusicRaceBFadeOut, std::memory_order_release);
    PlayNavigationSound(2);
}

void QuitSession()
{
    Profile& profile = PlayerProfile;
    SetMaskedInt(&profile.ProfileScore,
                 RatingAfterQuit(GetMaskedInt(&profile.ProfileScore), CurrentSession.RacerCount));
    MusicState.store(MusicRaceAFadeOut, std::memory_order_release);
    CopyCarRecord(ActiveCar, profile.GarageCars[std::clamp(profile.CurrentCar, 0, kGarageSlots - 1)]);
    if (SteamLobby)
        SteamLobby->LeaveRaceLobby();
    ResetOnlineRace();
    SetStage(LoadMenuRequested);
    PlayNavigationSound(2);
}

} // namespace

int LocalRacerSlot(const RaceSession& session)
{
    for (int k = 0; k < std::clamp(session.RacerCount, 0, kMaxRacers); ++k)
        if (session.Racers[k].CarIndex == 0)
            return k;
    return -1;
}

int32_t RatingAfterQuit(int32_t rating, int32_t racerCount)
{
    return std::max(rating - std::max(racerCount - 1, 0), 0);
}

// ---- 32 ----

void DrawRaceLoading()
{
    if (Stage() == LoadRaceDone) {
        CountdownStep = 0;
        BeginRaceFrames();
        return;
    }
    DrawScreenHeader(Cp1251Text("ЗАГРУЗКА"), nullptr, nullptr, "LOADING", nullptr, nullptr);
    DrawTrackCard();
}

// ---- 33 ----

void DrawRaceFinishing()
{
    RaceSession& session = CurrentSession;
    if (Stage() == LoadMenuReady) {
        // The player's own racer takes the recording, whichever slot it holds.
        const int local = LocalRacerSlot(session);
        if (local >= 0)
            std::memcpy(session.Racers[local].Frames, Cars[0].Recording, sizeof session.Racers[local].Frames);
        SetStage(LoadMenuRequested);
    } else if (Stage() == LoadMenuDone) {
        SetStage(LoadMenuReady);
        CountdownStep = 0;
        SaveProfile();
        ResultsTraced = false;
        if (session.GameMode == GameModeOfflinePractice)
            ShowDirect(ScreenCompetitionResults);
        else
            TargetScreen.store(ScreenMainMenu, std::memory_order_release);   // no results screen of its own
    }
    DrawScreenHeader(Cp1251Text("ФИНИШ"), nullptr, nullptr, "FINISH", nullptr, nullptr);
    DrawTrackCard();
}

// ---- 35 ----

void DrawCompetitionResults()
{
    const RaceSession& session = CurrentSession;
    int order[kMaxRacers];
    const int count = RankRacers(session, order);
    if (!ResultsTraced) {
        ResultsTraced = true;
        TraceResults(session, order, count);
    }
    const uint32_t action = kNeedNoBox | kNeedLoaded;
    if (KeyAccepted(kKeyEnter, action) || KeyAccepted(kKeyEscape, action))
        LeaveResults();
    DrawScreenHeader(Cp1251Text("ФИНИШ"), Cp1251Text("РЕЗУЛЬТАТЫ"), Cp1251Text("СОРЕВНОВАНИЯ"), "FINISH",
                     "COMPETITION", "RESULTS");
    const int t = std::clamp(session.TrackIndex, 0, kTrackCount - 1);
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(-100.0f, 0.0f, 400.0f, 200.0f, TrackCaptions[t].Name, TrackCaptions[t].Region,
                    TrackCaptions[t].Name, TrackCaptions[t].Region, 0.0f, 100 + t);
    DrawPictureCard(200.0f, 0.0f, 200.0f, 200.0f, Cp1251Text("ТАБЛИЦА"), nullptr, "LEADERBOARD", nullptr, 0.0f, -2);
    DrawPictureCard(200.0f, -133.333f, 200.0f, 33.333f, nullptr, Cp1251Text("ПРОДОЛЖИТЬ"), nullptr, "CONTINUE",
                    ItemHighlight[0][0], -1);
    glDisable(GL_DEPTH_TEST);
    for (int place = 0; place < count; ++place) {
        const RacerRecord& racer = session.Racers[order[place]];
        const float y = 70.0f - 20.0f * static_cast<float>(place);
        PrintText(110.0f, y, 2, FadeEase, 2, 1.15f, false, 0, "#%d", place + 1);
        PrintText(140.0f, y, 0, FadeEase, 2, 1.15f, false, 0, "%.12s", racer.Nickname);
        PrintText(290.0f, y, 4, FadeEase, 2, 1.15f, false, 2, "%u PTS", RacerPointsNow(racer));
    }
}

// ---- 101 ----

void DrawPauseMenu()
{
    if (Stage() == LoadMenuDone) {
        SetStage(LoadMenuReady);
        ShowDirect(ScreenMainMenu);
        ScreenFade.store(-1.0f, std::memory_order_release);
        return;
    }
    ItemMap map;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            map.SetLive(row, column);
    RunGridArrows(map);
    const uint32_t action = kNeedNoBox | kNeedLoaded;
    if (KeyAccepted(kKeyEnter, action)) {
        switch (SelectedRow * 10 + SelectedColumn) {
        case 0: TargetScreen.store(ScreenRace, std::memory_order_release); PlayNavigationSound(2); break;
        case 10: QuitSession(); break;
        case 2: CameraStyle = (CameraStyle + 1) % 3; PlayNavigationSound(2); break;
        case 12: ChatVisible = !ChatVisible; PlayNavigationSound(2); break;
        default: PlayNavigationSound(3); break;   // tuning and photo mode come with their screens
        }
    }
    if (KeyAccepted(kKeyEscape, action))
        TargetScreen.store(ScreenRace, std::memory_order_release);
    DrawScreenHeader(Cp1251Text("ПАУЗА"), nullptr, nullptr, "PAUSE", nullptr, nullptr);
    glEnable(GL_DEPTH_TEST);
    const auto& h = ItemHighlight;
    static const char* const kCameraStyles[3] = {"< > REGULAR", "< > ACTION", "< > STATIC"};
    const char* camera = kCameraStyles[std::clamp(CameraStyle, 0, 2)];
    const char* chat = ChatVisible ? "< > DISPLAY" : "< > HIDE";
    DrawPictureCard(-200.0f, 50.0f, 200.0f, 100.0f, Cp1251Text("ПРОДОЛЖИТЬ"), nullptr, "CONTINUE RACE ", "OR QUIT",
                    h[0][0], -1);
    DrawPictureCard(-200.0f, -50.0f, 200.0f, 100.0f, Cp1251Text("ВЫЙТИ"), nullptr, "QUIT SESSION", nullptr,
                    h[1][0], -1);
    DrawPictureCard(0.0f, 50.0f, 200.0f, 100.0f, Cp1251Text("НАСТРОЙКА"), nullptr, "TUNING", nullptr, h[0][1], -1);
    DrawPictureCard(0.0f, -50.0f, 200.0f, 100.0f, Cp1251Text("ФОТОРЕЖИМ"), nullptr, "PHOTO MODE", nullptr, h[1][1], -1);
    DrawPictureCard(200.0f, 50.0f, 200.0f, 100.0f, camera, Cp1251Text("КАМЕРА"), camera, "VIEW CAMERA", h[0][2], -1);
    DrawPictureCard(200.0f, -50.0f, 200.0f, 100.0f, chat, Cp1251Text("ЧАТ В ГОНКЕ"), chat, "CHAT IN THE RACE",
                    h[1][2], -1);
    glDisable(GL_DEPTH_TEST);
    if (SelectedRow == 1 && SelectedColumn == 0 && CurrentSession.RacerCount > 1)
        PrintText(OrthoRight - 10.0f, -215.0f, 2, FadeEase, 2, 0.6f, false, 2, "%s",
                  "IN CASE OF QUIT YOUR RATING WILL BE REDUCED!");
}
