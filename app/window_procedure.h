// The game's own keyboard state, kept by the window procedure from the window's key messages.
#pragma once
#include <cstdint>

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
