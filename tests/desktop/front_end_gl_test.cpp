// The front end in the game's own process: the start-up screen, then (the menus loaded) the
// profile form of a first run and the main menu, driven by the key array as the window
// procedure fills it. With KESTRAVIN_SCREENSHOT_DIR naming a folder, each screen is saved there
// as a PPM picture to look at.
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "screens/navigation.h"
#include "tests/support/front_end_session.h"
#include "ui/message_box.h"

namespace {

class FrontEndGl : public FrontEndSession {};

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
