// The game's texts in the player's language. Russian texts are written in UTF-8 in the code and
// drawn in Windows-1251, the code page of the fonts: each is turned once, when first asked for.
#pragma once
#include <string>

// A UTF-8 text in the code page the fonts draw, a character the page lacks as "?".
std::string Cp1251OfUtf8(const char* utf8);
// A UTF-8 text in the code page the fonts draw (kept for the run); null stays null. Keyed by the
// text's address, so it takes texts that never change (literals and tables).
const char* Cp1251Text(const char* utf8);
// The text of the current Language: the Russian one (UTF-8, given in the fonts' code page) for 0,
// the English one for 1, else null.
const char* InLanguage(const char* russianUtf8, const char* english);
