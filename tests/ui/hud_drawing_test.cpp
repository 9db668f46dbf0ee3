// The race HUD and the pause menu drawn into the widget target: the tachometer, standings,
// time and chat of a running race, what the camera on another car and the finish take away,
// the photo overlay, the pause menu over the frozen race, and where screen 33 leaves for. With
// KESTRAVIN_SCREENSHOT_DIR set each picture is saved there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/clocks.h"
#include "app/frame_snapshot.h"
#include "app/worker_thread.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/loading_steps.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "platform/steam/steam_api.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/render_targets.h"
#include "screens/race_flow.h"
#include "screens/screen_driver.h"
#include "tests/support/peer_backend.h"
#include "tests/ui/widget_gl_fixture.h"
#include "render/text_printing.h"
#include "ui/hud.h"
#include "ui/photo_overlay.h"
#include "ui/start_countdown.h"

namespace {

constexpr int kHudTextures[] = {5, 7, 12, 18, 20, 46, 65};

// Boxes of the 800-unit-wide interface space around the HUD's parts.
struct Box {
    float X0, Y0, X1, Y1;
};
const Box kTachometer = {270.0f, -205.0f, 370.0f, -105.0f};   // around (320, −155)
const Box kStandings = {190.0f, 150.0f, 360.0f, 188.0f};
const Box kTime = {-360.0f, 180.0f, -300.0f, 205.0f};
const Box kChat = {-356.0f, -200.0f, -200.0f, -170.0f};
const Box kBannerWord = {-150.0f, 0.0f, 150.0f, 30.0f};

class HudGl : public WidgetGl {
protected:
    static void SetUpTestSuite()
    {
        WidgetGl::SetUpTestSuite();
        for (int texture : kHudTextures) {
            char path[40];
            std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", texture);
            if (BaseTextures[texture].GlName == 0)
                BaseTextures[texture].Load(path, 0, true);
        }
    }
    void SetUp() override
    {
        WidgetGl::SetUp();
        for (int texture : kHudTextures)
            ASSERT_NE(BaseTextures[texture].GlName, 0u) << "tex" << texture;
        SteamLobby = &Lobby;
        SetUpRace();
    }
    void TearDown() override
    {
        SteamLobby = nullptr;
        CurrentSession.RaceFinished.store(0);
        PhotoMode.store(0);
        CameraCar.store(0);
        WidgetGl::TearDown();
    }
    void SetUpRace()
    {
        RaceSession& session = CurrentSession;
        session.GameMode = GameModeOfflinePractice;
        session.SessionTime = 300;
        session.RacerCount = 3;
        session.RaceFinished.store(0);
        const char* names[3] = {"DRIFTER", "GHOST ONE", "GHOST TWO"};
        const int32_t points[3] = {12500, 30100, 800};
        for (int k = 0; k < 3; ++k) {
            RacerRecord& racer = session.Racers[k];
            std::snprintf(racer.Nickname, sizeof racer.Nickname, "%s", names[k]);
            SetMaskedInt(&racer.TotalPoints, points[k]);
            SetMaskedInt(&racer.CurrentDriftPoints, 0);
            racer.CarIndex = k;
            racer.AvatarIndex = k * 5;
            racer.MemberState = 3;
        }
        RenderRaceClock = 40.0;
        RenderSessionElapsed = 32.0;
        RenderFrameTime = 1.0;
        CSampleCar& car = Cars[0];
        car.MaxRpm = 1000.0f;
        car.RenderEngineSpeedShown = 5400.0f;   // 1.05 × 5400 of 6000: 255 degrees, into the red
        car.RenderGear = 3;
        car.RenderSpeed = 27.2f;
        car.RenderThrottle = 1.0f;
        car.RenderBrake = 0.3f;
        car.RenderHandbrake = 0.0f;
        car.RenderSteering = 0.2f;
        CameraCar.store(0);
        PhotoMode.store(0);
        HudVisible = 1;
        ChatVisible = 1;
        SteeringWheelOverlay = 1;
        HudImageOff = 0;
        std::snprintf(Lobby.ChatNames[14], kChatNameBytes, "%s", "RIVAL");
        std::snprintf(Lobby.ChatLines[14], kChatTextBytes, "%s", "nice angle!");
        std::snprintf(Lobby.ChatNames[15], kChatNameBytes, "%s", "DRIFTER");
        std::snprintf(Lobby.ChatLines[15], kChatTextBytes, "%s", "thanks");
    }
    static void DrawFrame()
    {
        Clear({0.2f, 0.2f, 0.2f});
        DrawHud();
    }
    // The frame with nothing but the side shades: finished, the banner gone, the clock past
    // the countdown.
    static std::vector<uint8_t> ShadesOnly()
    {
        const double clock = RenderRaceClock;
        const double banner = RenderFinishBannerTimer;
        const uint8_t finished = CurrentSession.RaceFinished.load();
        CurrentSession.RaceFinished.store(1);
        RenderFinishBannerTimer = 2.5;
        DrawFrame();
        CurrentSession.RaceFinished.store(finished);
        RenderFinishBannerTimer = banner;
        RenderRaceClock = clock;
        return ReadTarget();
    }
    // How many pixels of a box of the interface space (sampled every 2 units) differ from the
    // same pixels of a reference picture.
    static int Ink(const std::vector<uint8_t>& reference, const Box& box)
    {
        return DifferingPoints(ReadTarget(), reference, box.X0, box.Y0, box.X1, box.Y1, 2.0f);
    }
    CSteamLobby Lobby;
};

// The finish saves the career: into a folder of the test's own, for as long as this lives.
class FinishSaveFolder {
public:
    FinishSaveFolder()
    {
        const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
        HadDocuments = documents != nullptr;
        Kept = documents ? documents : "";
        char folder[] = "/tmp/kestravin-finishing-XXXXXX";
        EXPECT_NE(mkdtemp(folder), nullptr);
        Folder = folder;
        setenv("XDG_DOCUMENTS_DIR", folder, 1);
    }
    ~FinishSaveFolder()
    {
        if (HadDocuments)
            setenv("XDG_DOCUMENTS_DIR", Kept.c_str(), 1);
        else
            unsetenv("XDG_DOCUMENTS_DIR");
        std::filesystem::remove_all(Folder);
    }

private:
    std::string Folder, Kept;
    bool HadDocuments = false;
};

// A platform with peers that notes every peer session the game closes.
class SessionClosingBackend : public PeerBackend {
public:
    explicit SessionClosingBackend(std::vector<uint64_t>& closed) : PeerBackend(Traffic), Closed(closed) {}
    void ClosePeerSession(uint64_t peer) override { Closed.push_back(peer); }

private:
    PeerTraffic Traffic;
    std::vector<uint64_t>& Closed;
};

} // namespace

