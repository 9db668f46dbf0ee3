// The game's own keyboard state, kept by the window procedure from the window's key messages.
#pragma once
#include <cstdint>

// 1 while the key is held, by Windows virtual-key code (platform/virtual_keys.h). The
// controllers' menu navigation and the photo camera write some entries too.
extern uint8_t Keys[256];
// The one-shot latch of every key handler: a handler acts only while it is clear and sets it
// when it acts; the main loop clears it once no key of its release list is held.
extern uint8_t KeyLatch;
