/*
 * Checks the conversion of numbers to display text, along with small helpers for trimming,
 * searching and generating strings. FormatThousands and FormatMoney leave their results in the
 * shared buffers NumberText and MoneyText, so a caller must read the text before the next call
 * replaces it. The other formatters return their text. The random string test relies on seeding
 * GameRand's generator first to get repeatable output.
 */
#include "foundation/number_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "foundation/game_random.h"

TEST(NumberTextTest, ThousandsAreGroupedByCommas)
{
    struct Case { uint32_t value; const char* text; };
    // The parameter is unsigned, so -1 arrives as 4294967295 and is shown as that large amount,
    // without a minus sign.
    const Case cases[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {2500, "2,500"}, {100000, "100,000"},
        {999999, "999,999"}, {1234567, "1,234,567"}, {4294967295u, "4,294,967,295"},
        {static_cast<uint32_t>(-1), "4,294,967,295"},
    };
    for (const Case& c : cases) {
        FormatThousands(c.value);
        EXPECT_STREQ(NumberText, c.text);
    }
}

TEST(NumberTextTest, EachCallClearsTheWholeBuffer)
{
    FormatThousands(4294967295u);
    FormatThousands(5);
    // The first call left 13 characters and the second writes only "5", so anything from index 1
    // on would be a leftover.
    for (int i = 1; i < kNumberTextSize; ++i) ASSERT_EQ(NumberText[i], '\0') << i;
    FormatMoney(4294967295u, 1);
    FormatMoney(5, 0);
    // The sign and the digit take indexes 0 and 1, so the cleared part starts at 2.
    for (int i = 2; i < kNumberTextSize; ++i) ASSERT_EQ(MoneyText[i], '\0') << i;
}

TEST(NumberTextTest, MoneyCarriesDollarOrCreditsSign)
{
    struct Case { uint32_t value; int credits; const char* text; };
    // Any non-zero credits value selects the "~" sign, as the case with 7 shows.
    const Case cases[] = {
        {1234, 0, "$1,234"}, {1234, 1, "~1,234"}, {0, 0, "$0"}, {500000, 1, "~500,000"},
        {4294967295u, 7, "~4,294,967,295"},
    };
    for (const Case& c : cases) {
        FormatMoney(c.value, c.credits);
        EXPECT_STREQ(MoneyText, c.text);
    }
}

TEST(NumberTextTest, FloatAndIntegerTexts)
{
    EXPECT_EQ(FormatFloat0(2.5f), "2");     // printf rounds half to even
    EXPECT_EQ(FormatFloat0(-3.7f), "-4");
    EXPECT_EQ(FormatFloat0(16777215.0f), "16777215");
    EXPECT_EQ(FormatFloat2(0.125f), "0.12");
    EXPECT_EQ(FormatFloat2(-1.5f), "-1.50");
    // The value has 39 digits before the point, and the point with two decimals brings the text to
    // 42 characters.
    EXPECT_EQ(FormatFloat2(3.4e38f).size(), 42u);   // the largest floats still fit
    EXPECT_EQ(FormatInt64Text(-5), "-5");
    EXPECT_EQ(FormatInt64Text(0x100000007LL), "7");  // only the low 32 bits
    EXPECT_EQ(FormatUInt64Text(18446744073709551615ull), "18446744073709551615");
}

TEST(NumberTextTest, StripNewlineRemovesOnlyOneFinalNewline)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"abc\n", "abc"}, {"abc\n\n", "abc\n"}, {"abc\r\n", "abc\r"}, {"", ""}, {"abc", "abc"}, {"\n", ""},
    };
    for (const Case& c : cases) {
        char text[16];
        std::strcpy(text, c.in);
        StripNewline(text);
        EXPECT_STREQ(text, c.out);
    }
}

TEST(NumberTextTest, FindTextLineMatchesCharactersInOrderOnEndedLines)
{
    struct Case { const char* text; const char* sought; bool found; };
    // The sought characters need only appear in order within one line, so "bta" is found in
    // "beta". In "\nbeta\nbeta\n" the first "beta" is passed over and the second supplies the
    // match.
    const Case cases[] = {
        {"alpha\nbeta\n", "beta", true},
        {"alpha\nbeta\n", "bta", true},
        {"alpha\nbeta\n", "alpha", true},
        {"alpha\nbeta\n", "gamma", false},
        {"alpha\nbeta", "beta", false},         // last line without a newline
        {"alpha\nbeta\n", "ab", false},         // across lines does not count
        {"alpha\nbeta\n", "", true},
        {"\n\nbeta\n", "", true},
        {"\n\n", "", false},                    // empty lines never match
        {"\nbeta\n", "beta", false},            // the line starting at index 1 is passed over
        {"\nbeta\nbeta\n", "beta", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindTextLine(c.text, c.sought), c.found) << "sought \"" << c.sought << "\"";
    }
}

TEST(NumberTextTest, RandomStringsUseLettersAndDigits)
{
    SeedGameRandom(99);
    EXPECT_EQ(MakeRandomString(0), "");
    const std::string text = MakeRandomString(255);
    ASSERT_EQ(text.size(), 255u);
    // The cast matters because isalnum is undefined for negative values other than EOF, which a
    // signed char could hold.
    for (char c : text) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    SeedGameRandom(99);
    // An empty request must not draw from the generator; a single extra draw would shift the 255
    // characters that follow away from the first text.
    MakeRandomString(0);
    EXPECT_EQ(MakeRandomString(255), text);
}
