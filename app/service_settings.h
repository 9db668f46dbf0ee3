// base/services.ini: the addresses of the services the game talks to, beside the 76 player
// settings. One "key = value" per line; blank lines and lines starting with '#' or ';' are
// skipped. Every value is empty by default, and an empty address opens nothing.
//   credits_page_prefix   the payment page up to and including the query key for the player's id
//   credits_page_suffix   the payment page's further query keys
//   web_site_address      the makers' web site, without a query
//   platform_backend      local (the default) or shared
//   platform_server       host:port of the shared platform's server
//   platform_user         the player's name on that server (its operator adds the player)
//   platform_password     the player's password there (a secret: never written to a log, a
//                         trace or the screen)
//   platform_test_loss    tests only: the share 0..1 of outgoing peer packets dropped
// A player's own KESTRAVIN/services.ini in the documents folder is read instead when present,
// so each player can pick a server.
//   web_server_address    the game server's IPv4 address (dotted quad), for the web and UDP clients
//   udp_local_port        the UDP client's own port, 27345 when empty or not a port
//   udp_server_port       the game server's UDP port, 27345 when empty or not a port
//   web_server_host       the web server's host name, sent in its requests' headers
//   web_server_port       the web server's TCP port, 80 when empty or not a port
//   web_signing_salt      the text the web server and the game sign with (a secret: never
//                         written to a log, a trace or the screen)
#pragma once
#include <cstdint>
#include <string>

#include "app/run_state.h"

constexpr const char* kServiceSettingsPath = "base/services.ini";

extern std::string CreditsPagePrefix;
extern std::string CreditsPageSuffix;
extern std::string WebSiteAddress;
extern std::string PlatformBackendName;
extern std::string PlatformServer;
extern std::string PlatformUser;
extern std::string PlatformPassword;
extern double PlatformTestLoss;

// The player's KESTRAVIN/services.ini when there is one, else base/services.ini.
std::string ServiceSettingsPath();

constexpr uint16_t kDefaultUdpPort = 27345;
constexpr uint16_t kDefaultWebPort = 80;

// Reads the file at path; a missing or unreadable file leaves every value empty.
void LoadServiceSettings(const char* path = kServiceSettingsPath);
// The value of key in the text of a services file, "" when the key is not there.
std::string ServiceSettingValue(const std::string& text, const std::string& key);
// The default file: every key, every value empty.
bool WriteDefaultServiceSettings(const std::string& path);
