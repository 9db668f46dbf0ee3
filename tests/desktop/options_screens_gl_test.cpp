// The options pages, the online players, the car view, the account forms, the quit panel and
// the achievements drawn in the game's own process. With KESTRAVIN_SCREENSHOT_DIR naming a
// folder, each is kept there as a PPM picture to look at.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/command_line.h"
#include "app/gl_work_service.h"
#include "content/car_loading.h"
#include "platform/clock.h"
#include "render/car_paint.h"
#include "career/career_tasks.h"
#include "input/binding_capture.h"
#include "online/platform/steam_lobby.h"
#include "online/platform/platform_objects.h"
#include "screens/car_views.h"
#include "screens/profile_forms.h"
#include "screens/screen_driver.h"
#include "tests/support/front_end_session.h"

namespace {

class OptionsScreensGl : public FrontEndSession {
protected:
    // The car's pictures as the worker loads them, the test thread serving the GL hand-overs,
    // then its paint maps composed.
    static void LoadShownCar()
    {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            LoadCar(0, ActiveCar);
            done.store(true, std::memory_order_release);
        });
        while (!done.load(std::memory_order_acquire)) {
            ServeGlWork();
            PlatformYield();
        }
        worker.join();
        ServeGlWork();
        ComposeCarPaint(0, ActiveCar);
        NoteShownCarLoaded();
    }
    static bool Open(int32_t screen)
    {
        TargetScreen.store(screen);
        return WaitForScreen(screen);
    }
};

TEST_F(OptionsScreensGl, EveryPageDraws)
{
    ASSERT_TRUE(ReachMainMenuAs("DRIFTER"));
    for (SDL_Scancode key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN})
        Tap(key);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(ScreenOptions));
    Passes(20);
    EXPECT_GT(Keep("options-english"), 1000);
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RIGHT);
    Tap(SDL_SCANCODE_RETURN);   // LANGUAGE
    EXPECT_EQ(Language, 0);
    Passes(20);
    EXPECT_GT(Keep("options-russian"), 1000);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(Language, 1);

    Tap(SDL_SCANCODE_LEFT);
    Tap(SDL_SCANCODE_LEFT);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(WaitForScreen(ScreenGraphicsSettings));
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_RIGHT);   // ANTIALIASING: the restart notice comes on
    EXPECT_EQ(GraphicsApplied, 1);
    Passes(20);
    EXPECT_GT(Keep("graphics"), 1000);

    ASSERT_TRUE(Open(ScreenAudioSettings));
    Passes(20);
    EXPECT_GT(Keep("audio"), 1000);

    for (int i = 0; i < 30; ++i)
        BindingsEdit[i] = Bindings[i];
    ASSERT_TRUE(Open(ScreenControls));
    Tap(SDL_SCANCODE_DOWN);
    Tap(SDL_SCANCODE_RETURN);   // STEER RIGHT waits for a control
    EXPECT_EQ(BindingCaptureState, CaptureWaiting);
    Passes(20);
    EXPECT_GT(Keep("controls"), 1000);
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(BindingCaptureState, CaptureIdle);

    ASSERT_TRUE(Open(ScreenGameplaySettings));
    for (int i = 0; i < 5; ++i)
        Tap(SDL_SCANCODE_DOWN);
    Passes(20);
    EXPECT_GT(Keep("gameplay"), 1000);

    ASSERT_TRUE(Open(ScreenControllerOptions));
    for (int i = 0; i < 7; ++i)
        Tap(SDL_SCANCODE_DOWN);
    Passes(20);
    EXPECT_GT(Keep("controller"), 1000);

    ASSERT_TRUE(Open(ScreenOnlinePlayers));
    Passes(30);
    EXPECT_GT(Keep("online-players"), 1000);

    LoadShownCar();
    TestTrack = 1;
    PaintMapView = 1;
    ASSERT_TRUE(Open(ScreenCarView));
    Passes(20);
    EXPECT_GT(Keep("car-view-paint"), 1000);
    PaintMapView = 0;
    TestTrack = 0;
    Passes(5);
    EXPECT_GT(Keep("car-view"), 1000);

    for (int32_t screen : {ScreenUserAgreement, ScreenRegistration, ScreenQuitConfirm, ScreenProfileReminder}) {
        ASSERT_TRUE(Open(screen));
        Passes(20);
        EXPECT_GT(Keep(("account-" + std::to_string(screen)).c_str()), 1000) << screen;
    }

    PlayerProfile.TaskStates[4] = TaskCompleted;
    ASSERT_TRUE(Open(ScreenAchievements));
    Passes(20);
    EXPECT_GT(Keep("achievements"), 1000);
    EXPECT_EQ(PlayerProfile.TaskStates[4], TaskAcknowledged);
}

} // namespace
