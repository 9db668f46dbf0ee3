#include "online/web/account_requests.h"

#include <cstdlib>
#include <string>

#include "app/platform_identity.h"
#include "career/profile_file.h"
#include "online/web/web_answers.h"
#include "screens/profile_forms.h"

int32_t WebAccountId = 0;

namespace {

std::string VersionText()
{
    return std::to_string(GetMaskedInt(&VersionMajor));
}

} // namespace

bool BuildAccountRequest(int32_t kind, WebRequest& request)
{
    switch (kind) {
    case 1: {
        const WebQueryParam params[] = {{"version", VersionText(), true}, {"steamid", SteamIdText, true}};
        request.Text = SignedQueryRequest("profile_login.php", params, 2);
        break;
    }
    case 3: {
        const WebQueryParam params[] = {
            {"version", VersionText(), true}, {"steamid", SteamIdText, true}, {"newname", LoginName, true}};
        request.Text = SignedQueryRequest("profile_rename.php", params, 3);
        break;
    }
    case 6: {
        const WebQueryParam params[] = {{"version", VersionText(), true}, {"steamid", SteamIdText, true}};
        request.Unsafe = !BuildMultipartUpload("profile_upload.php", params, 2, &PlayerProfile, sizeof(PlayerProfile));
        return !request.Unsafe;
    }
    default: return false;
    }
    request.Unsafe = request.Text.empty();
    return !request.Unsafe;
}

void TakeWebAccountId()
{
    const char* token = WebToken(2);
    if (*token != 0)
        WebAccountId = static_cast<int32_t>(std::strtoll(token, nullptr, 10));
}
