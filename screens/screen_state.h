// The screen driver's shared state: which screen is shown, which is asked for, where it opens,
// and the selection and animation of the current screen's items. Every folder reads it, so it
// needs nothing above foundation/; the screen driver and the screens own it.
#pragma once
#include <atomic>
#include <cstdint>

#include "foundation/masked_int.h"

// Screen ids of CurrentScreen and TargetScreen.
enum MenuScreen : int32_t {
    ScreenQuitOpenWebPageB = -4,
    ScreenQuitOpenWebPage = -3,
    ScreenQuitBuyCredits = -2,
    ScreenQuit = -1,
    ScreenRace = 0,
    ScreenOptions = 3,
    ScreenGraphicsSettings = 4,
    ScreenAudioSettings = 5,
    ScreenControls = 6,
    ScreenGameplaySettings = 7,
    ScreenControllerOptions = 8,
    ScreenMainMenu = 12,
    ScreenOnlinePlayers = 14,
    ScreenProfile = 21,
    ScreenUserAgreement = 25,
    ScreenRegistration = 26,
    ScreenQuitConfirm = 27,
    ScreenProfileReminder = 28,
    ScreenRaceLoading = 32,
    ScreenRaceFinishing = 33,
    ScreenRaceResults = 34,
    ScreenCompetitionResults = 35,
    ScreenCompetitions = 40,
    ScreenOfflinePractice = 41,
    ScreenOnlineCompetitions = 43,
    ScreenCreateCompetition = 45,
    ScreenOnlineLobby = 46,
    ScreenGhostMatch = 48,
    ScreenGhostMatchConnect = 49,   // requested by no screen
    ScreenModification = 50,
    ScreenPaint = 51,
    ScreenTires = 52,
    ScreenVinylLayers = 53,
    ScreenEngineSwap = 54,
    ScreenExhaust = 55,
    ScreenTurboKit = 56,
    ScreenTuning = 61,
    ScreenGarage = 70,
    ScreenAchievements = 73,
    ScreenStartup = 100,
    ScreenPause = 101,
    ScreenSelectTrack = 401,
    ScreenCarViewB = 500,
    ScreenLobbySelectTrack = 402,
    ScreenGhostChampionship = 491,  // asked for by 49, has no block
    ScreenCarView = 502,
    ScreenVinylEdit = 531,
    ScreenVinylPicker = 532,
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
// Where a dialog or sub-screen goes back to.
extern int32_t ReturnScreen;
// When set, the next switch selects EntryRow/EntryColumn and the list entry EntryScroll.
extern uint8_t EntrySelectPending;
extern int32_t EntryColumn;
extern int32_t EntryRow;
extern int32_t EntryScroll;
// The highlighted entry of a screen's scrolling list and its highest valid position.
extern MaskedInt ListPosition;
extern MaskedInt ListCount;
extern float SlideOffsetC;                 // ListPosition eased for drawing
constexpr int kListItemAnimCount = 250;
extern float ListItemAnim[kListItemAnimCount];
// The repeat clock of a held list key and its speed term.
extern float UiPhase;
extern float UiPulse;
extern float SceneBlackout;                // alpha of black over the showroom image, 1 at start
extern float MenuSceneFade;                // alpha of the profile bar
// The vinyl layer being edited on the vinyl screens: the paint composer frames it there.
extern int32_t SelectedVinylLayer;
extern uint8_t PayoutPending;              // the next switch banks the session
extern int32_t NoticeId;
extern float NoticeTimer;
// The web client thread writes them too.
extern std::atomic<const char*> StatusText;   // null: none
extern std::atomic<float> StatusTextTimer;    // seconds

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

// The ways to ask for a screen: plainly, or opening on the entry cell (row, column). An entry
// scroll, where a screen takes one, is set before asking.
void RequestScreen(int32_t screen);
void RequestScreenAt(int32_t screen, int entryRow, int entryColumn);
