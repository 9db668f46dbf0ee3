/*
 * Runs single passes of the main loop, and once the whole loop, against a real GL frame and checks
 * the shared state they leave behind. A test puts the program on a screen, writes key states or
 * requests straight into the globals, runs a pass and reads the same globals back. Window messages
 * and frames compete for passes, so the queue is emptied before a pass that has to draw. The
 * globals outlive a test, which is why the fixture sets them again before each one.
 */
#include <SDL.h>
#include <algorithm>

#include "app/command_line.h"
#include "app/frame.h"
#include "app/main_loop.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/profile_file.h"
#include "input/driving_controls.h"
#include "input/photo_camera.h"
#include "platform/window_messages.h"
#include "race/race_records.h"
#include "race/test_lift.h"
#include "screens/screen_driver.h"
#include "tests/support/gl_test.h"

namespace {

class MainLoopGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        std::fill(std::begin(Keys), std::end(Keys), 0);
        KeyLatch = 0;
        QuitRequested.store(0);
        QuitMessagePosted = false;
        ExitRequested = 0;
        ShowDebugInfo = 0;
        TestTrack = 0;
        PauseRequest.store(0);
        ChatInputActive.store(0);
        CurrentSession.RaceFinished.store(0);
        PhotoMode = 0;
        ShowScreens(ScreenMainMenu);
        DrainMessages();
    }
    void TearDown() override { QuitRequested.store(0); }

    // Current and target screen are made equal so that no screen switch is pending.
    static void ShowScreens(int32_t screen)
    {
        CurrentScreen.store(screen);
        TargetScreen.store(screen);
        ScreenFade.store(1.0f);
    }
    // Messages of the window itself (shown, exposed) would take the pass instead of a frame.
    static void DrainMessages()
    {
        SDL_PumpEvents();
        WindowMessage message;
        // Close messages are taken off the queue but not handed on, so a stray one cannot request
        // a quit in the middle of a test.
        while (PlatformNextWindowMessage(&message))
            if (message.Kind != WindowMessageKind::Close)
                WndProc(message);
    }
    // One pass that runs a frame; in a race the worker has just finished a step.
    static void FramePass()
    {
        DrainMessages();
        // Flipping the lowest bit makes the two toggles differ: main 0 gives worker 1, main 1
        // gives worker 0.
        StepToggleWorker.store(StepToggleMain.load() ^ 1);
        RunMainLoopPass();
    }
};

} // namespace

TEST_F(MainLoopGl, ClosingTheWindowEndsTheLoopWithCodeZero)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    // Goes straight to RunMainLoop, because the drain in FramePass would drop the close message.
    SDL_PushEvent(&quit);
    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_EQ(QuitRequested.load(), 1);
}

TEST_F(MainLoopGl, ExitRequestEndsTheLoopAfterTheRestOfThePass)
{
    ExitRequested = 1;
    // A typed character is left waiting; finding it cleared shows that the pass ran on after the
    // exit request.
    CharTyped = 1;
    FramePass();
    EXPECT_EQ(QuitRequested.load(), 1);
    EXPECT_EQ(CharTyped, 0);
}

TEST_F(MainLoopGl, EscapePausesARunningRaceOnceAndAtOnce)
{
    ShowScreens(ScreenRace);
    // Starts from a value other than 0 so the check below proves that pausing reset the fade.
    ScreenFade.store(0.7f);
    PhotoMode = 1;
    Keys[VkEscape] = 1;
    FramePass();
    EXPECT_EQ(CurrentScreen.load(), ScreenPause);
    EXPECT_EQ(TargetScreen.load(), ScreenPause);
    EXPECT_FLOAT_EQ(ScreenFade.load(), 0.0f);
    EXPECT_EQ(PhotoMode.load(), 0);
    EXPECT_EQ(KeyLatch, 1);   // held ESC keeps the latch
}

TEST_F(MainLoopGl, EscapeDoesNothingWhileChattingFinishedOrSwitching)
{
    const auto tryPause = [this](auto setUp) {
        ShowScreens(ScreenRace);
        KeyLatch = 0;
        Keys[VkEscape] = 1;
        // The case's own change comes last, after the screen and latch are reset, so it alone
        // stands between ESC and the pause.
        setUp();
        FramePass();
        return CurrentScreen.load();
    };
    EXPECT_EQ(tryPause([] { ChatInputActive.store(1); }), ScreenRace);
    ChatInputActive.store(0);
    EXPECT_EQ(tryPause([] { CurrentSession.RaceFinished.store(1); }), ScreenRace);
    CurrentSession.RaceFinished.store(0);
    EXPECT_EQ(tryPause([] { TargetScreen.store(ScreenRaceFinishing); }), ScreenRace);
    EXPECT_EQ(tryPause([] { KeyLatch = 1; }), ScreenRace);
}

