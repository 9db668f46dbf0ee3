// The message boxes' texts and buttons, in both languages. Russian texts are written in UTF-8
// here and turned into Windows-1251 once, when first asked for.
#pragma once
#include <string>

constexpr int kBoxLines = 3;
constexpr int kBoxButtons = 3;
// Tells the player that a save failed and names the file; the box asks for itself (message_box.h).
constexpr int kSaveFailedBox = 40;

// Each text is a pair {Russian, English}; a null Russian text falls back to the English one.
struct BoxText {
    const char* Russian;
    const char* English;
};

struct MessageBoxEntry {
    int Id;
    BoxText Title;
    BoxText Lines[kBoxLines];
    BoxText Buttons[kBoxButtons];
    int ButtonCount;
    // 'A': closes and resets the row; 'B': closes only; 0: a box with a choice.
    char OneButtonKind;
};

// The entry of a box id, null for an id without a box.
const MessageBoxEntry* FindMessageBox(int id);
// A UTF-8 text in the code page the fonts draw, a character the page lacks as "?".
std::string Cp1251OfUtf8(const char* utf8);
// A UTF-8 text in the code page the fonts draw (kept for the run); null stays null.
const char* Cp1251Text(const char* utf8);
// The text of the current Language, in the code page the fonts draw.
const char* BoxTextInLanguage(const BoxText& text);
