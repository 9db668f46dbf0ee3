/*
 * Turns numbers into display text and offers small helpers for scanning, random and parsed text.
 * The thousands and money formatters each clear and refill their own global buffer, so a result
 * lasts until the next call of the same formatter; the other formatters return strings of their
 * own.
 */
#include "foundation/number_text.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/game_random.h"

char NumberText[kNumberTextSize];
char MoneyText[kNumberTextSize];

namespace {
// Writes value with a comma before every group of three digits counted from the right.
void WriteGroupedDigits(char* out, uint32_t value)
{
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(value));
    int written = 0;
    for (int i = 0; i < length; ++i) {
        // A comma goes in wherever a multiple of three digits remains: for 1234567 before the
        // digits at index 1 and 4, giving 1,234,567.
        if (i > 0 && (length - i) % 3 == 0) {
            out[written++] = ',';
        }
        out[written++] = digits[i];
    }
}

std::string Printed(const char* format, auto value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
}

void FormatThousands(uint32_t value)
{
    // Clearing also supplies the terminator, which WriteGroupedDigits does not write. The longest
    // result, 4,294,967,295, has 13 characters.
    std::memset(NumberText, 0, sizeof NumberText);
    WriteGroupedDigits(NumberText, value);
}

void FormatMoney(uint32_t value, int credits)
{
    std::memset(MoneyText, 0, sizeof MoneyText);
    MoneyText[0] = credits == 0 ? '$' : '~';
    WriteGroupedDigits(MoneyText + 1, value);
}

std::string FormatFloat0(float x)
{
    return Printed("%1.0f", static_cast<double>(x));
}

std::string FormatFloat2(float x)
{
    return Printed("%1.2f", static_cast<double>(x));
}

std::string FormatInt64Text(int64_t v)
{
    return Printed("%1i", static_cast<int>(static_cast<int32_t>(v)));
}

std::string FormatUInt64Text(uint64_t v)
{
    return Printed("%llu", static_cast<unsigned long long>(v));
}

void StripNewline(char* text)
{
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') {
        text[length - 1] = '\0';
    }
}

namespace {
// Greedy match: each character of sought is looked for after the previous hit, so "ac" is held by
// "abc" but not by "ca". An empty sought matches at once.
bool LineHoldsInOrder(const char* line, size_t lineLength, const char* sought)
{
    size_t matched = 0;
    for (size_t i = 0; i < lineLength; ++i) {
        if (line[i] == sought[matched] && sought[matched] != '\0') {
            ++matched;
        }
    }
    return sought[matched] == '\0';
}
}

bool FindTextLine(const char* text, const char* sought)
{
    size_t lineStart = 0;
    while (text[lineStart] != '\0') {
        size_t lineEnd = lineStart;
        while (text[lineEnd] != '\0' && text[lineEnd] != '\n') {
            ++lineEnd;
        }
        if (text[lineEnd] == '\0') {
            return false;   // the last line has no "\n"
        }
        // A line starts at index 1 only when the text begins with a newline. Empty lines are
        // passed over as well, even for an empty sought.
        const bool examined = lineStart != 1 && lineEnd > lineStart;
        if (examined && LineHoldsInOrder(text + lineStart, lineEnd - lineStart, sought)) {
            return true;
        }
        lineStart = lineEnd + 1;
    }
    return false;
}

std::string MakeRandomString(int n)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";
    std::string text;
    for (int i = 0; i < n; ++i) {
        // 62 counts the letters and digits without the terminator. Each character advances the
        // calling thread's sequence by one draw.
        text += kAlphabet[GameRand() % 62];
    }
    return text;
}

float ReadFiniteFloat(const char* text)
{
    const double value = std::atof(text);
    // The range is checked while still in double, because narrowing a value beyond float's range
    // is undefined; 1e39 gives 0.
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}
