/*
 * Reads the services file into the global settings that the online code and the quit page use.
 * LoadServiceSettings reads the whole file once, then looks each key up in that text with
 * ServiceSettingValue, and port texts go through PortValue for their defaults. Each load assigns
 * every setting anew, so nothing from an earlier load remains.
 */
#include "app/service_settings.h"

#include <cstdlib>
#include <vector>

#include "platform/files.h"

std::string CreditsPagePrefix;
std::string CreditsPageSuffix;
std::string WebSiteAddress;
std::string PlatformBackendName;
std::string PlatformServer;
std::string PlatformUser;
std::string PlatformPassword;
double PlatformTestLoss = 0.0;
std::string WebServerAddress;
uint16_t UdpLocalPort = kDefaultUdpPort;
uint16_t UdpServerPort = kDefaultUdpPort;
std::string WebServerHost;
uint16_t WebServerPort = kDefaultWebPort;
std::string WebSigningSalt;

namespace {

// The size limit handed to the file read.
constexpr size_t kServiceSettingsMaxBytes = 64 * 1024;

// '\r' counts as blank, so files with Windows line ends give clean values.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A port setting: decimal 1..65535, else the default.
uint16_t PortValue(const std::string& text, uint16_t fallback)
{
    // Signs, blanks and letters all fail the digit test. Five digits at most also keep std::stol
    // from throwing on a number out of range: "99999" gets through here and is then refused by the
    // range check below.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    const long port = std::stol(text);
    return port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : fallback;
}

} // namespace

// The first line with the key wins, even when its value is empty; later duplicates are ignored.
// Keys are compared exactly, including case.
std::string ServiceSettingValue(const std::string& text, const std::string& key)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its line end.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        // Splits at the first '=' only, so a value may contain more of them: "key = a=b" gives
        // "a=b".
        const size_t equals = line.find('=');
        if (equals != std::string::npos && Trim(line.substr(0, equals)) == key)
            return Trim(line.substr(equals + 1));
    }
    return "";
}

void LoadServiceSettings(const char* path)
{
    std::vector<unsigned char> bytes;
    std::string text;
    // When the read fails the text stays empty, so the lookups below give empty strings, default
    // ports and a loss of 0.
    if (PlatformReadFile(path, &bytes, kServiceSettingsMaxBytes))
        text.assign(bytes.begin(), bytes.end());
    CreditsPagePrefix = ServiceSettingValue(text, "credits_page_prefix");
    CreditsPageSuffix = ServiceSettingValue(text, "credits_page_suffix");
    WebSiteAddress = ServiceSettingValue(text, "web_site_address");
    PlatformBackendName = ServiceSettingValue(text, "platform_backend");
    PlatformServer = ServiceSettingValue(text, "platform_server");
    PlatformUser = ServiceSettingValue(text, "platform_user");
    PlatformPassword = ServiceSettingValue(text, "platform_password");
    // Text that does not start with a number gives 0, meaning no packets are dropped.
    PlatformTestLoss = std::strtod(ServiceSettingValue(text, "platform_test_loss").c_str(), nullptr);
    WebServerAddress = ServiceSettingValue(text, "web_server_address");
    UdpLocalPort = PortValue(ServiceSettingValue(text, "udp_local_port"), kDefaultUdpPort);
    UdpServerPort = PortValue(ServiceSettingValue(text, "udp_server_port"), kDefaultUdpPort);
    WebServerHost = ServiceSettingValue(text, "web_server_host");
    WebServerPort = PortValue(ServiceSettingValue(text, "web_server_port"), kDefaultWebPort);
    WebSigningSalt = ServiceSettingValue(text, "web_signing_salt");
}

std::string ServiceSettingsPath()
{
    const std::string documents = PlatformDocumentsFolder();
    const std::string own = documents + "/KESTRAVIN/services.ini";
    // With no documents folder the path would begin at the file system's root, so it is not even
    // tried.
    return !documents.empty() && PlatformFileExists(own) ? own : kServiceSettingsPath;
}

bool WriteDefaultServiceSettings(const std::string& path)
{
    // The key names must match those LoadServiceSettings asks for, or a value entered here is
    // never found.
    static const char kDefault[] =
        "# Addresses of the services the game opens or talks to. An empty address opens nothing.\n"
        "# Only http:// and https:// addresses are ever opened.\n"
        "credits_page_prefix =\n"
        "credits_page_suffix =\n"
        "web_site_address =\n"
        "# The online platform: local (one player) or shared (a server at host:port, where the\n"
        "# server's operator has added the player with a name and a password, which is a secret).\n"
        "platform_backend = local\n"
        "platform_server =\n"
        "platform_user =\n"
        "platform_password =\n"
        "# The game server and the web server (the signing salt is a secret).\n"
        "web_server_address =\n"
        "udp_local_port = 27345\n"
        "udp_server_port = 27345\n"
        "web_server_host =\n"
        "web_server_port = 80\n"
        "web_signing_salt =\n";
    // One byte less than the array, so that the terminating zero is not written to the file.
    return PlatformWriteFileAtomically(path, kDefault, sizeof kDefault - 1);
}
