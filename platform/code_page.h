// Windows-1251, the code page of every text the game stores, prints and reads from the
// keyboard: ASCII below 0x80, Cyrillic letters and typographic signs above.
#pragma once
#include <cstddef>
#include <cstdint>

// The Unicode code point of a code page byte; 0 for 0x98, the one byte without a character.
uint32_t UnicodeOfCp1251(uint8_t code);
// The code page byte of a Unicode code point; 0 when the code page has none.
uint8_t Cp1251OfCodePoint(uint32_t codePoint);
// The code point of the UTF-8 sequence at bytes[*index], moving *index past it; 0 for a broken
// sequence or a stray continuation byte. Call while bytes[*index] is not 0.
uint32_t NextUtf8CodePoint(const unsigned char* bytes, size_t* index);