TEST_F(HudGl, ARunningRaceShowsEveryPartOfTheHud)
{
    const std::vector<uint8_t> shades = ShadesOnly();
    DrawFrame();
    SaveScreenshot("hud-race");
    EXPECT_GT(Ink(shades, kTachometer), 200);
    EXPECT_GT(Ink(shades, kStandings), 100);
    EXPECT_GT(Ink(shades, kTime), 20);
    EXPECT_GT(Ink(shades, kChat), 20);
}

TEST_F(HudGl, AnotherCarOnCameraHidesWheelAndTachometerButNotTheRest)
{
    const std::vector<uint8_t> shades = ShadesOnly();
    CameraCar.store(1);
    DrawFrame();
    EXPECT_EQ(Ink(shades, kTachometer), 0);
    EXPECT_GT(Ink(shades, kStandings), 100);
    EXPECT_GT(Ink(shades, kTime), 20);
}

TEST_F(HudGl, AfterTheFinishOnlyTheShadesAndTheBannerRemain)
{
    const std::vector<uint8_t> shades = ShadesOnly();
    CurrentSession.RaceFinished.store(1);
    RenderFinishBannerTimer = 1.0;
    DrawFrame();
    SaveScreenshot("hud-finished");
    EXPECT_EQ(Ink(shades, kTachometer), 0);
    EXPECT_EQ(Ink(shades, kStandings), 0);
    EXPECT_EQ(Ink(shades, kChat), 0);
    EXPECT_GT(Ink(shades, kBannerWord), 100);
}

