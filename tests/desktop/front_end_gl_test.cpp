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
#include "tests/desktop/front_end_fixture.h"
#include "tests/support/test_home.h"
#include "ui/message_box.h"

namespace {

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

} // namespace
