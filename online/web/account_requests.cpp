/*
 * Turns account actions into web requests and the server's answers into changes of the career.
 * BuildAccountRequest fills the request's text or hands an upload or raw download to its builder,
 * and reports whether that worked. A download's answer enters at TakeDownloadedProfile, which
 * prepares the block on the client thread and then has the main thread copy it over PlayerProfile.
 * Tokens left by a login answer are applied after that copy, so they win over what the block
 * holds.
 */
#include "online/web/account_requests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/run_state.h"
#include "career/car_record.h"
#include "career/career_tasks.h"
#include "career/profile_file.h"
#include "online/web/web_answers.h"
#include "screens/profile_forms.h"
#include "screens/screen_state.h"
#include "ui/message_box.h"

int32_t WebAccountId = 0;

namespace {

std::string VersionText()
{
    return std::to_string(GetMaskedInt(&VersionMajor));
}

} // namespace

std::string PlayerNicknameText()
{
    return WebFieldText(PlayerProfile.PlayerNickname, sizeof(PlayerProfile.PlayerNickname));
}

bool BuildAccountRequest(int32_t kind, WebRequest& request)
{
    switch (kind) {
    case 1: {
        const WebQueryParam params[] = {{"version", VersionText(), true}, {"steamid", SteamIdText, true}};
        request.Text = SignedQueryRequest("profile_login.php", params, 2);
        break;
    }
    case 2: {
        const WebQueryParam params[] = {{"version", VersionText(), true},
                                        {"steamid", SteamIdText, true},
                                        {"nickname", WebFieldText(LoginName, sizeof(LoginName)), true},
                                        {"password", WebFieldText(LoginPassword, sizeof(LoginPassword)), true}};
        request.Text = SignedQueryRequest("profile_login_import.php", params, 4);
        break;
    }
    case 3: {
        const WebQueryParam params[] = {{"version", VersionText(), true},
                                        {"steamid", SteamIdText, true},
                                        {"newname", WebFieldText(LoginName, sizeof(LoginName)), true}};
        request.Text = SignedQueryRequest("profile_rename.php", params, 3);
        break;
    }
    case 6: {
        const WebQueryParam params[] = {{"version", VersionText(), true}, {"steamid", SteamIdText, true}};
        // The upload sends the live PlayerProfile byte for byte, so its size is the same
        // sizeof(Profile) that a later download must match to be installed.
        request.Unsafe = !BuildMultipartUpload("profile_upload.php", params, 2, &PlayerProfile, sizeof(PlayerProfile));
        return !request.Unsafe;
    }
    case 7:
        // The path joins both ids, so WebAccountId must have been taken from a login answer first:
        // platform id text "123" and account 45 give "profiles/123_45".
        request.Unsafe = !BuildRawDownload("profiles/" + std::string(SteamIdText) + "_" + std::to_string(WebAccountId));
        return !request.Unsafe;
    case 8:
        // Posted on its own, not chained from a login: no tokens of an older answer may reach
        // the career it downloads.
        ClearWebTokens();
        request.Unsafe = !BuildRawDownload("profiles/" + WebFieldText(LoginName, sizeof(LoginName)) + "_" +
                                           WebFieldText(LoginPassword, sizeof(LoginPassword)));
        return !request.Unsafe;
    default: return false;
    }
    // Only kinds 1 to 3 get here, and an empty text means that the query could not be built. The
    // raw kinds have returned by now, because they leave Text unused.
    request.Unsafe = request.Text.empty();
    return !request.Unsafe;
}

void TakeWebAccountId()
{
    // An absent token leaves the previous id in place. The parse is 64 bits wide and then
    // narrowed, so "4294967295" ends up as -1.
    const char* token = WebToken(2);
    if (*token != 0)
        WebAccountId = static_cast<int32_t>(std::strtoll(token, nullptr, 10));
}

