// Quick taps on a busy machine: two presses and releases that all arrive between two frames act
// twice, as two held presses would, on the profile form, the options hub and a list row. The
// passes are the main loop's own; only the frame is a stand-in without GL that runs the menu
// frame's timing and the screen's keys, on a clock the test moves.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/clocks.h"
#include "app/main_loop.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "career/settings_file.h"
#include "screens/options.h"
#include "screens/paint_vinyls.h"
#include "screens/profile_forms.h"
#include "screens/screen_driver.h"
#include "ui/message_box.h"

namespace {

uint32_t FakeNow = 0;
uint32_t FrameMilliseconds = 16;
uint32_t FakeTimer() { return FakeNow; }

void (*ScreenKeys)() = nullptr;
int FramesRun = 0;

// The menu frame's timing and the steps before the screen blocks, then the screen's keys.
bool MenuFrameWithoutGl()
{
    FakeNow += FrameMilliseconds;
    UpdateFrameTiming(true);
    RunScreenEntryStep();
    RunFadeStep();
    RunHighlightStep();
    RunEaseStep();
    ScreenKeys();
    ++FramesRun;
    return true;
}

class KeyTaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SetClockTimer(FakeTimer);
        SetFrameFunction(MenuFrameWithoutGl);
        SoundVolume = 0.0f;
        FakeNow = 1000;
        FrameMilliseconds = 16;
        ScreenKeys = [] {};
        Passes(4);   // whatever an earlier test left waiting
        std::fill(std::begin(Keys), std::end(Keys), 0);
        KeyLatch = 0;
        MessageBoxRequest = 0;
        LoadStage.store(LoadMenuReady);
    }
    void TearDown() override
    {
        SetFrameFunction(nullptr);
        SetClockTimer(nullptr);
        LoadStage.store(LoadNothing);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    static void Show(int32_t screen, void (*keys)())
    {
        CurrentScreen.store(screen);
        TargetScreen.store(screen);
        ScreenFade.store(1.0f);
        SelectedRow = SelectedColumn = 0;
        SetMaskedInt(&ListPosition, 0);
        ScreenKeys = keys;
        Passes(2);   // settled, no key held
    }
    static void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            RunMainLoopPass();
    }
    static void KeyEvent(Uint32 type, SDL_Scancode scancode)
    {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        SDL_PushEvent(&event);
    }
    // Both taps reach the window before the next frame starts; then the passes run until every
    // message is taken and a few frames more.
    static void TwoTapsBetweenTwoFrames(SDL_Scancode key)
    {
        for (int tap = 0; tap < 2; ++tap) {
            KeyEvent(SDL_KEYDOWN, key);
            KeyEvent(SDL_KEYUP, key);
        }
        Passes(20);
    }
};

struct TapCase {
    const char* Name;
    int32_t Screen;
    void (*Keys)();
    SDL_Scancode Key;
    uint32_t FrameMilliseconds;   // 300: every frame too long to count any time
    int* Moved;                   // what the two taps move
    int Expected;
};

} // namespace

TEST_F(KeyTaps, TwoTapsWithinOneFrameActTwiceOnTheFormTheHubAndAListRow)
{
    // The profile form's RETURN goes from the avatar list to the name and on to CONTINUE; the
    // options hub's RIGHT from GRAPHICS over AUDIO to LANGUAGE; the vinyl picker's RIGHT two
    // categories along its strip.
    const TapCase cases[] = {
        {"profile form", ScreenProfile, RunProfileFormKeys, SDL_SCANCODE_RETURN, 16, &SelectedRow, 2},
        {"options hub", ScreenOptions, RunOptionsHubKeys, SDL_SCANCODE_RIGHT, 16, &SelectedColumn, 2},
        {"options hub, slow frames", ScreenOptions, RunOptionsHubKeys, SDL_SCANCODE_RIGHT, 300, &SelectedColumn, 2},
        {"vinyl picker strip", ScreenVinylPicker, RunVinylPickerKeys, SDL_SCANCODE_RIGHT, 16, nullptr, 2},
        {"vinyl picker strip, slow frames", ScreenVinylPicker, RunVinylPickerKeys, SDL_SCANCODE_RIGHT, 300, nullptr,
         2},
    };
    for (const TapCase& c : cases) {
        Show(c.Screen, c.Keys);
        FrameMilliseconds = c.FrameMilliseconds;
        const int framesBefore = FramesRun;
        TwoTapsBetweenTwoFrames(c.Key);
        const int moved = c.Moved ? *c.Moved : GetMaskedInt(&ListPosition);
        EXPECT_EQ(moved, c.Expected) << c.Name;
        EXPECT_GT(FramesRun, framesBefore) << c.Name;
        EXPECT_EQ(Keys[VkReturn] + Keys[VkRight], 0) << c.Name;
        FrameMilliseconds = 16;
    }
}

// Each press and each release gets a frame of its own, and nothing more: four messages, four
// frames seen with the key down, up, down, up.
TEST_F(KeyTaps, EachPressAndReleaseIsSeenByAFrameOfItsOwn)
{
    static std::vector<uint8_t> seen;
    seen.clear();
    Show(ScreenOptions, [] { seen.push_back(Keys[VkRight]); });
    seen.clear();
    TwoTapsBetweenTwoFrames(SDL_SCANCODE_RIGHT);
    ASSERT_GE(seen.size(), 4u);
    const std::vector<uint8_t> first(seen.begin(), seen.begin() + 4);
    EXPECT_EQ(first, (std::vector<uint8_t>{1, 0, 1, 0}));
    EXPECT_TRUE(std::all_of(seen.begin() + 4, seen.end(), [](uint8_t held) { return held == 0; }));
}
