/*
 * Builds one menu frame by running a fixed chain of steps on the current GL context. The start-up
 * screen ends the chain early; otherwise the fade step may change CurrentScreen, and the steps
 * after it work with the new id. The showroom picture is laid down as a backdrop, a 3D layer goes
 * over it for a few screens, a table then picks the 2D block by screen id, and the message box,
 * edge bars and status lines go on top. The steps hand each other GL state as well as
 * SceneBlackout and Menu3DLayerDrawn, so reordering them means checking what the next one expects.
 */
#include "screens/screen_driver.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/clock_state.h"
#include "app/hand_off_state.h"
#include "career/car_record.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "foundation/number_text.h"
#include "render/car_paint.h"
#include "render/garage_scene.h"
#include "render/projection.h"
#include "render/billboards.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/scene_lighting.h"
#include "render/shader_programs.h"
#include "render/text_printing.h"
#include "screens/achievements.h"
#include "screens/audio_settings.h"
#include "screens/car_views.h"
#include "screens/competitions.h"
#include "screens/controller_settings.h"
#include "screens/controls_settings.h"
#include "screens/gameplay_settings.h"
#include "screens/garage_stores.h"
#include "screens/ghost_match.h"
#include "screens/graphics_settings.h"
#include "screens/modification.h"
#include "screens/online_lobby.h"
#include "screens/options.h"
#include "screens/part_pickers.h"
#include "screens/tuning.h"
#include "screens/upgrades.h"
#include "screens/paint_handshake.h"
#include "screens/paint_vinyls.h"
#include "screens/race_flow.h"
#include "screens/profile_forms.h"
#include "screens/screen_switch.h"
#include "screens/startup_main_menu.h"
#include "ui/menu_camera.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

std::atomic<int32_t> CurrentScreen{0};
std::atomic<int32_t> TargetScreen{0};
std::atomic<float> ScreenFade{0.0f};
std::atomic<float> MenuLoadTimer{0.0f};
std::atomic<float> LoadingBarAlpha{0.0f};
std::atomic<float> StartupBarAlpha{0.0f};
float MenuClock = 0.0f;
uint8_t ExitRequested = 0;
int32_t SelectedRow = 0;
int32_t SelectedColumn = 0;
int32_t ReturnScreen = 0;
uint8_t EntrySelectPending = 0;
int32_t EntryColumn = 0;
int32_t EntryRow = 0;
int32_t EntryScroll = 0;
MaskedInt ListPosition = {kIntegerMask};
MaskedInt ListCount = {kIntegerMask};
float SlideOffsetC = 0.0f;
float ListItemAnim[kListItemAnimCount] = {};
float UiPhase = 0.0f;
float UiPulse = 0.0f;
float SceneBlackout = 1.0f;
float MenuSceneFade = 0.0f;
int32_t SelectedVinylLayer = 0;
uint8_t PayoutPending = 0;
int32_t NoticeId = 0;
float NoticeTimer = 0.0f;
std::atomic<const char*> StatusText{nullptr};
std::atomic<float> StatusTextTimer{0.0f};
float FadeEase = 0.0f;
float ItemHighlight[kItemRows][kItemColumns] = {};
float ItemHighlight2[kItemRows][kItemColumns] = {};
int32_t BindingsEdit[30] = {};

