/*
 * Runs the start-up picture that waits for the loading to end, and the main menu with its grid of
 * cards and its chat. Each start-up frame draws in layers and then asks LeaveStartupScreen whether
 * to stay, go on or quit; going on leads to the menu, the nickname form or a test race. The menu
 * frame handles keys and typing first and then draws from the shared selection, highlights and
 * fade. A card that opens another screen requests it through TargetScreen, and the change follows
 * when the fade-out ends, whereas leaving the start-up screen sets both screen numbers at once.
 */
#include "screens/startup_main_menu.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/clock_state.h"
#include "app/hand_off_state.h"
#include "app/key_state.h"
#include "app/run_state.h"
#include "audio/interface_sounds.h"
#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "online/online_race.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_leaderboards.h"
#include "online/platform/steam_lobby.h"
#include "online/web/web_client.h"
#include "platform/steam/steam_api.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/kept_pictures.h"
#include "render/text_printing.h"
#include "screens/car_views.h"
#include "screens/competitions.h"
#include "screens/navigation.h"
#include "screens/profile_forms.h"
#include "screens/screen_driver.h"
#include "ui/car_info_card.h"
#include "ui/chat_line.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

float GlowClock = 0.0f;
float MenuChatCursorPhase = 0.0f;

namespace {

// The version board's look-up has answered once it found the board or its call is over.
bool VersionLookupAnswered()
{
    // A missing board object counts as no answer, so the start-up screen keeps waiting. A finished
    // call without a board counts as an answer, and VersionFound then makes LeaveStartupScreen
    // quit.
    return VersionLeaderboard &&
           (VersionLeaderboard->BoardFound || !VersionLeaderboard->FindResult.IsActive());
}

bool VersionFound()
{
    return VersionLeaderboard && VersionLeaderboard->BoardFound;
}

// Makes both numbers equal, so no fade-out runs and SwitchScreen with its resets is passed by; the
// caller has to prepare the new screen itself. CurrentScreen goes last, so a thread that acquires
// the new value from it also sees the new target.
void SetDirectScreen(int32_t screen)
{
    TargetScreen.store(screen, std::memory_order_release);
    CurrentScreen.store(screen, std::memory_order_release);
}

void SetupTestSession()
{
    ResetOnlineRace();
    RaceSession& session = CurrentSession;
    session.GameMode = GameModeTestSession;
    session.TrackIndex = 2;
    session.SessionTime = 1800;
    session.LightPreset = 3;
    session.CollisionsEnabled = 1;
    session.RacerCount = 1;
    session.MaxRacers = 5;
    const Profile& profile = PlayerProfile;
    RacerRecord& racer = session.Racers[0];
    racer.SteamId = profile.ProfileSteamId;
    std::memcpy(racer.Nickname, profile.PlayerNickname, sizeof racer.Nickname);
    racer.TeamValue = profile.TeamValue;
    std::memcpy(racer.TeamName, profile.TeamName, sizeof racer.TeamName);
    racer.AvatarIndex = profile.ProfileAvatar;
    racer.MemberState = 3;
    // The clamp keeps a stored index outside the garage from reading past the array: -1 takes slot
    // 0.
    const CarRecord& car = profile.GarageCars[std::clamp(profile.CurrentCar, 0, kGarageSlots - 1)];
    racer.Car.ModelId = car.ModelId;
    CopyCarRecord(racer.Car, car);
    racer.CarIndex = 0;
    racer.Kind = 0;
    SetMaskedInt(&racer.TotalPoints, 0);
    Cars[0].RacerSlot = 0;
    for (int i = 0; i < CarModelCount; ++i)
        SetupNewCar(i, StoreCars[i]);
    SetDirectScreen(ScreenRaceLoading);
    // Stored last and with release: a thread that acquires this stage finds the session, the racer
    // and the car above completely filled.
    LoadStage.store(LoadRaceRequested, std::memory_order_release);
}

constexpr int kStartupShadeTexture = 5;

// The gradient and the side shades look the same in every frame: drawn in the first, then shown
// from their kept copy under the drifting glow.
PictureSource StartupBackgroundSource()
{
    PictureSource source;
    source.Values[0] = BaseTextures[kPlainWhiteTexture].GlName;
    source.Values[1] = BaseTextures[kStartupShadeTexture].GlName;
    return source;
}

void DrawStartupBackground()
{
    const PictureSource source = StartupBackgroundSource();
    if (ShowKeptPicture(KeptStartupBackground, source))
        return;
    BindBaseTexture(kPlainWhiteTexture);
    const Shade dark = {ColorLightGrey[0] * 0.25f, ColorLightGrey[1] * 0.25f, ColorLightGrey[2] * 0.25f};
    DrawGradientQuad(OrthoLeft, OrthoBottom, OrthoRight, OrthoTop, dark, 1.0f, Shifted(ColorLightGrey, 0.0f), 1.0f);
    BindBaseTexture(kStartupShadeTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(OrthoLeft, OrthoBottom - 120.0f, OrthoLeft + 150.0f, OrthoTop + 250.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    DrawTexturedQuad(OrthoRight - 150.0f, OrthoBottom - 120.0f, OrthoRight, OrthoTop + 250.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    // Has to stay after the last fixed quad and ahead of the glow: anything drawn later would be
    // missing from the copy, and a glow drawn earlier would be frozen into it.
    KeepPicture(KeptStartupBackground, source);
}

void DrawStartupGlow()
{
    GlowClock += 0.0125f * FrameTimeFloat();
    // Adds the glow to the background instead of covering it; the normal blend is set again at the
    // end because the texts drawn next rely on it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    BindBaseTexture(2);
    glColor4f(ColorWhite[0], ColorWhite[1], ColorWhite[2], 0.35f);
    // The centre swings between -200 and 200 across and between -50 and 150 in height. The factor
    // 0.72 makes 18 vertical swings last as long as 25 horizontal ones, so the path takes long to
    // repeat.
    const float x = 200.0f * std::cos(GlowClock);
    const float y = 100.0f * std::sin(0.72f * GlowClock) + 50.0f;
    DrawTexturedQuad(x - 400.0f, y - 400.0f, x + 400.0f, y + 400.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void DrawStartupTexts()
{
    BindBaseTexture(4);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(-160.0f, -180.0f, 160.0f, -140.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    PrintText(0.0f, -187.0f, 1, 1.0f, 2, 0.4f, false, 1,
              "ALL PRODUCT NAMES, LOGOS, AND BRANDS ARE PROPERTY OF THEIR RESPECTIVE OWNERS.");
    PrintText(0.0f, -194.0f, 1, 1.0f, 2, 0.4f, false, 1,
              "ALL COMPANY, PRODUCT AND SERVICE NAMES USED IN THIS PROGRAM ARE FOR TECHNOLOGYCAL IDENTIFICATION "
              "PURPOSES ONLY.");
    BindBaseTexture(7);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(-90.0f, 90.0f, -50.0f, 130.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    PrintText(-45.0f, 113.0f, 0, 1.0f, 3, 2.088f, false, 0, "KESTRAVIN");
    PrintText(-43.0f, 97.5f, 0, 1.0f, 2, 0.9f, false, 0, "SKID VECTOR RALLY");
    PrintText(0.0f, -80.0f, 0, 1.0f, 1, 0.55f, false, 1, "WORK IN PROGRESS");
    PrintText(0.0f, -87.0f, 0, 1.0f, 1, 0.55f, false, 1,
              "PLEASE SEND US YOUR IDEAS FOR FUTURE DEVELOPING VIA STEAM COMMUNITY HUB");
    BindBaseTexture(kPlainWhiteTexture);
    DrawFlatQuad(OrthoLeft, OrthoBottom, OrthoRight, OrthoBottom + 25.0f, Shifted(ColorBlack, 0.0f), 1.0f);
    DrawFlatQuad(OrthoLeft, OrthoTop - 25.0f, OrthoRight, OrthoTop, Shifted(ColorBlack, 0.0f), 1.0f);
}

void DrawStartupBar()
{
    const bool loaded = LoadStage.load(std::memory_order_acquire) == LoadMenuReady;
    // Raises the bar's alpha by 0.02 per unit of frame time while loading and lowers it once the
    // menus are ready, so a full fade takes 50 units. LeaveStartupScreen does not wait for the
    // fade to end.
    const float step = (loaded ? -0.02f : 0.02f) * FrameTimeFloat();
    const float alpha = std::clamp(StartupBarAlpha.load(std::memory_order_relaxed) + step, 0.0f, 1.0f);
    StartupBarAlpha.store(alpha, std::memory_order_relaxed);
    DrawLoadingBar(0.0f, OrthoBottom + 3.0f, alpha);
    PrintText(OrthoRight - 10.0f, OrthoTop - 17.0f, 2, 1.0f, 2, 0.6f, false, 2, "Version %1i Build %1i",
              GetMaskedInt(&VersionMajor), GetMaskedInt(&VersionMinor));
}

} // namespace

// Returns true both while waiting and after moving on, so true does not tell the caller that the
// screen was left. The menu is set as the default screen, and the later branches replace it with
// the nickname form or the test race.
bool LeaveStartupScreen()
{
    if (LoadStage.load(std::memory_order_acquire) != LoadMenuReady || !VersionLookupAnswered())
        return true;
    KeyLatch = 1;
    ReleaseKeptPicture(KeptStartupBackground);   // the start-up screen never comes back
    SetDirectScreen(ScreenMainMenu);
    if (!VersionFound()) {
        QuitRequested.store(1, std::memory_order_release);
        return false;
    }
    if (SteamLobby) {
        if (SteamLobby->InvitedLobbyId.IsValid())
            SteamLobby->JoinLobby(SteamLobby->InvitedLobbyId);
        SteamLobby->FindChatLobbies();
    }
    // The nickname comes first: a first run on the test track must not reach the form with the
    // race load requested, where no key of the form acts.
    if (PlayerProfile.PlayerNickname[0] == 0) {
        OpenProfileForm(true);
        SetDirectScreen(ScreenProfile);
    } else if (TestTrack) {
        SetupTestSession();
    }
    // Both screen numbers are equal by now, so UpdateScreenFade brings the new screen in from 0
    // instead of fading anything out.
    ScreenFade.store(0.0f, std::memory_order_release);
    return true;
}

bool DrawStartupScreen()
{
    MenuLoadTimer.store(MenuLoadTimer.load(std::memory_order_relaxed) + 0.01f * FrameTimeFloat(),
                        std::memory_order_relaxed);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    DrawStartupBackground();
    DrawStartupGlow();
    DrawStartupTexts();
    DrawStartupBar();
    // Asked after the drawing but returned only once the GL state is restored, so the projection
    // stack stays balanced on the way to a quit too.
    const bool goOn = LeaveStartupScreen();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return goOn;
}

namespace {

// The send card is also the input line: typed characters reach the chat only while it is selected.
bool ChatLineSelected()
{
    return SelectedRow == 3 && SelectedColumn == 2;
}

// Marks the cells the arrow keys may stop on. Row 2 has no cell in column 2, because the chat card
// there is 133.333 high and covers the height of rows 1 and 2 of the first column.
ItemMap MainMenuMap()
{
    ItemMap map;
    for (int column = 0; column < 3; ++column) {
        map.SetLive(0, column);
        map.SetLive(1, column);
        map.SetLive(3, column);
    }
    map.SetLive(2, 0);
    map.SetLive(2, 1);
    return map;
}

// A card whose screen is not built yet answers with the "unavailable" box.
void AskUnavailable()
{
    MessageBoxHover = 0;
    MessageBoxRequest = 10;
    PlayNavigationSound(3);
}

void OpenCard()
{
    // Row and column form one number, so row 2, column 1 is case 21; this holds while there are
    // fewer than ten columns. Cases that break end with the opening sound, those that return skip
    // it.
    switch (SelectedRow * 10 + SelectedColumn) {
    case 0:
        TargetScreen.store(ScreenCompetitions, std::memory_order_release);
        LobbySearchCooldown = 0.0f;
        break;
    case 1:
        TargetScreen.store(ScreenTuning, std::memory_order_release);
        // Needed on each entry, since the tuning screen draws the race picture behind itself when
        // ReturnScreen is the pause screen.
        ReturnScreen = ScreenMainMenu;
        EntrySelectPending = 0;   // the tuning screen always opens on its first category
        EntryColumn = 1;          // box 33's OK comes back to this card
        EntryRow = 0;
        break;
    case 2:
        EntryScroll = PlayerProfile.CurrentCar;
        RequestScreenAt(ScreenGarage, 0, 0);
        break;
    case 10: AskUnavailable(); return;
    case 11: TargetScreen.store(ScreenModification, std::memory_order_release); break;
    case 12: TargetScreen.store(ScreenOnlinePlayers, std::memory_order_release); break;
    case 20: OpenCarView(); break;
    case 21:
        OpenProfileForm(false);
        EntryScroll = FormAvatar;
        RequestScreenAt(ScreenProfile, 0, 0);
        break;
    case 30:
        // SteamFriends() is null while the Steam API is not initialised; the card then just plays
        // its sound.
        if (SteamFriends())
            SteamFriends()->ActivateGameOverlayToUser("achievements", CSteamID(PlayerProfile.ProfileSteamId));
        break;
    case 31: TargetScreen.store(ScreenOptions, std::memory_order_release); break;
    case 32:
        if (SteamLobby && SteamLobby->ChatInput[0])
            SteamLobby->SendGlobalChatInput();
        return;
    default: AskUnavailable(); return;
    }
    PlayNavigationSound(2);
}

} // namespace

// The arrows run first, so Enter accepted in the same frame opens the card they have just reached.
// Moving needs only a closed message box, while Enter and Escape also wait for loaded content and
// for a running web request to end.
void RunMainMenuKeys()
{
    const ItemMap map = MainMenuMap();
    if (KeyAccepted(kKeyLeft, kNeedNoBox))
        RowScanLeft(map);
    if (KeyAccepted(kKeyRight, kNeedNoBox))
        RowScanRight(map);
    if (KeyAccepted(kKeyUp, kNeedNoBox))
        ColumnScanUp(map);
    if (KeyAccepted(kKeyDown, kNeedNoBox))
        ColumnScanDown(map);
    const uint32_t actionTerms = kNeedLoaded | kNeedNoBox | kNeedNoWebRequest;
    if (KeyAccepted(kKeyEnter, actionTerms))
        OpenCard();
    if (KeyAccepted(kKeyEscape, actionTerms)) {
        MessageBoxRequest = 35;
        MessageBoxHover = 0;
        PlayNavigationSound(4);
    }
}

void RunMainMenuChatTyping()
{
    // DrawMainMenu runs the keys before this, so a box they request in this frame already stops
    // the typing.
    if (!ChatLineSelected() || !CharTyped || !SteamLobby || MessageBoxRequest != 0)
        return;
    if (CurrentScreen.load(std::memory_order_relaxed) != TargetScreen.load(std::memory_order_relaxed) ||
        LoadStage.load(std::memory_order_acquire) != LoadMenuReady)
        return;
    TakeTypedChatCharacter(SteamLobby->ChatInput);
}

namespace {

// Places each card by its centre and size. The highlight index is the row and column of
// MainMenuMap, so a card moved in the grid needs its index, its map cell and its case in OpenCard
// changed together.
void DrawMainMenuCards()
{
    const auto& h = ItemHighlight;
    DrawPictureCard(-200.0f, 33.333f, 200.0f, 133.333f, Cp1251Text("СОРЕВНОВАНИЯ"), Cp1251Text("И ТРЕНИРОВКИ"), "COMPETITIONS", "& PRACTICE",
                    h[0][0], 0);
    DrawPictureCard(-200.0f, -66.666f, 200.0f, 66.666f, Cp1251Text("ВАША"), Cp1251Text("КОМАНДА"), "YOUR", "TEAM", h[1][0], -1);
    DrawPictureCard(-200.0f, -116.666f, 200.0f, 33.333f, Cp1251Text("ОСМОТР"), Cp1251Text("МАШИНЫ"), "VIEW", "CAR", h[2][0], -1);
    DrawPictureCard(-200.0f, -149.999f, 200.0f, 33.333f, nullptr, Cp1251Text("ДОСТИЖЕНИЯ"), nullptr, "ACHIEVEMENTS", h[3][0], -1);
    DrawPictureCard(0.0f, 66.666f, 200.0f, 66.666f, nullptr, Cp1251Text("НАСТРОЙКА"), nullptr, "TUNING", h[0][1], -1);
    DrawPictureCard(0.0f, -33.333f, 200.0f, 133.333f, Cp1251Text("МОДИФИКАЦИЯ"), Cp1251Text("И ДИЗАЙН"), "MODIFICATION", "& DESIGN", h[1][1], 2);
    DrawPictureCard(0.0f, -116.666f, 200.0f, 33.333f, Cp1251Text("ВАШ"), Cp1251Text("ПРОФИЛЬ"), "YOUR", "PROFILE", h[2][1], -1);
    DrawPictureCard(0.0f, -149.999f, 200.0f, 33.333f, nullptr, Cp1251Text("НАСТРОЙКИ"), nullptr, "OPTIONS", h[3][1], -1);
    char players[48];
    std::snprintf(players, sizeof players, "GLOBAL CHAT / %1i PLAYERS", SteamLobby ? SteamLobby->ChatLobbyMemberCount : 0);
    char playersRu[48];
    std::snprintf(playersRu, sizeof playersRu, "%s / %1i %s", Cp1251Text("ОБЩИЙ ЧАТ"),
                  SteamLobby ? SteamLobby->ChatLobbyMemberCount : 0, Cp1251Text("ИГРОКОВ"));
    DrawPictureCard(200.0f, -66.666f, 200.0f, 133.333f, nullptr, playersRu, nullptr, players, h[1][2], -1);
    const ChatWrap wrap = SteamLobby ? WrapChatText(SteamLobby->ChatInput) : ChatWrap{};
    // The caption shares the card with the typed text and gives way as soon as the text needs a
    // second line.
    const bool fitsOnOneLine = wrap.Line1Width <= kChatWrapWidth && wrap.Line2Width == 0.0f;
    DrawPictureCard(200.0f, -149.999f, 200.0f, 33.333f, nullptr, fitsOnOneLine ? Cp1251Text("ОТПРАВИТЬ") : nullptr, nullptr,
                    fitsOnOneLine ? "SEND MESSAGE" : nullptr, h[3][2], -1);
    const CarRecord& car = PlayerProfile.GarageCars[std::clamp(PlayerProfile.CurrentCar, 0, kGarageSlots - 1)];
    DrawCarInfoCard(200.0f, 50.0f, 200.0f, 100.0f, car, 0, h[0][2]);
}

void DrawChatHistory()
{
    if (!SteamLobby)
        return;
    BeginCardLift(200.0f, -66.666f, ItemHighlight[1][2]);
    // Starts at entry 3, which stands at 84.5 - 25.5 = 59; each later one is 8.5 lower. An entry
    // without name or text leaves its place blank, because the height comes from the index.
    for (int i = 3; i < kChatHistoryLines; ++i) {
        const char* name = SteamLobby->ChatNames[i];
        const char* text = SteamLobby->ChatLines[i];
        if (name[0] && text[0])
            PrintText(-95.0f, 84.5f - 8.5f * static_cast<float>(i), 0, FadeEase, 2, 0.6f, false, 0,
                        "[%.12s] : %.127s", name, text);
    }
    EndCardLift();
}

void DrawTypedChat()
{
    if (!SteamLobby)
        return;
    MenuChatCursorPhase += 0.1f * FrameTimeFloat();
    // Wrapped with the caret, unlike the caption test in DrawMainMenuCards, so the blinking caret
    // does not make the caption come and go.
    const ChatWrap wrap = ChatLinesWithCaret(SteamLobby->ChatInput, MenuChatCursorPhase);
    BeginCardLift(200.0f, -149.999f, ItemHighlight[3][2]);
    PrintText(-95.0f, 7.0f, 0, FadeEase, 2, 0.85f, false, 0, "%s", wrap.Line1);
    PrintText(-95.0f, -6.5f, 0, FadeEase, 2, 0.85f, false, 0, "%s", wrap.Line2);
    EndCardLift();
}

} // namespace

void DrawMainMenu()
{
    RunMainMenuKeys();
    RunMainMenuChatTyping();
    // Renewed in each frame while the chat card is selected, so the notice begins to run out only
    // after the selection moves away.
    if (SelectedRow == 1 && SelectedColumn == 2) {
        NoticeId = 17;
        NoticeTimer = 1.0f;
    }
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("ГЛАВНОЕ МЕНЮ"), Cp1251Text("КАРЬЕРА ПИЛОТА"), Cp1251Text("И НАСТРОЙКИ"), "MAIN MENU", "PILOT CAREER", "& OPTIONS");
    glEnable(GL_DEPTH_TEST);
    DrawMainMenuCards();
    glDisable(GL_DEPTH_TEST);   // the chat texts lie on their cards
    DrawChatHistory();
    DrawTypedChat();
    EndBoxShrink();
}
