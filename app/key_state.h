// The game's own keyboard state, kept by the window procedure from the window's key messages and
// read by the menus, the race's cameras and the text fields. Every folder reads it, so it needs
// nothing above foundation/; app/window_procedure.cpp keeps it.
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
constexpr uint8_t VkF1 = 0x70;
constexpr uint8_t VkF5 = 0x74;

// The keys of the menus' handlers, by the names those use.
constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEscape = 27;
constexpr uint8_t kKeyLeft = 37;
constexpr uint8_t kKeyUp = 38;
constexpr uint8_t kKeyRight = 39;
constexpr uint8_t kKeyDown = 40;

// Typed text: the last character as a Windows-1251 byte; CharTyped is set when one arrives and
// cleared by the main loop once per pass and by the text entry that takes it.
extern uint8_t CharTyped;
extern uint16_t TypedChar;
