// The screen driver's shared state: which screen is shown, which is asked for, and the
// selection of the current screen's item map.
#pragma once
#include <atomic>
#include <cstdint>

// Screen ids of CurrentScreen and TargetScreen.
enum MenuScreen : int32_t {
    ScreenQuitOpenWebPageB = -4,
    ScreenQuitOpenWebPage = -3,
    ScreenQuitBuyCredits = -2,
    ScreenQuit = -1,
    ScreenRace = 0,
    ScreenControls = 6,
    ScreenMainMenu = 12,
    ScreenRaceLoading = 32,
    ScreenRaceFinishing = 33,
    ScreenRaceResults = 34,
    ScreenCompetitionResults = 35,
    ScreenEngineSwap = 54,
    ScreenExhaust = 55,
    ScreenTurboKit = 56,
    ScreenTuning = 61,
    ScreenStartup = 100,
    ScreenPause = 101,
};

// Both threads read the screen ids (the worker steps the race only while both are the race).
extern std::atomic<int32_t> CurrentScreen;
extern std::atomic<int32_t> TargetScreen;
// 0..1: 1 once the shown screen has fully faded in; the worker waits for it before loading.
extern std::atomic<float> ScreenFade;
// Seconds the start-up screen has been shown; the worker starts loading the menus past 2 s.
extern std::atomic<float> MenuLoadTimer;
// The fades of the loading screens' busy indicator and start-up bar; the race loader (worker) resets both.
extern std::atomic<float> LoadingBarAlpha;
extern std::atomic<float> StartupBarAlpha;
// Seconds of menu animation; race frames advance it with the frame snapshot.
extern float MenuClock;
// Raised once a quit screen has faded in; the main loop then ends the program.
extern uint8_t ExitRequested;

extern int32_t SelectedRow;
extern int32_t SelectedColumn;

constexpr int kItemRows = 20;
constexpr int kItemColumns = 20;
// cos((1 − ScreenFade)·π/2), once per frame: every 2D widget's alpha is multiplied by it.
extern float FadeEase;
// Per item [row][column], 0..1: the highlight the screens pass to cards and rows, rising while
// the item is selected; and a second animation table of the same shape.
extern float ItemHighlight[kItemRows][kItemColumns];
extern float ItemHighlight2[kItemRows][kItemColumns];

// The controls screen's copy of the bindings, the one it shows.
extern int32_t BindingsEdit[30];

// One menu frame, on the main thread with the GL context current.
void DrawMenuScreens();
