// How the interface writes numbers and money: digits grouped by commas ("1,234,567"), money
// with "$" for dollars or "~" for credits, plus a few small text utilities.
#pragma once
#include <cstdint>
#include <string>

constexpr int kNumberTextSize = 64;

// Rewritten by every call of their formatter; the main thread draws or copies them at once.
extern char NumberText[kNumberTextSize];
extern char MoneyText[kNumberTextSize];

void FormatThousands(uint32_t value);           // into NumberText
void FormatMoney(uint32_t value, int credits);  // into MoneyText, "$" when credits is 0, else "~"

std::string FormatFloat0(float x);              // "%1.0f"
std::string FormatFloat2(float x);              // "%1.2f"
std::string FormatInt64Text(int64_t v);         // the low 32 bits, signed
std::string FormatUInt64Text(uint64_t v);

// The leading decimal number of a text as atof reads it, 0 when that is no finite single-precision
// value (an overflow, "inf", "nan"): the readers of the content's number files take it.
float ReadFiniteFloat(const char* text);

void StripNewline(char* text);                  // removes one final "\n", nothing else
// True when a line ended by "\n" holds the characters of sought in order, not necessarily
// side by side. A line that starts at index 1 and a last line without "\n" are not examined.
bool FindTextLine(const char* text, const char* sought);
std::string MakeRandomString(int n);            // n letters and digits from the calling thread's generator
