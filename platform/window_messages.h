// What the game's window procedure receives, one message at a time: keys by Windows
// virtual-key code, typed characters as Windows-1251 bytes, size changes, activation and the
// close request.
#pragma once
#include <cstdint>

enum class WindowMessageKind { KeyDown, KeyUp, Char, Size, Activate, Close };

struct WindowMessage {
    WindowMessageKind Kind;
    uint8_t VirtualKey;     // KeyDown, KeyUp
    uint16_t Character;     // Char: a Windows-1251 byte
    int Width, Height;      // Size: the new client size
    bool Active;            // Activate
    bool Minimised;         // Activate
};

// Takes the next waiting message; false when none is waiting. Also pumps the platform's
// events, so device states stay current.
bool PlatformNextWindowMessage(WindowMessage* message);

// Whether a close request waits among the messages not yet taken (a termination signal arrives
// as one); takes none of them. Pumps the platform's events to see the newest.
bool PlatformCloseWaiting();

// Input code that needs raw events the messages do not carry (the mouse wheel) registers here;
// each observer sees every platform event as it is taken.
using PlatformEventObserver = void (*)(const void* sdlEvent);
void PlatformAddEventObserver(PlatformEventObserver observer);

// The virtual-key code of a platform scan code, 0 for keys the game has no code for.
uint8_t VirtualKeyOfScancode(int sdlScancode);

// Moves the window to the top-left corner with the given outer size and shows it.
void PlatformPlaceWindow(int width, int height);
