// The window procedure: it keeps the game's own keyboard state (app/key_state.h) from the
// window's key messages, and takes typed characters, size changes, activation and close.
#pragma once
#include <cstdint>

#include "app/key_state.h"
#include "platform/window_messages.h"

// 1 until the window first loses the focus; the first activation at start resumes nothing.
extern uint8_t WindowFocused;

// Set by the close request; the main loop takes it as the quit message once no other message
// waits, and its code becomes the program's exit code.
extern bool QuitMessagePosted;
extern int QuitMessageCode;

void WndProc(const WindowMessage& message);
