/*
 * Carries the game into a race, out through its results, and in and out of a pause. The draw
 * functions also do the work of their screens: they poll the atomic LoadStage, run keys and ask
 * for the next screen through TargetScreen. After a race, DrawRaceFinishing requests the menus,
 * waits for LoadMenuDone, saves the profile and picks the next screen by game mode.
 * DrawRaceResults then ranks the racers and plays an animation timed by the session's
 * FinishBannerTimer, with CountdownStep as its step counter. In a paused frame
 * ShowKeptPauseBackdrop must run before DrawPauseMenu, because it sets the flags the backdrop
 * drawing reads.
 */
#include "screens/race_flow.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/clock_state.h"
#include "app/music.h"
#include "app/snapshot_state.h"
#include "app/worker_thread.h"
#include "audio/interface_sounds.h"
#include "career/car_record.h"
#include "career/career_tasks.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "foundation/number_text.h"
#include "foundation/trace_line.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "online/online_race.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_leaderboards.h"
#include "online/platform/steam_lobby.h"
#include "online/web/web_client.h"
#include "race/race_camera.h"
#include "race/sample_car.h"
#include "render/garage_scene.h"
#include "render/kept_pictures.h"
#include "render/post_passes.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/text_printing.h"
#include "screens/competitions.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/hud.h"
#include "ui/menu_cards.h"
#include "ui/message_box_catalogue.h"
#include "ui/race_standings.h"
#include "ui/widget_quads.h"

float MenuGlowClock = 0.0f;
float ResultsPhase = 0.0f;

