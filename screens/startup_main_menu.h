// The start-up screen, shown while the worker loads the menus, and the main menu with its
// cards and the global chat.
#pragma once
#include <cstdint>

extern float GlowClock;
extern float MenuChatCursorPhase;

// Start-up screen: the title, the loading bar and, once the menus are loaded, the leave.
// Returns false when the program must quit (the version is no longer current).
bool DrawStartupScreen();
// Leaves the start-up screen once the content is ready and the version look-up has answered;
// false when the program must quit. GL-free.
bool LeaveStartupScreen();

// Main menu, one frame: item map, keys, chat typing, drawing.
void DrawMainMenu();
// The keys and the chat typing of the main menu, GL-free.
void RunMainMenuKeys();
void RunMainMenuChatTyping();
