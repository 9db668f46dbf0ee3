/*
 * Checks which web page, if any, a quit screen leads to, and the settings that page address is
 * built from. The fixture fills three global address strings with sample values and empties them
 * again, because every QuitPageAddress call reads them along with the screen id and the player id.
 * The remaining tests check the filter for web addresses, the lookup of one key in settings text,
 * and the loading of a settings file into the same three globals.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/quit_page.h"
#include "app/service_settings.h"
#include "screens/screen_driver.h"
#include <gtest/gtest.h>

namespace {

class QuitPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreditsPagePrefix = "https://pay.example/credits?steamid=";
        CreditsPageSuffix = "&currency=usd";
        WebSiteAddress = "http://game.example/";
    }
    void TearDown() override { CreditsPagePrefix = CreditsPageSuffix = WebSiteAddress = ""; }
};

} // namespace

TEST_F(QuitPage, AddressesByQuitScreen)
{
    const uint64_t id = 76561198000000042ull;
    EXPECT_EQ(QuitPageAddress(ScreenQuitBuyCredits, id),
              "https://pay.example/credits?steamid=76561198000000042&currency=usd");
    // The largest 64-bit id must come out as 20 unsigned digits; formatted as a signed number it
    // would read -1.
    EXPECT_EQ(QuitPageAddress(ScreenQuitBuyCredits, UINT64_MAX),
              "https://pay.example/credits?steamid=18446744073709551615&currency=usd");
    EXPECT_EQ(QuitPageAddress(ScreenQuitOpenWebPage, id), "http://game.example/?page_id=200");
    EXPECT_EQ(QuitPageAddress(ScreenQuitOpenWebPageB, id), "http://game.example/?page_id=443");
    // An address that already holds a '?' gets its page id joined with '&', while the plain one
    // above gets "?page_id=".
    WebSiteAddress = "http://game.example/index.php?lang=en";
    EXPECT_EQ(QuitPageAddress(ScreenQuitOpenWebPage, id), "http://game.example/index.php?lang=en&page_id=200");
    for (int32_t screen : {ScreenQuit, ScreenRace, ScreenMainMenu, ScreenStartup})
        EXPECT_EQ(QuitPageAddress(screen, id), "") << screen;
}

TEST_F(QuitPage, EmptyAddressesOpenNothing)
{
    // With prefix and suffix empty the result must be empty too, not the bare id "5".
    CreditsPagePrefix = CreditsPageSuffix = WebSiteAddress = "";
    for (int32_t screen : {ScreenQuitBuyCredits, ScreenQuitOpenWebPage, ScreenQuitOpenWebPageB})
        EXPECT_EQ(QuitPageAddress(screen, 5), "") << screen;
}

TEST(QuitPageAddress, OnlyWebAddressesAreOpened)
{
    for (const char* address : {"http://a.example/", "https://a.example/x?y=1", "HTTPS://A.EXAMPLE"})
        EXPECT_TRUE(IsOpenableWebAddress(address)) << address;
    // The refused cases include a scheme with no host, a leading space, and "httpx", which a test
    // for the letters "http" alone would let through.
    for (const char* address : {"", "http://", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                                "ftp://a.example/", " https://a.example/", "httpx://a.example/"})
        EXPECT_FALSE(IsOpenableWebAddress(address)) << address;
}

TEST(ServiceSettings, KeyValueLines)
{
    // The text mixes CRLF and LF ends, blanks around key and value, and a line without '='. Only
    // the first '=' splits a line, so "a=b" stays whole in the second value.
    const std::string text = "# comment\n; other comment\n\ncredits_page_prefix = https://p.example/?id=\r\n"
                             "  web_site_address=http://w.example/a=b  \nbroken line\ncredits_page_suffix =\n";
    EXPECT_EQ(ServiceSettingValue(text, "credits_page_prefix"), "https://p.example/?id=");
    EXPECT_EQ(ServiceSettingValue(text, "web_site_address"), "http://w.example/a=b");
    EXPECT_EQ(ServiceSettingValue(text, "credits_page_suffix"), "");
    EXPECT_EQ(ServiceSettingValue(text, "missing"), "");
    EXPECT_EQ(ServiceSettingValue(text, "comment"), "");
}

TEST(ServiceSettings, DefaultFileHoldsEveryKeyEmpty)
{
    const std::string path = std::filesystem::temp_directory_path() / "kestravin-services-test.ini";
    ASSERT_TRUE(WriteDefaultServiceSettings(path));
    // A leftover value shows that loading overwrites a global even when the file's value is empty.
    CreditsPagePrefix = "stale";
    LoadServiceSettings(path.c_str());
    EXPECT_EQ(CreditsPagePrefix, "");
    EXPECT_EQ(CreditsPageSuffix, "");
    EXPECT_EQ(WebSiteAddress, "");
    std::remove(path.c_str());
    WebSiteAddress = "stale";
    LoadServiceSettings(path.c_str());   // a missing file: all empty
    EXPECT_EQ(WebSiteAddress, "");
}

TEST(ServiceSettings, TheShippedFileOpensNothing)
{
    // A missing file also loads as all empty, so without this check the loop below would pass with
    // no file there.
    ASSERT_TRUE(std::filesystem::is_regular_file(KESTRAVIN_RUN_DIR "/base/services.ini"));
    CreditsPagePrefix = "stale";
    LoadServiceSettings(KESTRAVIN_RUN_DIR "/base/services.ini");
    for (int32_t screen : {ScreenQuitBuyCredits, ScreenQuitOpenWebPage, ScreenQuitOpenWebPageB})
        EXPECT_EQ(QuitPageAddress(screen, 5), "") << screen;
}
