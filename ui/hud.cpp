/*
 * Draws one frame of the race overlay and holds the small formulas behind it. DrawHud sets the
 * interface projection and the blending that the drawing functions rely on, then paints the side
 * shading or photo overlay, the racing HUD, the countdown and the finish banner in that order, so
 * later parts cover earlier ones. Car values come from the Render fields of Cars[0]; photo mode,
 * the camera car, the open chat line and the finish are atomics read as the frame goes. The
 * formulas outside the namespace take all they need as arguments and change no shared state.
 */
#include "ui/hud.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/clock_state.h"
#include "app/snapshot_state.h"
#include "career/car_catalogue.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "race/drift_judge.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/render_targets.h"
#include "render/text_printing.h"
#include "ui/chat_line.h"
#include "ui/finish_banner.h"
#include "ui/photo_overlay.h"
#include "ui/race_standings.h"
#include "ui/start_countdown.h"
#include "ui/widget_quads.h"

int32_t TachometerStyle = 1;
int32_t CountdownStep = 0;
float LobbyChatAlpha = 0.75f;
float GlobalChatAlpha = 0.75f;
float LobbyChatCursorPhase = 0.0f;
float GlobalChatCursorPhase = 0.0f;

namespace {

constexpr int kSteeringWheelTexture = 12;
constexpr int kHudImageTexture = 46;
constexpr int kTachometerTexture = 65;
constexpr double kLongestChatStep = 10.0;   // hundredths of a second

void BeginHudProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The wheel and the tachometer read Cars[0], so they are drawn just while the camera is on that
// car.
bool FollowsPlayer()
{
    return CameraCar.load(std::memory_order_acquire) == 0;
}

// A quad of half-width w and half-height h around the origin showing u0..u1 of the texture,
// its lower edge in one colour and its upper edge in another.
void DrawCentredQuad(float w, float h, float u0, float u1, Shade lower, Shade upper, float alpha)
{
    // The colour set before each pair of corners is interpolated between them, which gives the
    // vertical gradient; two equal shades give a flat tint.
    glBegin(GL_QUADS);
    glColor4f(lower.R, lower.G, lower.B, alpha);
    glTexCoord2f(u0, 0.0f);
    glVertex2f(-w, -h);
    glTexCoord2f(u1, 0.0f);
    glVertex2f(w, -h);
    glColor4f(upper.R, upper.G, upper.B, alpha);
    glTexCoord2f(u1, 1.0f);
    glVertex2f(w, h);
    glTexCoord2f(u0, 1.0f);
    glVertex2f(-w, h);
    glEnd();
}

// The shading's picture at the left edge and mirrored at the right.
void DrawSideShadesFromPicture()
{
    BindBaseTexture(kSideShadeTexture);
    glColor4f(1.0f, 1.0f, 1.0f, kSideShadeAlpha);
    const float bottom = OrthoBottom - kSideShadeOverhang, top = OrthoTop + kSideShadeOverhang;
    DrawTexturedQuad(OrthoLeft, bottom, OrthoLeft + kSideShadeWidth, top, 0.0f, 1.0f, 0.0f, 1.0f);
    DrawTexturedQuad(OrthoRight - kSideShadeWidth, bottom, OrthoRight, top, 1.0f, 0.0f, 0.0f, 1.0f);
}

// The side shading never changes during a race, and filtering its picture over two tall strips
// every frame is costly on a software renderer. So it is drawn once, unblended, into the HUD
// layer, exactly as the HUD would draw it; each frame the same quads then lay the layer's texels
// over the picture, one texel to a pixel, through the same blending. A texel holds the very
// colour the shading's fragment had there, so the picture is the same.
struct LayerShape {
    float Left, Right, Bottom, Top;
    int Width, Height;
    // The picture's GL name is part of the shape, so a texture loaded under a new name refills the
    // layer just as a new resolution or new interface bounds do.
    GLuint Shading;
    bool operator==(const LayerShape&) const = default;
};

LayerShape SideShadeLayerShape()
{
    return {OrthoLeft, OrthoRight, OrthoBottom, OrthoTop, ScreenWidth, ScreenHeight,
            BaseTextures[kSideShadeTexture].GlName};
}

LayerShape FilledLayerShape = {};

// Into the layer and back to the target the HUD draws into.
void FillSideShadeLayer()
{
    // The binding is read back first because the HUD may itself be drawing into an offscreen
    // target, which must be bound again afterwards.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &target);
    BindOffscreenTarget(HudLayerTexture);
    glViewport(0, 0, ScreenWidth, ScreenHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // With blending on, the alpha would be applied here and again when the layer is laid over the
    // picture: 0.85 would be stored as 0.85 · 0.85 = 0.7225.
    glDisable(GL_BLEND);
    DrawSideShadesFromPicture();
    glEnable(GL_BLEND);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(target));
    HudLayerFilled = true;
    FilledLayerShape = SideShadeLayerShape();
}

bool SideShadeLayerReady()
{
    if (HudLayerTexture == 0 || OffscreenFbo == 0)
        return false;
    // Clearing HudLayerFilled is enough to force a refill, even when the shape has not changed.
    if (!HudLayerFilled || !(FilledLayerShape == SideShadeLayerShape()))
        FillSideShadeLayer();
    return true;
}

// A quad's corners in the layer's pixels, where the interface space puts them on the screen.
void DrawLayerQuad(float x0, float y0, float x1, float y1)
{
    // Rectangle textures take texels, not 0..1. With bounds −400..400 on a screen 1600 wide, x =
    // −250 gives 150 · 1600 / 800 = 300. The overhang gives coordinates outside the layer, but
    // those pixels lie off the screen too.
    const auto s = [](float x) { return (x - OrthoLeft) * static_cast<float>(ScreenWidth) / (OrthoRight - OrthoLeft); };
    const auto t = [](float y) { return (y - OrthoBottom) * static_cast<float>(ScreenHeight) / (OrthoTop - OrthoBottom); };
    DrawTexturedQuad(x0, y0, x1, y1, s(x0), s(x1), t(y0), t(y1));
}

void DrawSideShades()
{
    if (!SideShadeLayerReady())
        return DrawSideShadesFromPicture();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, HudLayerTexture);
    glBindSampler(0, WholeTexelSampler);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float bottom = OrthoBottom - kSideShadeOverhang, top = OrthoTop + kSideShadeOverhang;
    DrawLayerQuad(OrthoLeft, bottom, OrthoLeft + kSideShadeWidth, top);
    DrawLayerQuad(OrthoRight - kSideShadeWidth, bottom, OrthoRight, top);
    // A bound sampler overrides the filtering of whatever texture is on unit 0, so it has to go
    // before ordinary textures are drawn again.
    glBindSampler(0, 0);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_TEXTURE_2D);
}