namespace {

constexpr int kGlowTexture = 2;
constexpr int kSideShadeTexture = 5;
constexpr int kLogoTexture = 7;
constexpr int kAvatarTexture = 19;
// The avatars stand side by side in one row of the texture, so each takes 1/32 of its width.
constexpr int kAvatarCells = 32;
constexpr double kPi = 3.14159265358979;

// Cleared when the finishing screen is left and set by the first frame of the competition results,
// so the standings are traced once and not every frame.
bool ResultsTraced = false;

int32_t Stage()
{
    return LoadStage.load(std::memory_order_acquire);
}

// The stage is stored before the waiters are woken, so a woken thread finds the new value. The
// release store pairs with the acquire load in Stage(), which makes everything written before the
// change visible to the reader.
void SetStage(int32_t stage)
{
    LoadStage.store(stage, std::memory_order_release);
    WakeWaiters();
}

// Target and current screen become the same, so no switch is left pending and the screen appears
// without a fade. Storing TargetScreen alone, as other places here do, asks for the normal faded
// switch.
void ShowDirect(int32_t screen)
{
    TargetScreen.store(screen, std::memory_order_release);
    CurrentScreen.store(screen, std::memory_order_release);
    ScreenFade.store(1.0f, std::memory_order_release);
}

void PlayIfSound(SoundSource& sound)
{
    if (SoundVolume > 0.0f)
        sound.Play();
}

// tex05 at both sides, mirrored so that the texture's left edge lies at the screen edge.
void DrawSideStrips(float top, float alpha)
{
    BindBaseTexture(kSideShadeTexture);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    DrawTexturedQuad(OrthoLeft, OrthoBottom - 120.0f, OrthoLeft + 150.0f, top, 0.0f, 1.0f, 0.0f, 1.0f);
    DrawTexturedQuad(OrthoRight - 150.0f, OrthoBottom - 120.0f, OrthoRight, top, 1.0f, 0.0f, 0.0f, 1.0f);
}

void DrawLogoGroup()
{
    BindBaseTexture(kLogoTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(-90.0f, 90.0f, -50.0f, 130.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    PrintText(-45.0f, 113.0f, 0, 1.0f, 3, 2.088f, false, 0, "%s", "KESTRAVIN");
    PrintText(-43.0f, 97.5f, 0, 1.0f, 2, 0.9f, false, 0, "%s", "SKID VECTOR RALLY");
}

// Draws nothing for a track index outside the table, which also guards the TrackCaptions lookups.
// The depth test is on only for the card, so the flat drawing around it is unaffected.
void DrawTrackCard(float x, float y)
{
    const int t = CurrentSession.TrackIndex;
    if (t < 0 || t >= kTrackCount)
        return;
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(x, y, 400.0f, 200.0f, TrackCaptions[t].Name, TrackCaptions[t].Region, TrackCaptions[t].Name,
                    TrackCaptions[t].Region, 0.0f, 100 + t);
    glDisable(GL_DEPTH_TEST);
}

void DrawAvatarCell(int32_t avatar, float x, float y, float size)
{
    // An avatar number out of range shows the nearest valid cell. Avatar 31, the last, takes the
    // texture from 31/32 to 1.
    const int a = std::clamp(avatar, 0, kAvatarCells - 1);
    BindBaseTexture(kAvatarTexture);
    glColor4f(1.0f, 1.0f, 1.0f, FadeEase);
    DrawTexturedQuad(x - size / 2.0f, y - size / 2.0f, x + size / 2.0f, y + size / 2.0f,
                     static_cast<float>(a) / kAvatarCells, static_cast<float>(a + 1) / kAvatarCells, 0.0f, 1.0f);
    // Back to opaque white, so the fade does not tint what is drawn next.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// order holds racer indices by place: order[0] is the winner's index in session.Racers, printed as
// result 1.
void TraceResults(const RaceSession& session, const int order[], int count)
{
    for (int place = 0; place < count; ++place) {
        const RacerRecord& racer = session.Racers[order[place]];
        TraceLine("result %d %.12s %u", place + 1, racer.Nickname, RacerPointsNow(racer));
    }
}

// The race music fades out and the menu music comes back.
void LeaveResults(NavigationSound sound)
{
    if (MusicVolume > 0.0f)
        MusicState.store(MusicRaceBFadeOut, std::memory_order_release);
    TargetScreen.store(ScreenMainMenu, std::memory_order_release);
    PlayNavigationSound(sound);
}

// A session without a results screen of its own (a test session, or any mode without a
// branch) goes back to the main menu with a normal fade rather than stay on this screen.
void LeaveFinishing(RaceSession& session)
{
    switch (session.GameMode) {
    case GameModeGhostMatch: {
        const int t = session.TrackIndex;
        // The board count is a limit of its own, and a track's board may be null. In either case
        // only the upload is skipped and the results still follow.
        if (t >= 0 && t < kTrackBoardCount && Leaderboards[t])
            Leaderboards[t]->UploadGhost();
        ShowDirect(ScreenRaceResults);
        break;
    }
    case GameModeOnlineCompetition:
        if (SteamLobby) {
            SteamLobby->CloseRacerP2PSessions();
            SteamLobby->SetRaceTime(session.SessionTime);
        }
        ShowDirect(ScreenRaceResults);
        break;
    case GameModeOfflinePractice:
        ShowDirect(ScreenCompetitionResults);
        break;
    // The event's points and the championship record go to the web server once its slot is
    // idle; the screen moves on at once either way.
    case GameModeEvent:
        PostWebRequestWhenIdle(WebEventAddPoints);
        TargetScreen.store(ScreenEventResults, std::memory_order_release);
        break;
    case GameModeChampionship:
        PostWebRequestWhenIdle(WebChampionshipUpload);
        ShowDirect(ScreenRaceResults);
        break;
    default:
        TargetScreen.store(ScreenMainMenu, std::memory_order_release);
        break;
    }
}

// Uses SteamLobby without a check, so the caller must have made sure it is not null. A player who
// is not among the members gives 0, the same as a member whose status is 0.
int32_t LocalMemberStatus()
{
    for (const LobbyMember& member : SteamLobby->Members)
        if (member.SteamId.IsValid() && member.SteamId.ConvertToUint64() == PlayerProfile.ProfileSteamId)
            return member.Status;
    return 0;
}

// Step 4, where the place appears, plays both sounds. Steps 1 to 3, 5 and 6 play only the second,
// and later steps are silent.
void PlayResultsStepSounds(int step)
{
    if (step == 4)
        PlayIfSound(DriftGradeSound);
    if (step <= 6)
        PlayIfSound(DriftBankedSound);
}

// The horizontal offset of a statistic at progress p. It runs from -450 at p = 0 to about 0 at p =
// 0.75, fast at first and then settling: p = 0.375 already gives about -37. The last quarter runs
// from 0 out to 850, slowly and then fast. p must stay within 0 to 1, as a negative sine under the
// fractional power would give NaN.
float StatisticSlide(float p)
{
    if (p < 0.75f)
        return static_cast<float>(std::pow(std::sin(1.333 * p * kPi / 2.0), 0.25) * 450.0 - 450.0);
    return static_cast<float>(850.0 - std::pow(std::sin((1.0 - p) * 4.0 * kPi / 2.0), 0.25) * 850.0);
}

// The value is placed at -s and its label at s, so they come in from opposite sides, meet in the
// centre and leave past each other. The background flag is set for the label alone and cleared
// again so that later text does not get it.
void DrawStatistic(float p, const char* value, const char* russianLabel, const char* englishLabel)
{
    const float s = StatisticSlide(p);
    PrintText(-s, 15.0f, 4, 1.0f, 3, 3.25f, true, 1, "%s", value);
    TextBackgroundOnce = 1;
    PrintPlainText(s, -14.0f, 1, 1.0f, 2, 1.4f, 0, InLanguage(russianLabel, englishLabel));
    TextBackgroundOnce = 0;
}

// The place arrives in step 4, the rating change in step 5 and the money in step 6. Each line
// slides in only during its own step, s going from -850 to 0, and stays at x = 0 afterwards, so
// step 7 shows all three at rest. A place outside 1 to 5 prints no place line.
void DrawPayout(RaceSession& session, int step, float p)
{
    const float s = static_cast<float>(std::pow(std::sin(kPi / 2.0 * p), 0.25) * 850.0 - 850.0);
    static const char* const kPlaces[5] = {"1st PLACE", "2nd PLACE", "3rd PLACE", "4th PLACE", "5th PLACE"};
    const int place = GetSharedMaskedInt(session.FinishPlace);
    if (place >= 1 && place <= 5)
        PrintText(step == 4 ? -s : 0.0f, 80.0f, 4, 1.0f, 3, 3.25f, true, 1, "%s", kPlaces[place - 1]);
    TextBackgroundOnce = 1;
    PrintPlainText(step == 4 ? s : 0.0f, 51.0f, 1, 1.0f, 2, 1.4f, 0, InLanguage("ВЫПЛАТЫ", "PAYOUTS"));
    TextBackgroundOnce = 0;
    if (step >= 5) {
        const int32_t change = GetSharedMaskedInt(session.ScoreChange);
        // The sign is part of the format and the number is printed without it: a change of -3
        // reads "- R3".
        PrintText(step == 5 ? -s : 0.0f, -30.0f, 4, 1.0f, 3, 1.75f, true, 0, change >= 0 ? "+ R%1i" : "- R%1i",
                  change >= 0 ? change : -change);
    }
    if (step >= 6) {
        FormatMoney(static_cast<uint32_t>(GetSharedMaskedInt(session.SessionMoney)), 0);
        PrintText(step == 6 ? -s : 0.0f, -70.0f, 1, 1.0f, 3, 1.75f, true, 0, "+ %s", MoneyText);
    }
}

void DrawResultsStep(RaceSession& session, int step, float p)
{
    char value[kNumberTextSize + 16];
    switch (step) {
    case 1:
        std::snprintf(value, sizeof value, "%1i CLIPPING POINTS", GetSharedMaskedInt(session.BestClipCount));
        DrawStatistic(p, value, "КОНТРОЛЬНЫЕ ТОЧКИ", "BEST DRIFT");
        break;
    case 2:
        // The formatted number is left in the shared NumberText, so it is copied into value before
        // anything else can format over it.
        FormatThousands(static_cast<uint32_t>(GetSharedMaskedInt(session.BestDriftPoints)));
        std::snprintf(value, sizeof value, "%s PTS", NumberText);
        DrawStatistic(p, value, "ЛУЧШИЙ ДРИФТ", "BEST DRIFT");
        break;
    case 3:
        std::snprintf(value, sizeof value, "%1i KM/H", GetSharedMaskedInt(session.BestDriftSpeed));
        DrawStatistic(p, value, "МАКС. СКОРОСТЬ ДРИФТА", "MAX DRIFT SPEED");
        break;
    case 4: case 5: case 6: case 7:
        DrawPayout(session, step, p);
        break;
    // Step 8, the animation's last second, comes here and draws nothing.
    default:
        break;
    }
}

// Overwrites the active car with the garage's record of the current car, dropping any difference
// the session left in it. The slot number is clamped to stay inside the garage.
void RestoreActiveCar()
{
    CopyCarRecord(ActiveCar, PlayerProfile.GarageCars[std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1)]);
}

// Takes the rating penalty, puts the music and the car back, and leaves the lobby before it
// requests the menus. The request comes last because it wakes the waiting threads. The screen does
// not change here: the pause menu stays until LeaveForMainMenuWhenLoaded sees the load done.
void QuitSession()
{
    Profile& profile = PlayerProfile;
    SetMaskedInt(&profile.ProfileScore,
                 RatingAfterQuit(GetMaskedInt(&profile.ProfileScore), CurrentSession.RacerCount));
    if (MusicVolume > 0.0f) {
        // Straight back to the menu music: no race track is left to fade out.
        MusicTracks().Stop(RaceTrackA);
        MusicTracks().Stop(RaceTrackB);
        MusicFade = 1.0f;
        MusicState.store(MusicMenuStart, std::memory_order_release);
    }
    RestoreActiveCar();
    if (SteamLobby)
        SteamLobby->LeaveRaceLobby();
    ResetOnlineRace();
    SetStage(LoadMenuRequested);
}

// The camera and the photo settings are written before PhotoMode is stored with release, so a
// thread that reads the 1 with acquire also sees them. The target is the race screen, since photo
// mode runs there and not on a screen of its own.
void StartPhotoMode()
{
    const int car = std::clamp(CameraCar.load(std::memory_order_acquire), 0, kMaxRacers - 1);
    SetUpPhotoCamera(Cars[car]);
    PhotoZoom = 0.0f;
    PhotoVignette = 50.0f;
    PhotoHelpAlpha = 2.0f;
    PhotoKeyLatch = 0;
    PhotoMode.store(1, std::memory_order_release);
    TargetScreen.store(ScreenRace, std::memory_order_release);
}

void OpenTuning()
{
    TargetScreen.store(ScreenTuning, std::memory_order_release);
    // Tuning is to come back to the pause menu, not to the screen it would otherwise return to.
    ReturnScreen = ScreenPause;
    EntrySelectPending = 0;
    EntryColumn = 0;
    EntryRow = 0;
}

} // namespace

void RunPauseMenuKeys()
{
    ItemMap map;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            map.SetLive(row, column);
    RunGridArrows(map);
    const uint32_t action = kNeedNoBox | kNeedLoaded;
    if (KeyAccepted(kKeyEnter, action)) {
        // Row and column are packed into one number: row 1, column 2 gives 12, the chat switch.
        // The numbers must match the card positions in DrawPauseCards.
        switch (SelectedRow * 10 + SelectedColumn) {
        case 0:   // the switch back to the race resumes the car sounds, once
            TargetScreen.store(ScreenRace, std::memory_order_release);
            break;
        case 10: QuitSession(); break;
        case 1: OpenTuning(); break;
        case 11: StartPhotoMode(); break;
        case 2: CameraStyle = (CameraStyle + 1) % 3; break;
        case 12: ChatVisible = !ChatVisible; break;
        default: break;
        }
        PlayNavigationSound(NavigationSoundClick);
    }
    if (KeyAccepted(kKeyEscape, action)) {
        TargetScreen.store(ScreenRace, std::memory_order_release);
        PlayNavigationSound(NavigationSoundClick);
    }
}

namespace {

// This frame's pause backdrop: shown from the kept copy, or drawn afresh to be kept.
bool PauseBackdropFromCopy = false;
// ShowKeptPauseBackdrop sets both flags. At most one of them is true, and off the pause screen
// both are false.
bool PauseBackdropToKeep = false;

// What the backdrop shows: the showroom picture and the blurred copy the showroom left, the
// race frame, the blackout over the showroom picture, and whether the cards are frosted.
PictureSource PauseBackdropSource()
{
    PictureSource source;
    // The kept copy is valid only while these values stay the same. The two counters change with a
    // newly drawn picture, and the texture names are included because a recreated texture can have
    // another name. Anything new that the backdrop shows needs its value here, or a stale copy
    // would stay on screen.
    const uint32_t values[] = {RaceFramesDrawn,
                               ShowroomPicturesDrawn,
                               SourceValue(SceneBlackout),
                               static_cast<uint32_t>(LowQualityEffects),
                               RenderTargetTextures[1],
                               RenderTargetTextures[6],
                               BaseTextures[kSideShadeTexture].GlName};
    std::copy(std::begin(values), std::end(values), source.Values);
    return source;
}

// The last race image, sharp, with its blurred copy behind the cards.
void DrawFrozenRace()
{
    if (PauseBackdropFromCopy)
        return;
    const GLuint picture = RacePicture();
    if (!LowQualityEffects) {
        // The passes alternate between targets 2 and 3, because a pass cannot read the texture it
        // is drawing into. The final blur ends up in target 3. Low quality skips all four.
        RenderBlurMenuPass(picture, RenderTargetTextures[2], 10);
        RenderBlurMenuPass(RenderTargetTextures[2], RenderTargetTextures[3], 1);
        RenderBlurMenuPass(RenderTargetTextures[3], RenderTargetTextures[2], 2);
        RenderBlurMenuPass(RenderTargetTextures[2], RenderTargetTextures[3], 3);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    // Rectangle textures are addressed in pixels, so the quad's texture coordinates run to the
    // screen size and not to 1. The 2D target is enabled again afterwards for the side strips.
    glEnable(GL_TEXTURE_RECTANGLE);
    glBindTexture(GL_TEXTURE_RECTANGLE, picture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(OrthoLeft, OrthoBottom, OrthoRight, OrthoTop, 0.0f, static_cast<float>(ScreenWidth), 0.0f,
                     static_cast<float>(ScreenHeight));
    glDisable(GL_TEXTURE_RECTANGLE);
    glEnable(GL_TEXTURE_2D);
    DrawSideStrips(OrthoTop + 120.0f, 0.85f);
    // Kept after the side strips, so that the copy holds them, and before the header and cards,
    // which change from frame to frame and must not be in it.
    if (PauseBackdropToKeep)
        KeepPicture(KeptPauseBackdrop, PauseBackdropSource());
}

void DrawPauseCards()
{
    glEnable(GL_DEPTH_TEST);
    const auto& h = ItemHighlight;
    static const char* const kCameraStyles[3] = {"< > REGULAR", "< > ACTION", "< > STATIC"};
    const char* camera = kCameraStyles[std::clamp(CameraStyle, 0, 2)];
    const char* chat = ChatVisible ? "< > DISPLAY" : "< > HIDE";
    // The cards meet without gaps: the columns are 200 apart, which is the card width, and the
    // rows 2 * 16.666 apart, which is the card height.
    const float w = 200.0f, ch = 33.333f, up = 16.666f;
    DrawPictureCard(-200.0f, up, w, ch, Cp1251Text("ПРОДОЛЖИТЬ"), Cp1251Text("ГОНКУ"), "CONTINUE", "RACE", h[0][0], -1);
    DrawPictureCard(-200.0f, -up, w, ch, Cp1251Text("ВЫЙТИ"), Cp1251Text("ИЗ СЕССИИ"), "QUIT", "SESSION", h[1][0], -1);
    DrawPictureCard(0.0f, up, w, ch, Cp1251Text("НАСТРОЙКА"), "", "TUNING", "", h[0][1], -1);
    DrawPictureCard(0.0f, -up, w, ch, Cp1251Text("ФОТО"), Cp1251Text("РЕЖИМ"), "PHOTO", "MODE", h[1][1], -1);
    DrawPictureCard(200.0f, up, w, ch, camera, Cp1251Text("КАМЕРА"), camera, "VIEW CAMERA", h[0][2], -1);
    DrawPictureCard(200.0f, -up, w, ch, chat, Cp1251Text("ЧАТ В ГОНКЕ"), chat, "CHAT IN THE RACE", h[1][2], -1);
    glDisable(GL_DEPTH_TEST);
}

} // namespace

// The count is clamped so that a bad value cannot lead past the racer array. With several matches
// the first slot is returned.
int LocalRacerSlot(const RaceSession& session)
{
    for (int k = 0; k < std::clamp(session.RacerCount, 0, kMaxRacers); ++k)
        if (session.Racers[k].CarIndex == 0)
            return k;
    return -1;
}

// A rating of 100 in a race of four becomes 97, and a rating of 2 in a race of five becomes 0.
// Alone, or with a count of 0, nothing is lost.
int32_t RatingAfterQuit(int32_t rating, int32_t racerCount)
{
    return std::max(rating - std::max(racerCount - 1, 0), 0);
}

// ---- the backdrop of 32, 33 and 34 ----

void DrawRaceFlowBackdrop()
{
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    // The colour changes between the two pairs of vertices, which gives a gradient from a quarter
    // of the grey at the bottom to the full grey at the top.
    glColor4f(0.25f * ColorLightGrey[0], 0.25f * ColorLightGrey[1], 0.25f * ColorLightGrey[2], 1.0f);
    glVertex2f(OrthoLeft, OrthoBottom);
    glVertex2f(OrthoRight, OrthoBottom);
    glColor4f(ColorLightGrey[0], ColorLightGrey[1], ColorLightGrey[2], 1.0f);
    glVertex2f(OrthoRight, OrthoTop);
    glVertex2f(OrthoLeft, OrthoTop);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawSideStrips(OrthoTop + 250.0f, 1.0f);
    // The glow moves between -200 and 200 across and between -50 and 150 in height. The factor
    // 0.72 makes the two motions differ in speed, so the path does not close after one turn.
    MenuGlowClock += 0.0125f * static_cast<float>(FrameTime);
    const float t = MenuGlowClock;
    const float x = 200.0f * std::cos(t);
    const float y = 100.0f * std::sin(0.72f * t) + 50.0f;
    // The glow is added to the background and can only brighten it. Normal blending and white are
    // restored below for whatever the calling screen draws next.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    BindBaseTexture(kGlowTexture);
    glColor4f(ColorWhite[0], ColorWhite[1], ColorWhite[2], 0.35f);
    DrawTexturedQuad(x - 400.0f, y - 400.0f, x + 400.0f, y + 400.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---- 32 ----

void DrawRaceLoading()
{
    DrawRaceFlowBackdrop();
    DrawLogoGroup();
    PrintText(0.0f, -80.0f, 0, 1.0f, 1, 0.55f, false, 1, "%s", "WORK IN PROGRESS");
    PrintText(0.0f, -87.0f, 0, 1.0f, 1, 0.55f, false, 1, "%s",
              "PLEASE SEND US YOUR IDEAS FOR FUTURE DEVELOPING VIA STEAM COMMUNITY HUB");
    DrawTrackCard(0.0f, -40.0f);
    if (Stage() == LoadRaceDone) {
        // The race start and the results animation share this counter, so it is cleared before
        // each of them.
        CountdownStep = 0;
        BeginRaceFrames();
    }
}

// ---- 33 ----

void DrawRaceFinishing()
{
    RaceSession& session = CurrentSession;
    DrawRaceFlowBackdrop();
    DrawLogoGroup();
    DrawTrackCard(0.0f, -40.0f);
    // This screen is still drawn while a faded switch to the next one is under way, and by then
    // the stage is LoadMenuReady again. Without the check of TargetScreen the menus would be
    // requested a second time.
    if (Stage() == LoadMenuReady && TargetScreen.load(std::memory_order_acquire) == ScreenRaceFinishing) {
        // The player's own racer takes the recording, whichever slot it holds.
        const int local = LocalRacerSlot(session);
        // Copied before the menus are requested, while car 0 is still as the race left it. The
        // size is that of the session's Frames, so Recording must be at least as large.
        if (local >= 0)
            std::memcpy(session.Racers[local].Frames, Cars[0].Recording, sizeof session.Racers[local].Frames);
        SetStage(LoadMenuRequested);
    } else if (Stage() == LoadMenuDone) {
        // Returning to LoadMenuReady keeps this branch from running again. The profile is saved
        // and the counter cleared before LeaveFinishing chooses the screen, so the results
        // animation begins from step 0.
        SetStage(LoadMenuReady);
        CountdownStep = 0;
        SaveProfile();
        ResultsTraced = false;
        LeaveFinishing(session);
    }
}

// ---- 34 ----

int32_t RatingChange(int32_t racerCount, int place)
{
    // With four racers the places give +6, +3, 0 and -3: each place further down costs 3. A lone
    // racer gets 2 * 0 - 1 + 1 = 0.
    return place <= 0 ? 0 : 2 * (racerCount - place) - place + 1;
}

void ComputeRaceResults(RaceSession& session)
{
    int order[kMaxRacers];
    const int count = RankRacers(session, order);
    int place = 0;
    for (int k = 0; k < count; ++k)
        if (session.Racers[order[k]].CarIndex == 0)
            place = k + 1;   // with several, the last counts
    // In the other modes ScoreChange keeps the value it had. A session without the player's car
    // leaves place at 0, which gives a change of 0.
    if (session.GameMode == GameModeGhostMatch || session.GameMode == GameModeOnlineCompetition)
        SetSharedMaskedInt(session.ScoreChange, RatingChange(session.RacerCount, place));
    SetSharedMaskedInt(session.FinishPlace, place);
    // DrawRaceResults tests this flag, so the ranking and the rating change are worked out once
    // and stay fixed during the animation.
    session.StandingsSorted = 1;
}

// The first 6 seconds are three steps of 2 seconds, the next 5 are five steps of 1 second. t = 3
// gives step 2 at phase 0.5, and t = 7.25 gives step 5 at phase 0.25. Outside 0 to 11 the phase is
// left untouched, so the caller must set it beforehand.
int ResultsStepAt(double t, float* phase)
{
    if (t < 0.0 || t >= 11.0)
        return 0;
    if (t < 6.0) {
        const int interval = static_cast<int>(t / 2.0);
        *phase = static_cast<float>(0.5 * (t - 2.0 * interval));
        return interval + 1;
    }
    const int interval = static_cast<int>(t) - 6;
    *phase = static_cast<float>(t - std::floor(t));
    return interval + 4;
}

void ReleaseRacePayout(RaceSession& session)
{
    // Only completed tasks move on to acknowledged; tasks in another state stay as they are. The
    // count is clamped to the size of the state array.
    int32_t* states = PlayerProfile.TaskStates;
    for (int i = 0; i < std::clamp(TaskCount, 0, kTaskStateCount); ++i)
        if (states[i] == TaskCompleted)
            states[i] = TaskAcknowledged;
    PayoutPending = 1;
    if (session.GameMode == GameModeGhostMatch) {
        TargetScreen.store(ScreenCompetitionResults, std::memory_order_release);
    } else if (session.GameMode == GameModeOnlineCompetition) {
        RequestScreenAt(ScreenOnlineLobby, 5, 2);
        if (MusicVolume > 0.0f)
            MusicState.store(MusicRaceBFadeOut, std::memory_order_release);
        if (SteamLobby) {
            SteamLobby->SetLobbyStatus(0);
            // The player's own status is sent only when it is not already 0.
            if (LocalMemberStatus() != 0)
                SteamLobby->SetMemberStatus(0);
        }
    } else {
        TargetScreen.store(ScreenMainMenu, std::memory_order_release);   // no results screen of its own
    }
}

void DrawRaceResults()
{
    RaceSession& session = CurrentSession;
    DrawRaceFlowBackdrop();
    if (!session.StandingsSorted)
        ComputeRaceResults(session);
    const double t = session.FinishBannerTimer;
    float phase = 0.0f;
    const int step = ResultsStepAt(t, &phase);
    if (step > 0) {
        ResultsPhase = phase;
        // The counter moves up one step at a time and only on entering a step, so a step's sounds
        // play once and not on every frame.
        if (CountdownStep == step - 1) {
            CountdownStep = step;
            PlayResultsStepSounds(step);
        }
    }
    // At the very start the phase is 0 and nothing is drawn yet. Once the clock has passed 11
    // seconds the last phase and step remain, and step 8 draws nothing.
    if (ResultsPhase > 0.0f)
        DrawResultsStep(session, CountdownStep, ResultsPhase);
    session.FinishBannerTimer += 0.01 * RenderFrameTime;
    // t is the clock before this frame's advance, so the test holds only in the frame that crosses
    // 10 seconds. The payout is thus released once, although the screen goes on being drawn.
    if (t <= 10.0 && session.FinishBannerTimer > 10.0)
        ReleaseRacePayout(session);
}

// ---- 35 ----

void RunCompetitionResultsKeys()
{
    // The screen has a single live item, so left and right only make their sound. Enter and Escape
    // leave in the same way and differ only in the sound played.
    ItemMap map;
    map.SetLive(0, 0);
    if (KeyAccepted(kKeyLeft, kNeedNoBox | kNeedNoWebRequest))
        PlayNavigationSound(NavigationSoundMoved);
    if (KeyAccepted(kKeyRight, kNeedNoBox | kNeedNoWebRequest))
        PlayNavigationSound(NavigationSoundMoved);
    if (KeyAccepted(kKeyUp, kNeedNoBox))
        StepUp(map);
    if (KeyAccepted(kKeyDown, kNeedNoBox))
        Drop(map, true);
    const uint32_t action = kNeedNoBox | kNeedLoaded;
    if (SelectedColumn == 0 && KeyAccepted(kKeyEnter, action))
        LeaveResults(NavigationSoundClick);
    if (KeyAccepted(kKeyEscape, action))
        LeaveResults(NavigationSoundMoney);
}

namespace {

// One line of the leaderboard: place, avatar, nickname and points.
void DrawLeaderboardLine(const RacerRecord& racer, int place)
{
    // place counts from 0: the winner stands at y = 90 as #1, and each further line is 12 lower.
    const float y = 90.0f - 12.0f * static_cast<float>(place);
    PrintText(105.0f, y, 0, FadeEase, 2, 0.85f, false, 0, "#%1i", place + 1);
    DrawAvatarCell(racer.AvatarIndex, 130.0f, y, 12.0f);
    PrintText(140.0f, y, 0, FadeEase, 2, 0.85f, false, 0, "%.12s", racer.Nickname);
    FormatThousands(RacerPointsNow(racer));
    PrintText(295.0f, y, 0, FadeEase, 2, 0.85f, false, 2, "%s PTS", NumberText);
}

} // namespace

void DrawCompetitionResults()
{
    const RaceSession& session = CurrentSession;
    int order[kMaxRacers];
    const int count = RankRacers(session, order);
    if (!ResultsTraced) {
        ResultsTraced = true;
        TraceResults(session, order, count);
    }
    RunCompetitionResultsKeys();
    DrawScreenHeader(Cp1251Text("ФИНИШ"), Cp1251Text("РЕЗУЛЬТАТЫ"), Cp1251Text("СОРЕВНОВАНИЯ"), "FINISH",
                     "COMPETITION", "RESULTS");
    DrawTrackCard(-100.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    DrawPictureCard(200.0f, 16.666f, 200.0f, 166.666f, "", Cp1251Text("ТАБЛИЦА"), "", "LEADERBOARD", 0.0f, -1);
    for (int place = 0; place < count; ++place)
        DrawLeaderboardLine(session.Racers[order[place]], place);
    DrawPictureCard(200.0f, -83.333f, 200.0f, 33.333f, "", Cp1251Text("ПРОДОЛЖИТЬ"), "", "CONTINUE",
                    ItemHighlight[0][0], -1);
    glDisable(GL_DEPTH_TEST);
}

// ---- 101 ----

void SetUpPhotoCamera(const CSampleCar& car)
{
    // The car's local x axis is reversed, flattened to the ground and brought to length 1; an
    // exactly vertical axis skips the division by zero. With an axis of (0.6, 0, 0.8) the
    // direction is (-0.6, 0, -0.8), and the camera stands at the car's position plus (7.2, 1.15,
    // 9.6).
    const PxVec3 x = car.RenderPose.q.getBasisVector0();
    Vector3 d = {-x.x, 0.0f, -x.z};
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length > 0.0f)
        d = {d.x / length, 0.0f, d.z / length};
    PhotoCameraDirection = d;
    PhotoCameraUp = {0.0f, 1.0f, 0.0f};
    const PxVec3& p = car.RenderPose.p;
    PhotoCameraPosition = {p.x - 12.0f * d.x, p.y - 12.0f * d.y + 1.15f, p.z - 12.0f * d.z};
}

namespace {

// The menus came back after QUIT SESSION: the main menu follows on the next frame, without a
// fade-out; this frame still shows the pause menu.
void LeaveForMainMenuWhenLoaded()
{
    if (Stage() != LoadMenuDone)
        return;
    // With the stage moved on, the test above fails in the next frame, so the switch is requested
    // once.
    SetStage(LoadMenuReady);
    RestoreActiveCar();
    TargetScreen.store(ScreenMainMenu, std::memory_order_release);
    ScreenFade.store(-1.0f, std::memory_order_release);
}

} // namespace

bool ShowKeptPauseBackdrop()
{
    const bool paused = CurrentScreen.load(std::memory_order_relaxed) == ScreenPause;
    // Off the pause screen the copy is not even tried. A changed source makes the attempt fail,
    // and DrawFrozenRace then draws the backdrop afresh and keeps it.
    PauseBackdropFromCopy = paused && ShowKeptPicture(KeptPauseBackdrop, PauseBackdropSource());
    PauseBackdropToKeep = paused && !PauseBackdropFromCopy;
    return PauseBackdropFromCopy;
}

// The keys run first, so this frame already shows their effect. The backdrop is drawn outside the
// box shrink, which covers only the header, the cards and the status text. The check for the
// finished load comes last, after the whole menu has been drawn.
void DrawPauseMenu()
{
    RunPauseMenuKeys();
    DrawFrozenRace();
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("ПАУЗА"), Cp1251Text("ПРОДОЛЖИТЬ ГОНКУ "), Cp1251Text("ИЛИ ВЫЙТИ"), "PAUSE",
                     "CONTINUE RACE ", "OR QUIT");
    DrawPauseCards();
    // Shown only on the quit card and only with other racers present, which is exactly when
    // RatingAfterQuit takes points off a rating above 0.
    if (SelectedRow == 1 && SelectedColumn == 0 && CurrentSession.RacerCount > 1) {
        StatusTextTimer = 0.0f;
        StatusText = "IN CASE OF QUIT YOUR RATING WILL BE REDUCED!";
    }
    EndBoxShrink();
    LeaveForMainMenuWhenLoaded();
}
