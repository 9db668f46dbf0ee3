// Keys for the screen tests: a clean key state, a screen shown and settled, and one press of a key through a
// screen's key handler, released again so that the next press counts.
#pragma once
#include <algorithm>
#include <cstdint>

#include "app/clocks.h"
#include "app/window_procedure.h"
#include "app/worker_thread.h"
#include "online/web/web_client.h"
#include "screens/screen_driver.h"
#include "ui/message_box.h"

// No key held or typed, no box or request, the menus loaded, frames of one hundredth of a
// second, the selection at its start.
inline void ResetMenuKeys()
{
    std::fill(std::begin(Keys), std::end(Keys), 0);
    KeyLatch = 0;
    CharTyped = 0;
    MessageBoxRequest = 0;
    WebRequestState.store(0);
    LoadStage.store(LoadMenuReady);
    ScreenFade.store(1.0f);
    FrameTime = 1.0;
    SelectedRow = SelectedColumn = 0;
}

inline void ShowSettled(int32_t screen)
{
    CurrentScreen.store(screen);
    TargetScreen.store(screen);
    ScreenFade.store(1.0f);
}

inline void PressKey(uint8_t key, void (*keys)())
{
    Keys[key] = 1;
    keys();
    Keys[key] = 0;
    KeyLatch = 0;
}
