// The screen driver's shared state: which screen is shown, which is asked for, and the
// selection of the current screen's item map.
#pragma once
#include <atomic>
#include <cstdint>

// Screen ids of CurrentScreen and TargetScreen.
enum MenuScreen : int32_t {
    ScreenRace = 0,
    ScreenControls = 6,
    ScreenRaceLoading = 32,
};

// Both threads read the screen ids (the worker steps the race only while both are the race).
extern std::atomic<int32_t> CurrentScreen;
extern std::atomic<int32_t> TargetScreen;

extern int32_t SelectedRow;
extern int32_t SelectedColumn;

// The controls screen's copy of the bindings, the one it shows.
extern int32_t BindingsEdit[30];