TEST_F(MainLoopGl, BoundPauseControlPausesEvenWhileTheLatchIsSet)
{
    ShowScreens(ScreenRace);
    KeyLatch = 1;
    Keys['P'] = 1;
    PauseRequest.store(1);
    FramePass();
    EXPECT_EQ(CurrentScreen.load(), ScreenPause);
    EXPECT_EQ(PauseRequest.load(), 0);
}

TEST_F(MainLoopGl, LatchIsReleasedOnlyWhenNoListedKeyIsHeld)
{
    KeyLatch = 1;
    // A is not one of the listed keys, so holding it does not keep the latch; L is one.
    Keys['A'] = 1;
    FramePass();
    EXPECT_EQ(KeyLatch, 0);
    KeyLatch = 1;
    Keys['L'] = 1;
    FramePass();
    EXPECT_EQ(KeyLatch, 1);
}

TEST_F(MainLoopGl, F1TogglesTheOverlayOncePerPress)
{
    Keys[VkF1] = 1;
    FramePass();
    // The key is still down in this second pass, and the latch set by the first keeps the overlay
    // from toggling back.
    FramePass();
    EXPECT_EQ(ShowDebugInfo, 1);
    Keys[VkF1] = 0;
    FramePass();
    Keys[VkF1] = 1;
    FramePass();
    EXPECT_EQ(ShowDebugInfo, 0);
}

TEST_F(MainLoopGl, TestKeysChangeScoreAndMoneyOnlyOnTheTestTrackWithTheOverlay)
{
    MaskedInt& score = PlayerProfile.ProfileScore;
    MaskedInt& money = PlayerProfile.Money;
    const auto press = [](uint8_t vk) {
        // Without this the latch left by the previous press would swallow the next one.
        KeyLatch = 0;
        Keys[vk] = 1;
        FramePass();
        Keys[vk] = 0;
    };
    SetMaskedInt(&score, 5);
    ShowDebugInfo = 1;
    press('2');
    EXPECT_EQ(GetMaskedInt(&score), 5);   // not on the test track
    TestTrack = 1;
    // Key 2 adds 3 points and key 1 takes one, stopping at 0. Key 9 takes 100000 and key 0 adds
    // it. The 4000000000 row exceeds the signed 32-bit range, so it fails if the money is compared
    // as a signed number.
    const struct { uint8_t key; int32_t scoreBefore; uint32_t moneyBefore; int32_t score; uint32_t money; } cases[] = {
        {'2', 5, 0, 8, 0},
        {'1', 0, 0, 0, 0},
        {'1', 3, 0, 2, 0},
        {'9', 0, 100000, 0, 0},
        {'9', 0, 100001, 0, 1},
        {'9', 0, 4000000000u, 0, 3999900000u},
        {'0', 0, 7, 0, 100007},
    };
    for (const auto& c : cases) {
        SetMaskedInt(&score, c.scoreBefore);
        SetMaskedInt2(&money, static_cast<int32_t>(c.moneyBefore));
        press(c.key);
        EXPECT_EQ(GetMaskedInt(&score), c.score) << c.key << " " << c.scoreBefore;
        EXPECT_EQ(GetMaskedInt2(&money), c.money) << c.key << " " << c.moneyBefore;
    }
    // Test track and overlay are still on, so only the screen can block the key here.
    ShowScreens(ScreenRace);
    SetMaskedInt(&score, 5);
    press('2');
    EXPECT_EQ(GetMaskedInt(&score), 5);   // not in a race
}

TEST_F(MainLoopGl, HoldingLOnATestTrackAsksForALiftInEveryPass)
{
    TestLiftRequests = 0;
    Keys['L'] = 1;
    FramePass();
    EXPECT_EQ(TestLiftRequests.load(), 0);   // not on a test track
    TestTrack = 1;
    KeyLatch = 1;                            // no latch holds it back
    FramePass();
    FramePass();
    FramePass();
    EXPECT_EQ(TestLiftRequests.load(), 3);
    Keys['L'] = 0;
    FramePass();
    EXPECT_EQ(TestLiftRequests.load(), 3);
    TestLiftRequests = 0;
}

// A press and release that both arrive within one slow frame still reach the next frame.
TEST_F(MainLoopGl, AKeyPressedAndReleasedBetweenTwoFramesIsSeenByTheNextFrame)
{
    // Both events are queued before any pass runs. FramePass is avoided below, since its drain
    // would handle press and release together and the frame would find the key up.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event = {};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_F1;
        event.key.keysym.sym = SDLK_F1;
        SDL_PushEvent(&event);
    }
    for (int pass = 0; pass < 4; ++pass) {
        StepToggleWorker.store(StepToggleMain.load() ^ 1);
        RunMainLoopPass();
    }
    // Exactly one toggle: a missed press would leave 0, and so would a press counted twice.
    EXPECT_EQ(ShowDebugInfo, 1);
    EXPECT_EQ(Keys[VkF1], 0);
}
