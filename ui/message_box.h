// The modal message boxes' shared state.
#pragma once

// 0..1: how far the modal message box has slid in; the menus recede and the menu camera backs
// off as it rises.
extern float MessageBoxSlide;
