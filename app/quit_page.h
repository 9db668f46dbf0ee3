// The page a quit screen asks for: the credits payment page (with the player's id) or one of
// two pages of the makers' web site, opened in the browser once the game has shut down.
#pragma once
#include <cstdint>
#include <string>

// The address for a quit screen, "" when the screen opens nothing or its address is not set.
std::string QuitPageAddress(int32_t screen, uint64_t profileSteamId);
// Only web addresses are opened: anything else in the settings could name a program to run.
bool IsOpenableWebAddress(const std::string& address);
// Opens the page CurrentScreen asks for, if any.
void OpenQuitPage();
