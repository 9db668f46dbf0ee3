// Russian texts are written in UTF-8 and drawn in the fonts' Windows-1251: the bytes drawn.
#include <gtest/gtest.h>

#include "career/settings_file.h"
#include "ui/language_text.h"

namespace {

// Checks which of two texts InLanguage hands out and in what encoding. The choice hangs on the
// global Language, so each test sets it before the call and the fixture puts it back to 1
// afterwards, even when an expectation fails.
class LanguageText : public ::testing::Test {
protected:
    void TearDown() override { Language = 1; }
};

// Ё is the odd letter here: its byte A8 lies outside the run C0 to DF that holds the other
// capitals. The three UTF-8 bytes of 漢 become a single question mark.
TEST_F(LanguageText, RussianTextsAreDrawnInTheFontsCodePage)
{
    struct Case {
        const char* Utf8;
        const char* Cp1251;
    };
    const Case cases[] = {
        {"ФИНИШ", "\xd4\xc8\xcd\xc8\xd8"},
        {"ЗАГРУЗКА", "\xc7\xc0\xc3\xd0\xd3\xc7\xca\xc0"},
        {"%1.0f Л.С./1000 ФУНТОВ", "%1.0f \xcb.\xd1./1000 \xd4\xd3\xcd\xd2\xce\xc2"},
        {"МАШИНА & ГАРАЖ", "\xcc\xc0\xd8\xc8\xcd\xc0 & \xc3\xc0\xd0\xc0\xc6"},
        {"МОДИФИКАЦИЯ", "\xcc\xce\xc4\xc8\xd4\xc8\xca\xc0\xd6\xc8\xdf"},
        {"ЭТО ОБОЙДЁТСЯ В ", "\xdd\xd2\xce \xce\xc1\xce\xc9\xc4\xa8\xd2\xd1\xdf \xc2 "},
        {"ТЕКСТ 漢", "\xd2\xc5\xca\xd1\xd2 ?"},   // a character the page lacks
    };
    Language = 0;
    for (const Case& c : cases)
        EXPECT_STREQ(InLanguage(c.Utf8, "ENGLISH"), c.Cp1251) << c.Utf8;
}

TEST_F(LanguageText, EnglishIsGivenAsItIsAndAnUnknownLanguageHasNoText)
{
    const char* english = "FINISH";
    Language = 1;
    // EXPECT_EQ compares the pointers, so English must come back as the same string, not as an
    // equal copy.
    EXPECT_EQ(InLanguage("ФИНИШ", english), english);
    Language = 2;
    EXPECT_EQ(InLanguage("ФИНИШ", english), nullptr);
    Language = 0;
    EXPECT_EQ(InLanguage(nullptr, english), nullptr);
}

} // namespace
