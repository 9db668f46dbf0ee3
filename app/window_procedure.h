// The game's own keyboard state, kept by the window procedure from the window's key messages,
// and the window procedure itself: typed characters, size changes, activation and close.
#pragma once
#include <cstdint>

#include "platform/window_messages.h"

// 1 while the key is held, by Windows virtual-key code: letters and digits by their
// upper-case character, the other keys by the codes below. The controllers' menu navigation
// and the photo camera write some entries too.
extern uint8_t Keys[256];
// The one-shot latch of every key handler: a handler acts only while it is clear and sets it
// when it acts; the main loop clears it once no key of its release list is held.
extern uint8_t KeyLatch;

constexpr uint8_t VkReturn = 0x0D;
constexpr uint8_t VkEscape = 0x1B;
constexpr uint8_t VkSpace = 0x20;
constexpr uint8_t VkLeft = 0x25;
constexpr uint8_t VkUp = 0x26;
constexpr uint8_t VkRight = 0x27;
constexpr uint8_t VkDown = 0x28;
constexpr uint8_t VkF1 = 0x70;
constexpr uint8_t VkF5 = 0x74;

// Typed text: the last character as a Windows-1251 byte; CharTyped is set when one arrives and
// cleared by the main loop once per pass and by the text entry that takes it.
extern uint8_t CharTyped;
extern uint16_t TypedChar;
// 1 until the window first loses the focus; the first activation at start resumes nothing.
extern uint8_t WindowFocused;

// Set by the close request; the main loop takes it as the quit message once no other message
// waits, and its code becomes the program's exit code.
extern bool QuitMessagePosted;
extern int QuitMessageCode;

void WndProc(const WindowMessage& message);
