// The front end in the game's own process: the start-up screen, then (the menus loaded) the
// profile form of a first run and the main menu, driven by the key array as the window
// procedure fills it. With KESTRAVIN_SCREENSHOT_DIR naming a folder, each screen is saved there
// as a PPM picture to look at.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/game_main.h"
#include "app/main_loop.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "tests/support/ppm_picture.h"
#include "tests/support/test_home.h"
#include "ui/message_box.h"

namespace {

class FrontEndGl : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(PlatformStart());
        ASSERT_EQ(RunStartup(0, nullptr), StartupResult::Running);
        std::fill(std::begin(Keys), std::end(Keys), 0);
    }
    void TearDown() override
    {
        RunShutdown();
        PlatformStop();
        QuitRequested.store(0);
        ExitRequested = 0;
        MenusLoaded = false;
        TempHomeTest::TearDown();
    }
    // Once the menus are loaded, a car reload the showroom asks for (LoadStage 0) is done at once,
    // as the worker would.
    static void Pass()
    {
        RunMainLoopPass();
        if (MenusLoaded && LoadStage.load() == LoadNothing) {
            NoteShownCarLoaded();
            LoadStage.store(LoadMenuReady);
        }
    }
    static void Passes(int count)
    {
        for (int i = 0; i < count && !QuitRequested.load(); ++i)
            Pass();
    }
    static inline bool MenusLoaded = false;
    // Until the shown screen is settled on `screen` (at most 400 passes).
    static bool WaitForScreen(int32_t screen)
    {
        for (int i = 0; i < 400; ++i) {
            if (CurrentScreen.load() == screen && TargetScreen.load() == screen && ScreenFade.load() >= 1.0f)
                return true;
            Pass();
        }
        return false;
    }
    // Keys arrive as the window's own events, as a player's would.
    static void KeyEvent(Uint32 type, SDL_Scancode scancode)
    {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.windowID = SDL_GetWindowID(PlatformWindow());
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        SDL_PushEvent(&event);
    }
    static void Tap(SDL_Scancode scancode)
    {
        KeyEvent(SDL_KEYDOWN, scancode);
        Passes(8);
        KeyEvent(SDL_KEYUP, scancode);
        Passes(8);
    }
    static void Type(const std::string& text)
    {
        for (char c : text) {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            event.text.windowID = SDL_GetWindowID(PlatformWindow());
            event.text.text[0] = c;
            SDL_PushEvent(&event);
            Passes(4);
        }
    }
    // What the worker does once the start-up screen has shown for 2 s: the menu pictures are
    // there and the menus count as loaded.
    static void LoadMenusAsTheWorkerWould()
    {
        for (int texture = kFirstSceneTexture; texture < kBaseTextureCount; ++texture) {
            char path[40];
            std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", texture);
            if (BaseTextures[texture].GlName == 0)
                BaseTextures[texture].Load(path, 0, true);
        }
        NoteShownCarLoaded();
        LoadStage.store(LoadMenuReady);
        MenusLoaded = true;
    }
    // The record of what the worker's car load left behind for the shown car, so the showroom
    // asks for no reload.
    static void NoteShownCarLoaded()
    {
        LoadedCarModelIds[0] = GetMaskedInt(&ActiveCar.ModelId);
        LoadedPartValues[0][0] = GetMaskedInt(&ActiveCar.PartLevels[0]);
        LoadedPartValues[0][1] = GetMaskedInt(&ActiveCar.PartLevels[1]);
        for (int layer = 0; layer < kVinylLayers; ++layer)
            VinylTextureIds[0][layer] = ActiveCar.VinylLayers[layer].VinylCode;
    }
    // Draws one more frame and keeps it when a folder is named; returns how many pixels differ
    // from the first one (a screen that drew next to nothing shows as 0).
    static int Keep(const char* name)
    {
        RunFrame();
        std::vector<uint8_t> rgb(static_cast<size_t>(ScreenWidth) * ScreenHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        if (const char* folder = std::getenv("KESTRAVIN_SCREENSHOT_DIR"))
            SavePpm(std::string(folder) + "/" + name + ".ppm", rgb, ScreenWidth, ScreenHeight);
        int differing = 0;
        for (size_t i = 3; i < rgb.size(); i += 3)
            differing += std::memcmp(&rgb[i], &rgb[0], 3) != 0;
        return differing;
    }
};