namespace {

int32_t Shown()
{
    return CurrentScreen.load(std::memory_order_relaxed);
}

// The projection is reset after SetupProjection, so the orthographic one replaces whatever that
// call loaded. It ends in modelview mode with an identity matrix, which the 2D drawing after it
// relies on.
void SetInterfaceProjection()
{
    SetupProjection(ScreenWidth, ScreenHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Rectangle textures are addressed in texels, not 0..1, so the texture coordinates run to
// ScreenWidth and ScreenHeight and the image must be screen-sized. The quad spans the full
// interface width; y0 and y1 choose its height. Alpha has an effect only while the caller has
// blending on.
void DrawRectangleImage(GLuint texture, float y0, float y1, float alpha = 1.0f)
{
    glEnable(GL_TEXTURE_RECTANGLE);
    glBindTexture(GL_TEXTURE_RECTANGLE, texture);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    DrawTexturedQuad(OrthoLeft, y0, OrthoRight, y1, 0.0f, static_cast<float>(ScreenWidth), 0.0f,
                     static_cast<float>(ScreenHeight));
    glDisable(GL_TEXTURE_RECTANGLE);
}

// These screens do not refresh the showroom picture. Tuning counts only when it was opened from
// the pause menu; reached from anywhere else it still gets a live showroom.
bool SkipsShowroom(int32_t screen)
{
    return screen == ScreenStartup || screen == ScreenPause || screen == ScreenRaceFinishing ||
           screen == ScreenRaceResults || screen == ScreenRace || (screen == ScreenTuning && ReturnScreen == ScreenPause);
}

// The answer only sets the direction of the profile bar's fade in RunMenuSceneFadeStep, so the bar
// glides out rather than vanishing. The ranges also take in ids that have no name in MenuScreen.
bool HidesProfileBar(int32_t screen)
{
    return screen < 0 || (screen >= 1 && screen <= 9) || (screen >= 20 && screen <= 34) || screen == ScreenTuning ||
           screen == ScreenPause || screen == 300 || screen == 500 || screen == ScreenCarView;
}

// Decides whether the loading bar fades in or out. The two loading screens count only once fully
// faded in: ScreenRaceLoading with a requested race gives false at fade 0.6 and true at 1.0. The
// pause screen counts as soon as the menu load is requested, whatever its fade.
bool LoadUnderWay()
{
    const int32_t stage = LoadStage.load(std::memory_order_acquire);
    const int32_t screen = Shown();
    const bool faded = ScreenFade.load(std::memory_order_relaxed) >= 1.0f;
    return stage == LoadNothing || (screen == ScreenRaceLoading && stage == LoadRaceRequested && faded) ||
           (screen == ScreenRaceFinishing && stage == LoadMenuRequested && faded) ||
           (screen == ScreenPause && stage == LoadMenuRequested);
}

struct NoticeText {
    int Id;
    const char* Russian;
    const char* English;
};

// Ids must stay unique, because the search in DrawNoticeLine does not stop at the first match. An
// id without an entry prints nothing, though its timer still runs down.
const NoticeText kNotices[] = {
    {12, "ИЗМЕНЕНИЯ ВСТУПЯТ В СИЛУ ПОСЛЕ ПЕРЕЗАПУСКА ИГРЫ!", "CHANGES WILL BE APPLIED AFTER RELOAD OF THE GAME!"},
    {13, "КАМЕРА - W, A, S, D     ПРИБЛИЖЕНИЕ - Q, E", "CAMERA - W, A, S, D     ZOOM - Q, E"},
    {14, nullptr, "TO TYPE '@' PRESS 'SHIFT'+'2' ON ENGLISH KEYBOARD LAYOUT"},
    {16, "НАЖМИТЕ ENTER, ЧТОБЫ ОТКРЫТЬ ПРОФИЛЬ ИГРОКА В STEAM", "PRESS ENTER TO VIEW PLAYER STEAM PROFILE"},
    {17, "НАЖМИТЕ ENTER, ЧТОБЫ ОТКРЫТЬ СПИСОК ИГРОКОВ В СЕТИ", "PRESS ENTER TO VIEW ONLINE PLAYERS LIST"},
    {18, "НАЖМИТЕ ENTER, ЧТОБЫ НАЗНАЧИТЬ КНОПКУ ИЛИ ОСЬ", "PRESS ENTER TO SET UP THE BUTTON OR AXIS"},
    {19, "ПОКАЗЫВАЕТСЯ, ТОЛЬКО КОГДА РУЛЬ НАЗНАЧЕН НА АНАЛОГОВЫЙ КОНТРОЛЛЕР (РУЛЬ, ДЖОЙСТИК, МЫШЬ)",
     "DISPLAYED ONLY WHEN STEER IS ASSIGNED TO AN ANALOG CONTROLLER (STEERING WHEEL, STICK, MOUSE)"},
    {20, "ВКЛЮЧИТЕ ДЛЯ КЛАВИАТУРЫ И ГЕЙМПАДА, ОТКЛЮЧАЙТЕ ТОЛЬКО ДЛЯ РУЛЯ",
     "ENABLE FOR THE KEYBOARD AND GAMEPAD, DISABLE ONLY FOR THE STEERING WHEEL"},
    {21, "ПЛАВНАЯ АНИМАЦИЯ ДОСТУПНА, ТОЛЬКО ЕСЛИ ВКЛЮЧЕНА ПОМОЩЬ РУЛЕНИЯ",
     "SMOOTH ANIMATION AVAILABLE ONLY IF THE STEERING ASSIST IS ENABLED"},
    {22, "Смотрите TelemetryData.txt в папке игры", "Please see TelemetryData.txt in game folder"},
};

// NoticeTimer doubles as the text's alpha, so the line fades out as its time runs down.
// UpdateStatusAndNotice has to run first in the frame: it gives a freshly set NoticeId its
// starting time, without which the early return would hide it.
void DrawNoticeLine()
{
    if (NoticeId <= 0 || NoticeTimer <= 0.0f)
        return;
    for (const NoticeText& notice : kNotices)
        if (notice.Id == NoticeId) {
            const char* text = Language == 0 ? Cp1251Text(notice.Russian) : notice.English;
            if (text)
                PrintText(0.0f, -215.0f, 2, NoticeTimer, 2, 0.6f, false, 1, "%s", text);
        }
}

void DrawProfileBar()
{
    const float alpha = MenuSceneFade;
    if (alpha <= 0.0f)
        return;
    // The avatars lie side by side in a strip 32 pictures wide, so number 5 takes u from 5/32 =
    // 0.15625 to 6/32 = 0.1875. The clamp keeps a profile value outside the list from sampling
    // past it.
    const float avatar = static_cast<float>(std::clamp(PlayerProfile.ProfileAvatar, 0, kAvatarCount - 1));
    glEnable(GL_TEXTURE_2D);
    BindBaseTexture(19);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    DrawTexturedQuad(-389.0f, 200.0f, -373.0f, 216.0f, avatar / 32.0f, (avatar + 1.0f) / 32.0f, 0.0f, 1.0f);
    PrintText(-370.0f, 208.0f, 2, alpha, 2, 1.15f, false, 0, "%.12s", PlayerProfile.PlayerNickname);
    PrintText(-370.0f, 218.0f, 2, alpha, 3, 0.6f, false, 0, "%s", Language == 0 ? Cp1251Text("ПРОФИЛЬ") : "PROFILE");
    PrintText(-10.0f, 208.0f, 4, alpha, 2, 1.15f, false, 0, "R%1i", GetMaskedInt(&PlayerProfile.ProfileScore));
    PrintText(-10.0f, 218.0f, 2, alpha, 3, 0.6f, false, 0, "%s", Language == 0 ? Cp1251Text("РЕЙТИНГ") : "RATING");
    // The formatted amount is picked up from the shared MoneyText, so no other amount may be
    // formatted before the print below.
    FormatMoney(GetMaskedInt2(&PlayerProfile.Money), 0);
    PrintText(250.0f, 208.0f, 2, alpha, 2, 1.15f, false, 0, "%s", MoneyText);
    PrintText(250.0f, 218.0f, 2, alpha, 3, 0.6f, false, 0, "%s", Language == 0 ? Cp1251Text("ДОЛЛАРЫ") : "DOLLARS");
}

// The bar appears three times faster than it leaves: 0.03 per frame time unit fills it in about 33
// units, 0.01 empties it in 100.
void DrawLoadingBarLine()
{
    float alpha = LoadingBarAlpha.load(std::memory_order_relaxed);
    if (LoadUnderWay()) {
        alpha = std::min(alpha + 0.03f * FrameTimeFloat(), 1.0f);
    } else {
        alpha -= 0.01f * FrameTimeFloat();
        if (alpha < 0.0f) {
            alpha = 0.0f;
            // Progress goes back to zero only once the bar is invisible; resetting it earlier
            // would show the bar jump back to empty while it fades.
            LoadingProgress = 0.0f;
        }
    }
    LoadingBarAlpha.store(alpha, std::memory_order_relaxed);
    DrawLoadingBar(0.0f, -222.0f, alpha);
}

} // namespace

void BeginBoxShrink()
{
    const float e = std::sin(1.57079633f * MessageBoxSlide);
    const float k = 1.0f - 0.25f * e;
    glPushMatrix();
    glScalef(k, k, k);
    glTranslatef(0.0f, 52.5f * e, 0.0f);
}

void EndBoxShrink()
{
    glPopMatrix();
}

// A null title or subtitle in the chosen language is left out, while the card and logo are drawn
// regardless. The texts take FadeEase as alpha and so follow the screen's fade.
void DrawScreenHeader(const char* russianTitle, const char* russianLine1, const char* russianLine2,
                      const char* englishTitle, const char* englishLine1, const char* englishLine2)
{
    DrawPictureCard(0.0f, 150.0f, 600.0f, 33.333f, "", "", "", "", 0.0f, -1);
    glEnable(GL_TEXTURE_2D);
    BindBaseTexture(7);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(-310.0f, 130.0f, -270.0f, 170.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    const bool russian = Language == 0;
    const char* title = russian ? russianTitle : englishTitle;
    const char* line1 = russian ? russianLine1 : englishLine1;
    const char* line2 = russian ? russianLine2 : englishLine2;
    if (title)
        PrintText(-260.0f, 148.8f, 0, FadeEase, 2, 2.088f, false, 0, "%s", title);
    if (line1)
        PrintText(290.0f, 155.8f, 0, FadeEase, 1, 1.15f, false, 2, "%s", line1);
    if (line2)
        PrintText(290.0f, 143.2f, 0, FadeEase, 1, 1.15f, false, 2, "%s", line2);
}

void DrawBlurredSceneCopy(float alpha)
{
    DrawRectangleImage(RenderTargetTextures[3], OrthoBottom, OrthoTop, alpha);
}

// The contents are drawn around the origin afterwards, since the card's centre becomes the new
// origin. The zoom grows with the square of h: 0.5 gives a scale of 1.025 and 1 gives 1.1. Values
// above 1 are capped, those below 0 are not. EndCardLift must follow to pop the matrix.
void BeginCardLift(float x, float y, float h)
{
    const float k = std::min(h, 1.0f);
    glPushMatrix();
    glTranslatef(x, y, 0.1f * k);
    const float scale = 1.0f + 0.1f * k * k;
    glScalef(scale, scale, 1.0f);
}

void EndCardLift()
{
    glPopMatrix();
}

void RunScreenEntryStep()
{
    UpdateScreenEntry();
}

// The id is tested before drawing, so the frame ends here even if the start-up screen switches
// away while it draws. RunFadeStep is not reached on this screen, so the ordinary fade makes no
// switch away from it.
bool RunStartupStep()
{
    if (Shown() != ScreenStartup)
        return true;
    DrawStartupScreen();
    return false;
}

void RunFadeStep()
{
    UpdateScreenFade();
}

void RunHighlightStep()
{
    UpdateItemHighlights();
}

void RunEaseStep()
{
    UpdateFadeEaseAndPhase();
}

// Tests the requested screen rather than the shown one, so the tags are already rendered while the
// previous screen is still fading out.
void RunNameTagStep()
{
    if (TargetScreen.load(std::memory_order_relaxed) == ScreenRaceLoading)
        RenderRacerNameTags();
}

void RunPaintHandshakeStep()
{
    AnswerPaintHandshake();
}

// Under software rendering the showroom can take most of a menu frame: after a frame that ran
// long, the next one shows the showroom picture of the frame before again, so a slow machine
// still gets every other menu frame short enough to count (fades move, keys act).
namespace {

constexpr double kSlowMenuFrameSeconds = 0.1;
// True when the last frame that asked reused the picture. It stops two reuses in a row, which
// would freeze the showroom on a machine that is slow all the time.
bool ShowroomFrameReused = false;

// With frames of 0.15 s each the answers run true, false, true, so every second frame draws the
// scene. A frame of 0.1 s or less gives false. Each call flips the state, so it may be asked only
// once per frame.
bool ReusesShowroomPicture()
{
    ShowroomFrameReused = !ShowroomFrameReused && FrameSeconds > kSlowMenuFrameSeconds;
    return ShowroomFrameReused;
}

} // namespace

void RunShowroomStep()
{
    if (SkipsShowroom(Shown()))
        return;
    // This runs before the load stage is read, so the car is checked even while the menu is not
    // ready. In that case the step ends with the old picture and blackout untouched.
    CheckCarReload(0, ActiveCar);
    if (LoadStage.load(std::memory_order_acquire) != LoadMenuReady)
        return;
    // This slow decay matters only once the screen has fully faded in; before that RunBlackoutStep
    // overwrites the value later in the same frame.
    SceneBlackout = std::max(SceneBlackout - 0.015f * FrameTimeFloat(), 0.0f);
    // The reuse test stands first so that its alternation advances even when changed paint forces
    // a redraw.
    if (!ReusesShowroomPicture() || PaintDirty.load(std::memory_order_acquire))
        DrawGarageScene();
}

void RunBlackoutStep()
{
    // Equal depths pass from here until FinishMenuFrameStep puts GL_LESS back.
    glDepthFunc(GL_LEQUAL);
    const float fade = ScreenFade.load(std::memory_order_relaxed);
    // Ties the blackout to the fade in both directions: fade 0.64 gives 1 - 0.8 = 0.2 and fade 0
    // gives full black. The lower bound keeps the square root from turning a negative fade into
    // NaN.
    if (fade < 1.0f)
        SceneBlackout = 1.0f - std::sqrt(std::max(fade, 0.0f));
}

namespace {

// The last showroom picture with the side shades and, while a screen fades in, its blackout.
void DrawShowroomImage(int32_t screen)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawRectangleImage(RenderTargetTextures[1], OrthoBottom, OrthoTop);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    BindBaseTexture(5);
    glColor4f(1.0f, 1.0f, 1.0f, 0.85f);
    DrawTexturedQuad(OrthoLeft, OrthoBottom, OrthoLeft + 150.0f, OrthoTop, 0.0f, 1.0f, 0.0f, 1.0f);
    // The u coordinates run from 1 to 0 here, so the right edge shows the left shade mirrored.
    DrawTexturedQuad(OrthoRight - 150.0f, OrthoBottom, OrthoRight, OrthoTop, 1.0f, 0.0f, 0.0f, 1.0f);
    if (SceneBlackout > 0.0f && screen != ScreenRace) {
        BindBaseTexture(kPlainWhiteTexture);
        DrawFlatQuad(OrthoLeft, OrthoBottom, OrthoRight, OrthoTop, Shifted(ColorBlack, 0.0f), SceneBlackout);
    }
}

} // namespace

void DrawShowroomImageStep()
{
    SetInterfaceProjection();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    const int32_t screen = Shown();
    // The quit and loading screens keep the showroom fully black. This has to come after
    // RunBlackoutStep, which would otherwise lighten it as the screen fades in.
    if (screen < 0 || screen == ScreenRaceLoading || screen == ScreenRaceFinishing)
        SceneBlackout = 1.0f;
    if (!ShowKeptPauseBackdrop())
        DrawShowroomImage(screen);
    // Depth writes and testing come back on and both matrices go to identity, because the 3D pass
    // that follows needs depth and sets up its own projection.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

namespace {

// Only the car views and the quit panel draw in the menu scene's own space; on every other
// screen its layer would stay empty, and an empty layer laid over the picture changes nothing.
bool Menu3DLayerDrawn = false;

// Must name the same screens as the test in DrawMenu3DBlocksStep. A screen added only there would
// draw straight into the framebuffer that happens to be bound, with no layer cleared or laid over
// for it.
bool DrawsMenu3DBlocks(int32_t screen)
{
    return screen == ScreenCarView || screen == ScreenCarViewB || screen == ScreenQuitConfirm;
}

// Without multisampling the layer is drawn directly into render target 0; with it, into
// RaceMsaaFbo, from which ResolveMenu3DLayer copies it to the same target. Either way the result
// ends up in one texture.
void BindMenu3DLayer()
{
    if (MsaaSamples < 1 || !RaceMsaaFbo) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GarageFbo);
        // Framebuffer 0 is the window's own and accepts no attachments, so they are skipped when
        // GarageFbo does not exist.
        if (GarageFbo) {
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE,
                                      RenderTargetTextures[0], 0);
            glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                         GarageDepthRenderbuffer);
        }
    } else {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, RaceMsaaFbo);
    }
    // Clearing to zero alpha leaves the pixels nobody draws transparent, so the showroom shows
    // through them when the layer is laid over it.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Its condition is the exact opposite of the first branch in BindMenu3DLayer; the two must change