void DrawSteeringWheel()
{
    const CSampleCar& car = Cars[0];
    glPushMatrix();
    // The stretch comes first in the matrix and so acts last on the quad, staying horizontal on
    // the screen however far the wheel is turned. The centre lies 185 units below the bottom edge,
    // so an upright wheel shows the top 35 of its 220.
    glScalef(1.25f, 1.0f, 1.0f);
    glTranslatef(0.0f, OrthoBottom - 185.0f, 0.0f);
    glRotatef(SteeringWheelDegrees(car.RenderSteering, car.UpgradeFactor(SteeringUpgrade)), 0.0f, 0.0f, 1.0f);
    BindBaseTexture(kSteeringWheelTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(-220.0f, -220.0f, 220.0f, 220.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    glPopMatrix();
}

// Segments use the right half of the tachometer texture, the dial the left half. The flip acts on
// the quad before the rotation, so it mirrors the picture within the segment and does not move it
// round the dial.
void DrawSegment(float degrees, const float* colour, float halfHeight, bool upsideDown)
{
    glPushMatrix();
    glRotatef(degrees, 0.0f, 0.0f, 1.0f);
    const Shade shade = Shifted(colour, 0.0f);
    if (upsideDown)
        glScalef(1.0f, -1.0f, 1.0f);
    DrawCentredQuad(54.0f, halfHeight, 0.5f, 1.0f, shade, shade, 1.0f);
    glPopMatrix();
}

void DrawPedalBar(float x, float value)
{
    glPushMatrix();
    glTranslatef(x, 3.0f, 0.0f);
    DrawGradientQuad(-1.5f, -45.0f, 1.5f, -5.0f, Shifted(ColorMidGrey, -0.12f), 0.35f, Shifted(ColorMidGrey, 0.0f),
                     0.35f);
    // The fill grows from −45 over the 40-unit track: a value of 0.5 reaches −25. The clamp keeps
    // it inside the track.
    DrawFlatQuad(-1.5f, -45.0f, 1.5f, 40.0f * std::clamp(value, 0.0f, 1.0f) - 45.0f, Shifted(ColorWhite, 0.0f), 1.0f);
    glPopMatrix();
}

void DrawTachometer()
{
    const CSampleCar& car = Cars[0];
    glPushMatrix();
    glTranslatef(OrthoRight - 80.0f, OrthoBottom + 70.0f, 0.0f);
    BindBaseTexture(kTachometerTexture);
    DrawCentredQuad(54.0f, 54.0f, 0.0f, 0.5f, Shifted(ColorMidGrey, -0.12f), Shifted(ColorMidGrey, 0.12f), 0.35f);
    const float q = TachometerLitDegrees(car.RenderEngineSpeedShown, 6.0f * car.MaxRpm);
    float angles[27];
    const int segments = TachometerSegments(q, angles);
    // Negative angles turn clockwise. Segments past 240 of the 270 degrees take the accent colour.
    for (int i = 0; i < segments; ++i)
        DrawSegment(-angles[i] - 90.0f, angles[i] > 240.0f ? ColorAccent : ColorWhite, 54.0f, false);
    // The segments are spaced down from the lit end and need not fall on 240, so this one brings
    // the white arc right up to where the accent begins.
    if (q > 240.0f)
        DrawSegment(-330.0f, ColorWhite, 54.0f, false);
    // These two mark the start of the scale at any engine speed, even when TachometerSegments
    // returns none.
    DrawSegment(-90.0f, ColorWhite, 50.0f, true);
    DrawSegment(-93.0f, ColorWhite, 54.0f, true);
    PrintText(0.0f, 0.0f, 1, 1.0f, 2, 3.85f, true, 1, "%s", GearText(car.RenderGear));
    PrintText(14.0f, -28.0f, 1, 1.0f, 2, 1.1f, true, 1, "%03i", ShownSpeed(car.RenderSpeed, Units));
    PrintText(14.0f, -38.0f, 1, 1.0f, 2, 1.1f, true, 1, "%s", Units == 0 ? "kmh" : "mph");
    // Texturing is still on, and the white texture leaves the bars' colours as they are.
    BindBaseTexture(kPlainWhiteTexture);
    DrawPedalBar(30.0f, car.RenderHandbrake);
    // In reverse, gear −1, the brake bar stays empty whatever the brake value.
    DrawPedalBar(35.0f, car.RenderGear == -1 ? 0.0f : car.RenderBrake);
    DrawPedalBar(40.0f, car.RenderThrottle);
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawTimeAndImage()
{
    glPushMatrix();
    glTranslatef(OrthoLeft + 400.0f, 0.0f, 0.0f);
    // The time left is cut to whole seconds: 300 with 174.1 elapsed leaves 125.9, shown as 2:05.
    const int seconds = static_cast<int>(static_cast<double>(CurrentSession.SessionTime) - RenderSessionElapsed);
    PrintText(-359.0f, 200.0f, 3, 1.0f, 1, 1.5f, true, 0, "%s", "TIME");
    PrintText(-359.0f, 185.0f, 1, 1.0f, 2, 1.5f, true, 0, "%1i:%02i", seconds / 60, seconds % 60);
    if (HudImageOff == 0) {
        BindBaseTexture(kHudImageTexture);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawTexturedQuad(-150.0f, OrthoBottom - 235.0f, 150.0f, OrthoBottom + 65.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    glPopMatrix();
}

// Lets DrawChat serve both chats through one path. Alpha and phase are written back through the
// pointers; the texts are only read.
struct ChatView {
    float* Alpha;
    float* CursorPhase;
    const char (*Names)[kChatNameBytes];
    const char (*Lines)[kChatTextBytes];
    const char* Input;
    const char* Prompt;
};

// Dereferences SteamLobby, so the caller has to rule out null first, as DrawChat does.
ChatView RaceChatView()
{
    if (CurrentSession.GameMode == GameModeOnlineCompetition)
        return {&LobbyChatAlpha, &LobbyChatCursorPhase, SteamLobby->RaceLobbyChatNames,
                SteamLobby->RaceLobbyChatLines, SteamLobby->RaceLobbyChatInput, "LOBBY CHAT MESSAGE > "};
    return {&GlobalChatAlpha, &GlobalChatCursorPhase, SteamLobby->ChatNames, SteamLobby->ChatLines,
            SteamLobby->ChatInput, "GLOBAL CHAT MESSAGE > "};
}

// The chat line is edited here on the main thread, where the keys, the typed character and
// the line the HUD prints live; a step too long for the controls skips the editor as well.
void RunChatLine()
{
    if (ChatInputActive.load(std::memory_order_acquire) && RenderFrameTime <= kLongestChatStep)
        EditChatLine();
}

void DrawChat()
{
    if (!SteamLobby)
        return;
    const ChatView view = RaceChatView();
    // The alpha moves on before the visibility test, so a chat line opened or closed while the HUD
    // is hidden has the right brightness when it shows again.
    const bool open = ChatInputActive.load(std::memory_order_acquire) != 0;
    *view.Alpha = NextChatAlpha(*view.Alpha, open, RenderFrameTime);
    if (!HudVisible || !ChatVisible || PhotoMode.load(std::memory_order_relaxed))
        return;
    const float a = *view.Alpha;
    glPushMatrix();
    glTranslatef(OrthoLeft + 400.0f, 0.0f, 0.0f);
    // Rows are placed by index, so an entry with an empty name or text leaves a gap and does not
    // move the others.
    for (int i = 0; i < kChatHistoryLines; ++i)
        if (view.Names[i][0] && view.Lines[i][0])
            PrintText(-356.0f, -55.0f - 8.5f * static_cast<float>(i), 1, a, 2, 0.6f, true, 0, "[%.12s] : %.127s",
                      view.Names[i], view.Lines[i]);
    *view.CursorPhase += 0.1f * static_cast<float>(RenderFrameTime);
    // The phase gains 0.1 per hundredth of a second, so a full blink takes about 63 hundredths,
    // with the cursor visible for half of it.
    const char* cursor = std::sin(*view.CursorPhase) > 0.0f ? "|" : "";
    // The size follows the alpha too: about 0.86 with the line closed, growing to 1.15 when it is
    // open.
    PrintText(-356.0f, -194.4f, 1, a, 2, 1.15f * a, true, 0, "%s%.127s%s", view.Prompt, view.Input, cursor);
    glPopMatrix();
}

void DrawRacingHud()
{
    const bool photo = PhotoMode.load(std::memory_order_relaxed) != 0;
    if (SteeringWheelOverlay != 0 && !photo && FollowsPlayer())
        DrawSteeringWheel();
    if (HudVisible && !photo && FollowsPlayer())
        DrawTachometer();
    // Does not depend on HudVisible: hiding the HUD leaves this call running, photo mode skips it.
    if (!photo)
        UpdateDriftScore();
    DrawRaceStandings();
    if (HudVisible && !photo)
        DrawTimeAndImage();
    // Editing comes before drawing so a typed character shows in the same frame, and it goes on in
    // photo mode, where DrawChat prints nothing.
    RunChatLine();
    DrawChat();
}

} // namespace

int ShownSpeed(float unitsPerSecond, int32_t units)
{
    // 2.448718 units make a metre, and 3.6 turns metres per second into km/h. Reversing shows as
    // positive and fractions are cut: 70 units per second give 102 km/h or 63 mph.
    const double kmh = std::fabs(static_cast<double>(unitsPerSecond)) / 2.448718 * 3.6;
    return static_cast<int>(units == 0 ? kmh : kmh / 1.61);
}

const char* GearText(int32_t gear)
{
    static const char* const kGears[] = {"R", "N", "1", "2", "3", "4", "5", "6"};
    // Gear −1 lands on entry 0, "R"; gears outside −1..6 show the nearest end.
    return kGears[std::clamp(gear, -1, 6) + 1];
}

float TachometerLitDegrees(float n, float r)
{
    // Written as a negation so that a NaN top value returns 0 as well as zero and negative ones,
    // before the clamp and the division use it.
    if (!(r > 0.0f))
        return 0.0f;
    // The factor 1.05 fills the scale at about 95 % of r. For r = 42000, n = 20000 gives 21000 /
    // 42000 · 270 = 135 degrees.
    return std::clamp(1.05f * n, 0.0f, r) / r * 270.0f;
}

int TachometerSegments(float litDegrees, float angles[27])
{
    int count = 0;
    // 75 lit degrees give 75, 65, 55, 45 and 35. A full 270 gives 24 angles, within the array's
    // 27.
    for (float a = litDegrees; a > 30.0f && count < 27; a -= 10.0f)
        angles[count++] = a;
    return count;
}

float SteeringWheelDegrees(float steering, float f)
{
    // A larger f turns the drawn wheel less; at f = 1 a steering of 1 turns it about 28.9 degrees.
    return 29.5f * steering / (0.204f * f + 0.816f);
}

float NextChatAlpha(float alpha, bool open, double frameTime)
{
    const float step = 0.02f * static_cast<float>(frameTime);
    // The whole range of 0.25 takes 12.5 frame-time units, an eighth of a second.
    return std::clamp(alpha + (open ? step : -step), 0.75f, 1.0f);
}

void DrawHud()
{
    BeginHudProjection();
    const bool photo = PhotoMode.load(std::memory_order_relaxed) != 0;
    if (!photo)
        DrawSideShades();
    else
        DrawPhotoOverlay();
    // The chat and its editor belong to the racing HUD, so both stop once the race is finished.
    if (!CurrentSession.RaceFinished.load(std::memory_order_acquire))
        DrawRacingHud();
    if (RenderRaceClock <= 10.0)
        DrawStartCountdown();
    if (CurrentSession.RaceFinished.load(std::memory_order_acquire))
        DrawFinishBanner();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
}