// Before the start: "WAITING FOR PLAYERS" in white at (0, 80), then the start light picture in
// pure red, one more each second, then four in pure green fading out over the last second.
TEST_F(HudGl, TheCountdownWaitsThenLightsRedThenFadesGreen)
{
    const float sound = SoundVolume;
    SoundVolume = 0.0f;
    DrawFrame();
    const std::vector<uint8_t> race = ReadTarget();   // the clock long past the countdown
    const auto behind = PixelAt(90.0f, 100.0f);

    RenderRaceClock = 3.0;
    DrawFrame();
    SaveScreenshot("countdown-waiting");
    float halfWidth = 0.0f, halfHeight = 0.0f;
    MeasureCentredGlyphReach(2, 1.0f, "WAITING FOR PLAYERS", &halfWidth, &halfHeight);
    const std::vector<uint8_t> waiting = ReadTarget();
    int white = 0;
    for (float y = 80.0f - halfHeight; y <= 80.0f + halfHeight; y += 1.0f)
        for (float x = -halfWidth; x <= halfWidth; x += 1.0f) {
            const auto p = PixelAt(x, y);
            white += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_GT(white, 100) << "white letters at (0, 80)";
    EXPECT_EQ(Ink(race, {-halfWidth - 10.0f, 80.0f + halfHeight + 2.0f, halfWidth + 10.0f, 140.0f}), 0)
        << "nothing above the line's own height";
    EXPECT_EQ(Ink(race, {-150.0f, 80.0f - halfHeight - 20.0f, 150.0f, 80.0f - halfHeight - 2.0f}), 0);

    CountdownStep = 2;
    RenderRaceClock = 7.5;
    DrawFrame();
    SaveScreenshot("countdown-red");
    for (float x : {90.0f, 30.0f, -30.0f}) {
        const auto light = PixelAt(x, 100.0f);
        EXPECT_GT(light[0], 150) << x;
        EXPECT_LT(light[1], 8) << x << ": pure red";
        EXPECT_LT(light[2], 8) << x;
    }
    EXPECT_EQ(Ink(race, {-100.0f, 90.0f, -80.0f, 110.0f}), 0) << "no fourth light yet";

    RenderRaceClock = 9.5;
    DrawFrame();
    SaveScreenshot("countdown-green");
    for (float x : {90.0f, 30.0f, -30.0f, -90.0f}) {
        const auto light = PixelAt(x, 100.0f);
        EXPECT_NEAR(light[0], behind[0] / 2, 4) << x << ": pure green at half strength";
        EXPECT_NEAR(light[2], behind[2] / 2, 4) << x;
        EXPECT_GT(light[1], light[0] + 80) << x;
    }
    CountdownStep = 0;
    RenderRaceClock = 40.0;
    SoundVolume = sound;
}

TEST_F(HudGl, PhotoModeDrawsItsOverlayInPlaceOfTheRacingHud)
{
    const std::vector<uint8_t> shades = ShadesOnly();
    PhotoMode.store(1);
    RenderPhotoZoom = -10.0f;
    RenderPhotoVignette = 50.0f;
    RenderPhotoHelpAlpha = 2.0f;
    CameraCar.store(1);
    DrawFrame();
    const std::vector<uint8_t> otherCar = ReadTarget();
    CameraCar.store(0);
    DrawFrame();
    SaveScreenshot("hud-photo");
    EXPECT_EQ(Ink(otherCar, kTachometer), 0);            // no tachometer whoever is followed
    EXPECT_GT(Ink(shades, {-120.0f, -1.0f, 120.0f, 1.0f}), 20);      // the reticle
    EXPECT_GT(Ink(shades, {-388.0f, 198.0f, -280.0f, 214.0f}), 20);  // "PHOTO MODE" on its box
}

TEST_F(HudGl, ThePauseMenuLiesOverTheFrozenRace)
{
    RenderTargetTextures[6] = BlurredScene;   // the last race picture
    LowQualityEffects = 1;                    // no blur passes without the shader programs
    CurrentScreen = TargetScreen = ScreenPause;
    LoadStage.store(LoadMenuReady);
    glDepthFunc(GL_LEQUAL);                   // as the screen driver draws the menus
    Clear({0.2f, 0.2f, 0.2f});
    DrawPauseMenu();
    SaveScreenshot("pause-menu");
    glDepthFunc(GL_LESS);
    const auto scene = PixelAt(-150.0f, -150.0f);   // the frozen race below the cards
    EXPECT_NEAR(scene[0], 102, 8);
    EXPECT_NEAR(scene[1], 51, 8);
    EXPECT_NEAR(scene[2], 153, 8);
    CurrentScreen = TargetScreen = 12;
}

// The two last frames of the pause menu still show it over the frozen race: the one on which
// the fade back to the race ends (the screen is 0 by then), and the one that leaves for the
// main menu once the menus are loaded again after QUIT SESSION.
TEST_F(HudGl, ThePauseMenuStaysUpOnItsLastFrame)
{
    const struct {
        const char* Name;
        int32_t Target;
        float Fade;
        int32_t Stage;
        int32_t TargetAfter;
    } cases[] = {
        {"fade back to the race", ScreenRace, 0.01f, LoadMenuReady, ScreenRace},
        {"menus loaded after quitting", ScreenPause, 1.0f, LoadMenuDone, ScreenMainMenu},
    };
    RenderTargetTextures[6] = BlurredScene;
    LowQualityEffects = 1;
    const float sound = SoundVolume;
    SoundVolume = 0.0f;
    const double frameTime = FrameTime;
    FrameTime = 1.0;
    for (const auto& c : cases) {
        CurrentScreen = ScreenPause;
        TargetScreen = c.Target;
        ScreenFade.store(c.Fade);
        LoadStage.store(c.Stage);
        glDepthFunc(GL_LEQUAL);
        Clear({0.2f, 0.2f, 0.2f});
        RunFadeStep();
        RunEaseStep();
        DrawScreenBlocksStep();
        glDepthFunc(GL_LESS);
        const auto scene = PixelAt(-150.0f, -150.0f);
        EXPECT_NEAR(scene[0], 102, 8) << c.Name;
        EXPECT_NEAR(scene[2], 153, 8) << c.Name;
        EXPECT_EQ(TargetScreen.load(), c.TargetAfter) << c.Name;
    }
    EXPECT_EQ(LoadStage.load(), LoadMenuReady);
    SoundVolume = sound;
    FrameTime = frameTime;
    LoadStage.store(LoadMenuReady);
    CurrentScreen = TargetScreen = 12;
    ScreenFade.store(1.0f);
}

// Screen 33 once the menus are back: practice shows its results at once; a test session, or a
// mode without results of its own, goes back to the main menu instead of staying on 33.
TEST_F(HudGl, FinishingLeavesForTheResultsOrTheMainMenu)
{
    const struct {
        int32_t Mode;
        int32_t Target, Current;
    } cases[] = {
        {GameModeOfflinePractice, ScreenCompetitionResults, ScreenCompetitionResults},
        {GameModeTestSession, ScreenMainMenu, ScreenRaceFinishing},
        {12345, ScreenMainMenu, ScreenRaceFinishing},
    };
    const FinishSaveFolder folder;
    for (const auto& c : cases) {
        CurrentSession.GameMode = c.Mode;
        CurrentScreen = TargetScreen = ScreenRaceFinishing;
        LoadStage.store(LoadMenuDone);
        DrawRaceFinishing();
        EXPECT_EQ(LoadStage.load(), LoadMenuReady) << c.Mode;
        EXPECT_EQ(TargetScreen.load(), c.Target) << c.Mode;
        EXPECT_EQ(CurrentScreen.load(), c.Current) << c.Mode;
    }
    CurrentScreen = TargetScreen = 12;
}

// After an online race screen 33 closes the peer sessions with the other racers before the
// results: every racer but the player and the empty or cleared slots.
TEST_F(HudGl, AnOnlineFinishClosesThePeerSessionsOfTheOtherRacers)
{
    constexpr uint64_t kRival = 0x0110000100000a0aull, kSecondRival = 0x0110000100000b0bull;
    std::vector<uint64_t> closed;
    SetSteamBackend(std::make_unique<SessionClosingBackend>(closed));
    ASSERT_TRUE(SteamAPI_Init());
    const uint64_t player = PlayerProfile.ProfileSteamId;
    PlayerProfile.ProfileSteamId = kPeerTestPlayerId;
    RaceSession& session = CurrentSession;
    session.GameMode = GameModeOnlineCompetition;
    session.RacerCount = 4;
    const uint64_t ids[4] = {kRival, kPeerTestPlayerId, 0, kSecondRival};   // 0: a racer who left
    for (int k = 0; k < 4; ++k)
        session.Racers[k].SteamId = ids[k];
    const FinishSaveFolder folder;
    CurrentScreen = TargetScreen = ScreenRaceFinishing;
    LoadStage.store(LoadMenuDone);
    DrawRaceFinishing();
    EXPECT_EQ(closed, (std::vector<uint64_t>{kRival, kSecondRival}));
    EXPECT_EQ(TargetScreen.load(), ScreenRaceResults);
    SteamAPI_Shutdown();
    SetSteamBackend(nullptr);
    PlayerProfile.ProfileSteamId = player;
    session.RacerCount = 3;
    CurrentScreen = TargetScreen = 12;
}
