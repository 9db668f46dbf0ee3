// The game's front end in the test's own process: start-up, the menus loaded as the worker
// would, keys pushed as the window's own events, and frames kept as PPM pictures in the folder
// KESTRAVIN_SCREENSHOT_DIR names.
#pragma once
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/clocks.h"
#include "app/frame.h"
#include "app/game_main.h"
#include "app/main_loop.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/car_loading.h"
#include "content/loading_steps.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "race/world_step.h"
#include "screens/screen_driver.h"
#include "tests/support/ppm_picture.h"
#include "tests/support/test_home.h"

class FrontEndSession : public TempHomeTest {
protected:
    static constexpr uint32_t kPassMilliseconds = 40;
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Every pass counts the same game time, so the passes a fade or a box takes do not
        // depend on how fast the machine draws.
        SetTestClockStep(kPassMilliseconds);
        ASSERT_TRUE(PlatformStart());
        ASSERT_EQ(RunStartup(0, nullptr), StartupResult::Running);
        SetWorkerJobs(&TestJobs);
        std::fill(std::begin(Keys), std::end(Keys), 0);
    }
    void TearDown() override
    {
        LoadsShownCar = false;
        RunShutdown();
        SetWorkerJobs(nullptr);
        PlatformStop();
        QuitRequested.store(0);
        ExitRequested = 0;
        MenusLoaded = false;
        SetTestClockStep(0);
        TempHomeTest::TearDown();
    }
    // A car reload the showroom asks for (LoadStage 0) is finished within the pass, as far as the
    // test sees: the main loop keeps running (it serves the worker's GL work) until the worker is
    // done, so no key is lost to a reload in progress.
    static void Pass()
    {
        RunMainLoopPass();
        for (int i = 0; i < 2000 && MenusLoaded && LoadStage.load() == LoadNothing && !QuitRequested.load(); ++i)
            RunMainLoopPass();
    }
    static void Passes(int count)
    {
        for (int i = 0; i < count && !QuitRequested.load(); ++i)
            Pass();
    }
    static inline bool MenusLoaded = false;
    // Whether a car reload the showroom asks for really loads the shown car; else it only counts
    // as done. Either way the worker does it, so the showroom never steps a car being rebuilt.
    static inline std::atomic<bool> LoadsShownCar = false;
    static void ReloadShownCar()
    {
        if (LoadsShownCar.load())
            LoadCar(0, ActiveCar);
        NoteShownCarLoaded();
    }
    static inline const WorkerJobs TestJobs = {UpdateWorldStep, LoadStartupContent, LoadRace, LoadMenu, ReloadShownCar};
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
    // A first run through the profile form, named name, to the settled main menu.
    static bool ReachMainMenuAs(const std::string& name)
    {
        Passes(20);
        LoadMenusAsTheWorkerWould();
        return NameThePlayerAs(name);
    }
    // On the first run's profile form: named name, on to the settled main menu.
    static bool NameThePlayerAs(const std::string& name)
    {
        if (!WaitForScreen(ScreenProfile))
            return false;
        Tap(SDL_SCANCODE_RETURN);
        Type(name);
        Tap(SDL_SCANCODE_RETURN);
        Tap(SDL_SCANCODE_RETURN);
        return WaitForScreen(ScreenMainMenu);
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