// together. Without multisampling there is nothing to copy.
void ResolveMenu3DLayer()
{
    if (MsaaSamples > 0 && RaceMsaaFbo) {
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, RaceMsaaFbo);
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GarageFbo);
        glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE,
                                  RenderTargetTextures[0], 0);
        glFramebufferRenderbufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     GarageDepthRenderbuffer);
        // Both rectangles are the same size, as a multisample resolve requires, and the filter
        // must be GL_NEAREST because depth is copied along with colour.
        glBlitFramebufferEXT(0, 0, ScreenWidth, ScreenHeight, 0, 0, ScreenWidth, ScreenHeight,
                             GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
}

} // namespace

void BeginMenu3DPassStep()
{
    SetupProjection(ScreenWidth, ScreenHeight);
    // The choice is stored for EndMenu3DPassStep instead of being asked again there, so the layer
    // is resolved and shown exactly when it was bound, even if the drawing between them changes
    // the screen.
    Menu3DLayerDrawn = DrawsMenu3DBlocks(Shown());
    if (Menu3DLayerDrawn)
        BindMenu3DLayer();
    if (ShaderPrograms[ProgramMenu].Program) {
        glUseProgramObjectARB(ShaderPrograms[ProgramMenu].Program);
        SetShaderUniforms(16);
    }
    // GL transforms a light position by the modelview matrix in force at this call, not at drawing
    // time, so moving this past the camera transform could move the light.
    const float light2[4] = {10.0f, 10.0f, 10.0f, 1.0f};
    glLightfv(GL_LIGHT2, GL_POSITION, light2);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is summed rather than blended, so the layer records real coverage. A fragment of alpha
    // 0.5 over the cleared layer stores 0.5; ordinary blending would store 0.5 · 0.5 = 0.25 and
    // the layer would look too thin once composited.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// The car views and the quit panel live in the menu scene's own space.
void DrawMenu3DBlocksStep()
{
    const int32_t screen = Shown();
    if (screen != ScreenCarView && screen != ScreenCarViewB && screen != ScreenQuitConfirm)
        return;
    ApplyMenuCameraTransform(true);
    if (screen == ScreenCarView)
        RunCarViewKeys();
    else if (screen == ScreenCarViewB)
        RunCarViewBKeys();
    else
        DrawQuitPanel();
    ApplyMenuCameraTransform(false);
}

// Drops the shader and returns to the window's framebuffer for the 2D drawing. The order matters:
// the resolve leaves its own read and draw bindings behind, so framebuffer 0 is bound after it and
// before the layer is drawn.
void EndMenu3DPassStep()
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glUseProgramObjectARB(0);
    if (Menu3DLayerDrawn)
        ResolveMenu3DLayer();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    SetInterfaceProjection();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The whole layer is fitted into the band from -200 to 200, the part of the picture that the
    // black bars of DrawCommonOverlayStep leave visible.
    if (Menu3DLayerDrawn)
        DrawRectangleImage(RenderTargetTextures[0], -200.0f, 200.0f);
    glEnable(GL_TEXTURE_2D);
}

