// The chat line a racer types during a race: opened by the ONLINE CHAT binding, closed by ESC,
// sent by ENTER to the race lobby in an online competition and to the global chat otherwise.
// The message is kept within two display lines of the chat's wrap width.
#pragma once
#include <cstdint>

// Whether c may be typed into a chat line (backspace aside).
bool IsChatCharacter(uint8_t c);
// Applies one typed character to a 128-byte chat input: backspace removes the last character;
// another accepted character is appended while the text has room and its second display line
// still fits, a leading space never. False when c is no chat character (nothing is changed).
bool TypeIntoChatLine(char* input, uint8_t c);
struct ChatWrap;
// The two display lines of a typed chat line as the menus' chat cards show them: while the
// sine of the blink phase is positive, a "|" ends the first line when the text fits on it, else
// the second. The card shows it whichever card is selected.
ChatWrap ChatLinesWithCaret(const char* input, float caretPhase);
// The race's chat input: the race lobby's in an online competition, else the global chat's;
// null without a lobby object.
char* RaceChatInput();

// One step of the open chat line: the typed character, then ENTER (send) and ESC (close).
// Runs on the main thread in the race HUD, where the keys, the typed character and the line
// the HUD prints all live.
void EditChatLine();
