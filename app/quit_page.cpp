/*
 * Works out which web page a quit screen asks for and hands it to the platform to open.
 * OpenQuitPage takes the current screen and the profile's id, has QuitPageAddress build the
 * address from the service settings, and opens it only if it passes IsOpenableWebAddress. An empty
 * address means there is nothing to open.
 */
#include "app/quit_page.h"

#include <cctype>
#include <cstdio>

#include "app/service_settings.h"
#include "career/profile_file.h"
#include "platform/shell.h"
#include "screens/screen_driver.h"

namespace {

std::string WebSitePage(const char* query)
{
    if (WebSiteAddress.empty())
        return "";
    // An address that already holds a query is extended with '&', since a second '?' would not
    // start a new parameter.
    const char separator = WebSiteAddress.find('?') == std::string::npos ? '?' : '&';
    return WebSiteAddress + separator + query;
}

// Only the text is lowered, so prefix must be given in lower case.
bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

std::string QuitPageAddress(int32_t screen, uint64_t profileSteamId)
{
    switch (screen) {
    case ScreenQuitBuyCredits: {
        if (CreditsPagePrefix.empty())
            return "";
        char id[24];
        std::snprintf(id, sizeof id, "%llu", static_cast<unsigned long long>(profileSteamId));
        return CreditsPagePrefix + id + CreditsPageSuffix;
    }
    case ScreenQuitOpenWebPage: return WebSitePage("page_id=200");
    case ScreenQuitOpenWebPageB: return WebSitePage("page_id=443");
    default: return "";
    }
}

bool IsOpenableWebAddress(const std::string& address)
{
    for (const char* scheme : {"http://", "https://"}) {
        const size_t length = std::char_traits<char>::length(scheme);
        // The scheme alone is refused: something must follow it.
        if (StartsWithIgnoringCase(address, scheme) && address.size() > length)
            return true;
    }
    return false;
}

void OpenQuitPage()
{
    const std::string address =
        QuitPageAddress(CurrentScreen.load(std::memory_order_relaxed), PlayerProfile.ProfileSteamId);
    if (address.empty())
        return;
    if (!IsOpenableWebAddress(address)) {
        std::fprintf(stderr, "not a web address, not opened: %s\n", address.c_str());
        return;
    }
    PlatformOpenUrl(address.c_str());
}