void RunMenuSceneFadeStep()
{
    const float step = (HidesProfileBar(Shown()) ? -0.03f : 0.03f) * FrameTimeFloat();
    MenuSceneFade = std::clamp(MenuSceneFade + step, 0.0f, 1.0f);
}

namespace {

// The second id of a block drawn for one screen only.
constexpr int32_t kNoSecondScreen = INT32_MIN;

// A screen without a row gets no 2D block; ScreenCarViewB and ScreenQuitConfirm are drawn by the
// 3D step alone. The marker for no second screen lies far outside the ids because 0 and -1 are
// real screens.
struct ScreenBlock {
    int32_t Screen;
    void (*Draw)();
    int32_t SecondScreen = kNoSecondScreen;   // a block that two screens share
};

// In the order the frame runs them. A block that switches straight to another screen (both ids
// at once) hands over within the frame only to a block further down: the loading screen's
// handover to the race comes after the pause block, so the race's first frame shows no pause
// menu, while the finishing screen reaches the race results in the same frame.
const ScreenBlock kScreenBlocks[] = {
    {ScreenProfileReminder, DrawProfileReminder},
    {ScreenRegistration, DrawRegistration},
    {ScreenProfile, DrawProfileForm},
    {ScreenUserAgreement, DrawUserAgreement},
    {ScreenCarView, DrawCarViewOverlay},
    {ScreenMainMenu, DrawMainMenu},
    {ScreenOnlinePlayers, DrawOnlinePlayers},
    {ScreenGarage, DrawGarage},
    {ScreenStockCarStore, DrawCarStore},
    {ScreenPremiumCarStore, DrawCarStore},
    {ScreenCompetitions, DrawCompetitionsHub},
    {ScreenModification, DrawModificationHub},
    {ScreenPaint, DrawPaintScreen},
    {ScreenTires, DrawPartPicker},
    {ScreenVinylLayers, DrawVinylLayersScreen},
    {ScreenVinylEdit, DrawVinylEditScreen},
    {ScreenVinylPicker, DrawVinylPickerScreen},
    {ScreenEngineSwap, DrawPartPicker},
    {ScreenExhaust, DrawPartPicker},
    {ScreenTurboKit, DrawPartPicker},
    {58, DrawPartPicker},   // front wheels
    {59, DrawPartPicker},   // rear wheels
    {ScreenTuning, DrawTuningScreen},
    {63, DrawUpgradeScreen},   // engine
    {64, DrawUpgradeScreen},   // suspension
    {65, DrawUpgradeScreen},   // steering
    {66, DrawUpgradeScreen},   // weight reduction
    {67, DrawUpgradeScreen},   // clutch and transmission
    {68, DrawUpgradeScreen},   // body stiffness
    {ScreenAchievements, DrawAchievements},
    {ScreenOptions, DrawOptionsHub},
    {ScreenGraphicsSettings, DrawGraphicsSettings},
    {ScreenAudioSettings, DrawAudioSettings},
    {ScreenControls, DrawControlsSettings},
    {ScreenGameplaySettings, DrawGameplaySettings},
    {ScreenControllerOptions, DrawControllerSettings},
    {ScreenGhostMatch, DrawGhostMatchScreen},
    {ScreenCreateCompetition, DrawCreateCompetition},
    {ScreenOnlineLobby, DrawOnlineLobby},
    {ScreenOnlineCompetitions, DrawCompetitionList},
    {ScreenCompetitionResults, DrawCompetitionResults},
    {ScreenSelectTrack, DrawTrackSelection},
    {ScreenLobbySelectTrack, DrawLobbyTrackSelection},
    {ScreenOfflinePractice, DrawOfflinePractice},
    {ScreenGhostMatchConnect, DrawGhostConnectScreen},
    // The pause menu is drawn once more on the frame its fade back to the race ends.
    {ScreenPause, DrawPauseMenu, ScreenRace},
    {ScreenRaceLoading, DrawRaceLoading},
    {ScreenRaceFinishing, DrawRaceFinishing},
    {ScreenRaceResults, DrawRaceResults},
};

} // namespace