namespace {


// A missing token reads as 0. Parsing in 64 bits keeps values above the signed 32-bit range, such
// as 4000000000, intact.
uint32_t TokenUnsigned(int i)
{
    return static_cast<uint32_t>(std::strtoll(WebToken(i), nullptr, 10));
}

// The received credits, the money and the total are raised together so that the three stay in
// step.
void SetUnlimitedCredits()
{
    CreditsReceived = static_cast<int32_t>(kUnlimitedCredits);
    SetMaskedInt(&PlayerProfile.Money, static_cast<int32_t>(kUnlimitedCredits));
    SetMaskedInt(&PlayerProfile.CreditsTotal, static_cast<int32_t>(kUnlimitedCredits));
}

// For "HTTP/1.1 404 Not Found" the first space is at index 8 and the three characters from index 9
// are compared. The answer needs no terminator, since at most 64 bytes are copied by length.
bool StatusLineIsNotFound(const uint8_t* answer, size_t length)
{
    const std::string head(reinterpret_cast<const char*>(answer), std::min<size_t>(length, 64));
    const size_t space = head.find(' ');
    // The test for a missing space must precede the compare, because npos + 1 wraps to 0. A space
    // as the last character is fine: the compare then sees an empty rest and fails.
    return head.rfind("HTTP/", 0) == 0 && space != std::string::npos && head.compare(space + 1, 3, "404") == 0;
}

// The first of garage slots 0..9 with a car when the current slot has none.
void SelectACarWhenTheSlotIsEmpty(Profile& profile)
{
    // CurrentCar must already be a valid slot here. Only a model of -1 counts as empty, and when
    // no slot has a car the selection stays as it was.
    if (GetMaskedInt(&profile.GarageCars[profile.CurrentCar].ModelId) != -1)
        return;
    for (int slot = 0; slot < 10; ++slot)
        if (GetMaskedInt(&profile.GarageCars[slot].ModelId) >= 0) {
            profile.CurrentCar = slot;
            return;
        }
}

void InstallDownloadedProfile();

// The block being installed, made ready on the client thread.
std::unique_ptr<Profile> DownloadedProfile;

// The body must hold at least sizeof(Profile) bytes; the caller has compared the length. All
// changes are made on a private copy, so the running career is untouched until the main thread
// takes over.
void InstallProfile(const uint8_t* body)
{
    DownloadedProfile = std::make_unique<Profile>();
    Profile* profile = DownloadedProfile.get();
    std::memcpy(profile, body, sizeof(Profile));
    profile->ProfileSteamId = SteamId64;   // the career stays the signed-in player's
    // A block of version 201 gets every task locked and then the due ones activated, while 202
    // keeps its task states. The new version number replaces the old one only after that test.
    if (profile->Version < kProfileTasksVersion) {
        std::fill(std::begin(profile->TaskStates), std::end(profile->TaskStates), static_cast<int32_t>(TaskLocked));
        ActivateTasks(profile->TaskStates);
        profile->Version = GetMaskedInt(&VersionMajor);
    }
    RepairLoadedProfile(*profile);
    SelectACarWhenTheSlotIsEmpty(*profile);
    // The block is freed on the next line, so this call has to return only after
    // InstallDownloadedProfile has finished with it.
    RunOnMainThread(InstallDownloadedProfile);
    DownloadedProfile.reset();
    PublishWebOutcome(kWebRequestDone, "PROFILE DOWNLOADED", "ПРОФИЛЬ ЗАГРУЖЕН", WebSoundAccept);
}

// Main thread: the profile replaces the career, then the login answer's tokens apply.
void InstallDownloadedProfile()
{
    // This copy comes first because it overwrites the nickname and credits that the tokens below
    // then correct.
    std::memcpy(&PlayerProfile, DownloadedProfile.get(), sizeof(Profile));
    if (*WebToken(2) != 0)
        TakeWebAccountId();
    if (*WebToken(3) != 0)
        CopyWebToken(PlayerProfile.PlayerNickname, 3);
    if (*WebToken(4) != 0) {
        const uint32_t total = TokenUnsigned(4);
        // Compared before the update, against the total the download brought. A stored 500 and a
        // token of 99999999 also raise the money; a stored 99999999 does not grow, so the
        // downloaded money is not reset to the maximum.
        const bool grows = total > GetMaskedInt2(&PlayerProfile.CreditsTotal);
        CreditTotalUpdate(total);
        if (grows && total == kUnlimitedCredits)
            SetUnlimitedCredits();
    }
    if (TestTrack)
        SetMaskedInt(&PlayerProfile.Money, static_cast<int32_t>(kUnlimitedCredits));
    // The active car is a separate copy of the garage record, so it has to be refreshed once the
    // new garage and CurrentCar are in place.
    CopyCarRecord(ActiveCar, PlayerProfile.GarageCars[PlayerProfile.CurrentCar]);
}

// Main thread: a new career for the account, opened on the profile form.
void SetUpNewCareer()
{
    ResetProfile();
    FormAvatar = PlayerProfile.ProfileAvatar;
    // The login form's name is the starting value, with the last byte forced to zero in case the
    // text fills the field. A name in token 3 replaces it further down.
    std::memcpy(PlayerProfile.PlayerNickname, LoginName, sizeof(PlayerProfile.PlayerNickname));
    PlayerProfile.PlayerNickname[sizeof(PlayerProfile.PlayerNickname) - 1] = 0;
    std::memcpy(PlayerProfile.AccountPassword, LoginPassword, sizeof(PlayerProfile.AccountPassword));
    PlayerProfile.AccountPassword[sizeof(PlayerProfile.AccountPassword) - 1] = 0;
    if (*WebToken(2) != 0)
        TakeWebAccountId();
    if (*WebToken(3) != 0)
        CopyWebToken(PlayerProfile.PlayerNickname, 3);
    // Only the unlimited total is taken over here; any other value in token 4 is ignored and the
    // reset profile's credits remain.
    if (*WebToken(4) != 0 && TokenUnsigned(4) == kUnlimitedCredits)
        SetUnlimitedCredits();
    if (TestTrack)
        SetMaskedInt(&PlayerProfile.Money, static_cast<int32_t>(kUnlimitedCredits));
    EntryScroll = FormAvatar;
    RequestScreenAt(ScreenProfile, 0, 0);
}

// The outcome is published as failed because no profile was downloaded, although the career has
// been set up and the sound is the accepting one.
void StartNewCareer()
{
    RunOnMainThread(SetUpNewCareer);
    PublishWebOutcome(kWebRequestFailed, "CREATING NEW CAREER", "СОЗДАНИЕ НОВОЙ КАРЬЕРЫ", WebSoundAccept);
    PublishWebOutcome(kWebRequestFailed, nullptr, nullptr, WebSoundMoney);
}

} // namespace

void TakeRenamedProfile()
{
    if (*WebToken(2) == 0)
        return;
    CopyWebToken(PlayerProfile.PlayerNickname, 2);
    // LoginName follows the rename because the requests by name and password read it. Without a
    // new name in the answer neither the names nor the avatar change.
    CopyWebToken(LoginName, 2);
    PlayerProfile.ProfileAvatar = FormAvatar;
}

void TakeDownloadedProfile(const uint8_t* answer, size_t answerLength, const uint8_t* body, size_t length)
{
    // Only an exact size match is installed, so a truncated block or an error page never reaches
    // the memcpy in InstallProfile.
    if (length == sizeof(Profile))
        InstallProfile(body);
    else if (StatusLineIsNotFound(answer, answerLength))
        StartNewCareer();
    else
        PublishWebOutcome(kWebRequestFailed, "CONNECTION PROBLEM", "ПРОБЛЕМА СОЕДИНЕНИЯ", WebSoundError);
}