TEST_F(FrontEndGl, FirstRunGoesThroughTheProfileFormToTheMainMenuAndItsChat)
{
    Passes(20);
    EXPECT_EQ(CurrentScreen.load(), ScreenStartup);
    EXPECT_GT(Keep("startup"), 1000);

    LoadMenusAsTheWorkerWould();
    ASSERT_TRUE(WaitForScreen(ScreenProfile));
    EXPECT_GT(Keep("profile-form"), 1000);
    Tap(SDL_SCANCODE_RETURN);             // avatar list → name field
    Type("DRIFTER");
    Tap(SDL_SCANCODE_RETURN);             // name field → CONTINUE
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(ScreenMainMenu));
    EXPECT_STREQ(PlayerProfile.PlayerNickname, "DRIFTER");
    ASSERT_NE(SteamLobby, nullptr);
    EXPECT_TRUE(SteamLobby->ChatLobbyId.IsValid());

    for (SDL_Scancode key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN})
        Tap(key);
    EXPECT_EQ(SelectedRow, 3);
    EXPECT_EQ(SelectedColumn, 2);
    Type("hello");
    Tap(SDL_SCANCODE_RETURN);
    Passes(5);
    EXPECT_STREQ(SteamLobby->ChatLines[15], "hello");
    EXPECT_STREQ(SteamLobby->ChatNames[15], "DRIFTER");
    Passes(30);
    EXPECT_GT(Keep("main-menu"), 1000);

    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(MessageBoxRequest, 35);
    Passes(30);
    Keep("quit-box");
    Tap(SDL_SCANCODE_RETURN);
    Passes(60);
    EXPECT_EQ(ExitRequested, 1);
}

// The garage family: garage, stock and premium stores, the hub, a picker, the upgrades and the
// tuning screen over the showroom and over the paused race's picture.
TEST_F(FrontEndGl, GarageStoresHubPickersUpgradesAndTuningDraw)
{
    Passes(5);
    LoadMenusAsTheWorkerWould();
    ASSERT_TRUE(WaitForScreen(ScreenProfile));
    Tap(SDL_SCANCODE_RETURN);
    Type("DRIFTER");
    Tap(SDL_SCANCODE_RETURN);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(ScreenMainMenu));

    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RETURN);                 // the current car's card
    ASSERT_TRUE(WaitForScreen(ScreenGarage));
    Passes(30);
    EXPECT_GT(Keep("garage-70"), 1000);
    for (SDL_Scancode key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN})
        Tap(key);                             // the free slot 1, STOCK CAR STORE
    ASSERT_TRUE(WaitForScreen(75));
    Tap(SDL_SCANCODE_RIGHT);
    Passes(40);
    EXPECT_GT(Keep("stock-store-75"), 1000);
    Tap(SDL_SCANCODE_LEFT);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MessageBoxRequest, 22);
    Passes(30);
    Keep("buy-car-box-22");
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(ScreenGarage));
    EXPECT_EQ(GetMaskedInt2(&PlayerProfile.Money), 400000u);
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.GarageCars[1].ModelId), 0);
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_RETURN);                 // PREMIUM CAR STORE: box 16, CONTINUE
    Passes(25);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(76));
    Passes(30);
    EXPECT_GT(Keep("premium-store-76"), 1000);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(WaitForScreen(ScreenGarage));
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(WaitForScreen(ScreenMainMenu));

    Tap(SDL_SCANCODE_LEFT);
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_RETURN);                 // MODIFICATION
    ASSERT_TRUE(WaitForScreen(ScreenModification));
    Tap(SDL_SCANCODE_DOWN);                   // ENGINE UPGRADES
    Passes(20);
    EXPECT_GT(Keep("modification-50"), 1000);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(63));
    Tap(SDL_SCANCODE_RIGHT);
    Passes(30);
    EXPECT_GT(Keep("engine-upgrades-63"), 1000);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(WaitForScreen(ScreenModification));
    for (SDL_Scancode key : {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN,
                             SDL_SCANCODE_RETURN})
        Tap(key);                             // FRONT WHEELS
    ASSERT_TRUE(WaitForScreen(58));
    Tap(SDL_SCANCODE_RIGHT);
    Passes(30);
    EXPECT_GT(Keep("front-wheels-58"), 1000);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(WaitForScreen(ScreenModification));
    EXPECT_EQ(SelectedRow, 5);
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RIGHT);                  // TIRES
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(52));
    Tap(SDL_SCANCODE_RIGHT);
    Passes(30);
    EXPECT_GT(Keep("tires-52"), 1000);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(WaitForScreen(ScreenModification));
    Tap(SDL_SCANCODE_UP);
    Tap(SDL_SCANCODE_UP);
    Tap(SDL_SCANCODE_UP);                     // WEIGHT REDUCTION
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(66));
    Passes(30);
    EXPECT_GT(Keep("weight-reduction-66"), 1000);
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(WaitForScreen(ScreenModification));
    Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(WaitForScreen(ScreenMainMenu));

    Tap(SDL_SCANCODE_UP);                     // TUNING
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(ScreenTuning));
    Tap(SDL_SCANCODE_DOWN);
    Passes(30);
    EXPECT_GT(Keep("tuning-61"), 1000);
    ReturnScreen = ScreenPause;               // as the pause menu's TUNING card leaves it
    Passes(2);
    EXPECT_GT(Keep("tuning-61-from-pause"), 1000);
    ReturnScreen = ScreenMainMenu;
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(MessageBoxRequest, 33);
    Passes(25);
    Tap(SDL_SCANCODE_RETURN);                 // OK
    ASSERT_TRUE(WaitForScreen(ScreenMainMenu));
    EXPECT_EQ(SelectedRow, 0);
    EXPECT_EQ(SelectedColumn, 1);
}

} // namespace