// Each block reads CurrentScreen afresh, so a direct switch hands over within the frame.
void DrawScreenBlocksStep()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    for (const ScreenBlock& block : kScreenBlocks)
        if (Shown() == block.Screen || Shown() == block.SecondScreen)
            block.Draw();
    TraceGarageChanges();
}

void DrawCommonOverlayStep()
{
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The box is drawn before the black bars, so whatever of it or of the screen blocks reaches
    // past ±200 is covered. The profile bar, notice and loading bar come after, since they sit on
    // those bars.
    DrawMessageBox();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    BindBaseTexture(kPlainWhiteTexture);
    DrawFlatQuad(OrthoLeft, OrthoBottom, OrthoRight, -200.0f, Shifted(ColorBlack, 0.0f), 1.0f);
    DrawFlatQuad(OrthoLeft, 200.0f, OrthoRight, OrthoTop, Shifted(ColorBlack, 0.0f), 1.0f);
    DrawProfileBar();
    UpdateStatusAndNotice();
    DrawNoticeLine();
    DrawLoadingBarLine();
    if (StatusText)
        PrintText(OrthoRight - 10.0f, -215.0f, 2, FadeEase, 2, 0.6f, false, 2, "%s", StatusText.load());
    glDisable(GL_BLEND);
}

// Undoes the depth function set in RunBlackoutStep and the depth test switched off for the
// overlay. The start-up path calls it too, so both ways out of the frame leave the same depth
// state.
void FinishMenuFrameStep()
{
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
}

int DrawMenuScreens()
{
    RunScreenEntryStep();
    if (!RunStartupStep()) {
        FinishMenuFrameStep();
        return 0;
    }
    // A switch made here is seen by the rest of the frame: the new screen is drawn at once, but
    // with its fade at 0 and therefore under full blackout.
    RunFadeStep();
    RunHighlightStep();
    RunEaseStep();
    RunNameTagStep();
    RunPaintHandshakeStep();
    RunShowroomStep();
    RunBlackoutStep();
    DrawShowroomImageStep();
    BeginMenu3DPassStep();
    DrawMenu3DBlocksStep();
    EndMenu3DPassStep();
    RunMenuSceneFadeStep();
    DrawScreenBlocksStep();
    DrawCommonOverlayStep();
    FinishMenuFrameStep();
    return 0;
}
