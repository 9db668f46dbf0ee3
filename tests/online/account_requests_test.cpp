/*
 * Runs the web client's worker thread against a scripted local server and follows a login and
 * profile download through to the installed career. The worker fetches, but the profile changes
 * only when the main thread takes the result over, which happens here inside WaitForWebOutcome. A
 * test therefore scripts the answers first, then writes WebRequestState to start a request, and
 * reads the outcome from the globals after the wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "app/platform_identity.h"
#include "app/service_settings.h"
#include "career/car_catalogue.h"
#include "career/career_tasks.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "foundation/md5.h"
#include "online/web/account_requests.h"
#include "online/web/web_client.h"
#include "screens/profile_forms.h"
#include "screens/screen_driver.h"
#include "tests/support/test_home.h"
#include "tests/support/web_test_server.h"
#include "ui/message_box.h"

namespace {

const std::string kSalt = "AccountSalt0123456789abcdefghijkl";
constexpr uint64_t kOwner = 76561198000000042ull;

class ProfileDownloadTest : public TempHomeTest {
protected:
    // The server address and salt are set before the worker starts, and TearDown stops the worker
    // before it clears them, so the thread runs only while they are in place.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        InitTaskTable();
        InitCarCatalogue();
        SetSteamIdentity(kOwner);
        ResetProfile();
        std::strcpy(PlayerProfile.PlayerNickname, "LOCAL");
        UseWebTestServer(Server.Port(), kSalt);
        StartWebClientThread();
    }
    void TearDown() override
    {
        StopWebClientThread();
        ForgetWebTestServer();
        TempHomeTest::TearDown();
    }

    // The login that finds account −17 of "SERVERNICK" with 500 credits, then the download.
    int32_t LogInAndDownload(const std::string& download)
    {
        Server.ScriptSequence({SignedWebAnswer({"702", "-17", "SERVERNICK", "500"}, kSalt), download});
        WebRequestState = 1;
        return WaitForWebOutcome();
    }

    static std::string Status() { return StatusText.load() ? StatusText.load() : ""; }

    WebTestServer Server;
};

} // namespace

TEST_F(ProfileDownloadTest, AFoundProfileIsDownloadedAndInstalledAsThePlayersOwn)
{
    // The body of a download is the raw bytes of the struct, so a copy of the current profile with
    // a few fields changed makes a complete one.
    auto stored = std::make_unique<Profile>(PlayerProfile);
    // −17 as an unsigned 64-bit number, the account id of the login answer.
    stored->ProfileSteamId = 0xFFFFFFFFFFFFFFEFull;   // as the server kept it
    stored->Version = 300;
    std::strcpy(stored->PlayerNickname, "STORED");
    SetMaskedInt(&stored->CreditsTotal, 100);
    SetMaskedInt(&stored->Money, 1000);
    stored->CurrentCar = 3;                             // an empty slot: slot 0 holds the car
    const std::string body(reinterpret_cast<const char*>(stored.get()), sizeof(Profile));
    MessageBoxRequest = 0;

    EXPECT_EQ(LogInAndDownload("HTTP/1.0 200 OK\r\n\r\n" + body), kWebRequestDone);
    EXPECT_EQ(Status(), "PROFILE DOWNLOADED");
    EXPECT_EQ(Server.Requests().at(1), "GET /programs/profiles/76561198000000042_-17 HTTP/1.0\r\nHost: game.example\r\n\r\n");
    EXPECT_EQ(PlayerProfile.ProfileSteamId, kOwner);   // the owner check of the next start holds
    EXPECT_EQ(WebAccountId, -17);
    EXPECT_STREQ(PlayerProfile.PlayerNickname, "SERVERNICK");
    EXPECT_EQ(PlayerProfile.CurrentCar, 0);
    // The login's 500 credits replace the stored 100, and the difference is added to the money:
    // 1000 + (500 − 100) = 1400.
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.CreditsTotal), 500);
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.Money), 1400);
    EXPECT_EQ(MessageBoxRequest, 13);
    EXPECT_EQ(PlayerProfile.Version, 300);
}

TEST_F(ProfileDownloadTest, TheCareerChangesOnlyWhenTheMainThreadTakesItOver)
{
    auto stored = std::make_unique<Profile>(PlayerProfile);
    Server.ScriptSequence({SignedWebAnswer({"702", "5"}, kSalt),
                           "HTTP/1.0 200 OK\r\n\r\n" +
                               std::string(reinterpret_cast<const char*>(stored.get()), sizeof(Profile))});
    // Set after the copy was made, so the stored profile still says LOCAL and the two names tell
    // which career is in place. The login answer carries no nickname to override it.
    std::strcpy(PlayerProfile.PlayerNickname, "UNTOUCHED");
    WebRequestState = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(600));   // nobody serves the hand-over
    EXPECT_STREQ(PlayerProfile.PlayerNickname, "UNTOUCHED");
    EXPECT_EQ(WebRequestState.load(), kWebRequestBusy);
    EXPECT_EQ(WaitForWebOutcome(), kWebRequestDone);
    EXPECT_STREQ(PlayerProfile.PlayerNickname, "LOCAL");
}

TEST_F(ProfileDownloadTest, AnOlderDownloadedProfileHasItsTasksRebuilt)
{
    auto stored = std::make_unique<Profile>(PlayerProfile);
    // Version 201 has its tasks rebuilt and comes out as 141, the version the requests send; the
    // first test's 300 is kept.
    stored->Version = 201;
    std::fill(std::begin(stored->TaskStates), std::end(stored->TaskStates), 1);
    EXPECT_EQ(LogInAndDownload("HTTP/1.0 200 OK\r\n\r\n" +
                               std::string(reinterpret_cast<const char*>(stored.get()), sizeof(Profile))),
              kWebRequestDone);
    EXPECT_EQ(PlayerProfile.Version, 141);
    int open = 0;
    for (int i = 0; i < kTaskStateCount; ++i) {
        EXPECT_TRUE(PlayerProfile.TaskStates[i] == TaskLocked || PlayerProfile.TaskStates[i] == TaskOpen) << i;
        open += PlayerProfile.TaskStates[i] == TaskOpen;
    }
    EXPECT_EQ(open, kMaxOpenTasks);
}

TEST_F(ProfileDownloadTest, OnlyTheServersNotFoundStartsANewCareer)
{
    std::strcpy(LoginName, "NEWNAME");
    // A 200 whose body is shorter than a Profile counts as a connection problem, not as a missing
    // profile, so nothing is installed.
    EXPECT_EQ(LogInAndDownload("HTTP/1.0 200 OK\r\n\r\ntruncated"), kWebRequestFailed);
    EXPECT_EQ(Status(), "CONNECTION PROBLEM");
    EXPECT_STREQ(PlayerProfile.PlayerNickname, "LOCAL");   // the career is kept

    TargetScreen = ScreenMainMenu;
    EXPECT_EQ(LogInAndDownload("HTTP/1.0 404 Not Found\r\n\r\nno such profile"), kWebRequestFailed);
    EXPECT_EQ(Status(), "CREATING NEW CAREER");
    // The new career takes the nickname of the login answer, not the NEWNAME typed in LoginName.
    EXPECT_STREQ(PlayerProfile.PlayerNickname, "SERVERNICK");
    EXPECT_EQ(TargetScreen.load(), ScreenProfile);
    EXPECT_EQ(EntryScroll, PlayerProfile.ProfileAvatar);
    EXPECT_EQ(PlayerProfile.ProfileSteamId, kOwner);
}

TEST_F(ProfileDownloadTest, ADownloadByNameReadsNoTokensAnOlderAnswerLeft)
{
    std::strcpy(LoginName, "NAME_1");
    std::strcpy(LoginPassword, "pass.word");
    WebRequest login;
    ASSERT_TRUE(BuildWebRequest(2, login));
    // The signature covers the values in request order, joined without separators, then the salt:
    // 141, the Steam id, the name, the password.
    EXPECT_EQ(login.Text, "GET /programs/profile_login_import.php?version=141&steamid=76561198000000042"
                          "&nickname=NAME_1&password=pass.word&md5=" +
                              ComputeMd5Hex("14176561198000000042NAME_1pass.word" + kSalt) +
                              "& HTTP/1.0\r\nHost: game.example\r\n\r\n");

    HandleSignedWebAnswer({"701", "-9", "OLDNICK", "99999999"}, kSalt);   // an older answer's tokens
    auto stored = std::make_unique<Profile>(PlayerProfile);
    std::strcpy(stored->PlayerNickname, "STORED");
    Server.Script(WebServerMode::Answer,
                  "HTTP/1.0 200 OK\r\n\r\n" + std::string(reinterpret_cast<const char*>(stored.get()), sizeof(Profile)));
    // State 8 downloads by name and password with no login before it, so the download is request 0
    // and there are no fresh tokens for nickname or credits.
    WebRequestState = 8;
    EXPECT_EQ(WaitForWebOutcome(), kWebRequestDone);
    EXPECT_EQ(Server.Requests().at(0), "GET /programs/profiles/NAME_1_pass.word HTTP/1.0\r\nHost: game.example\r\n\r\n");
    EXPECT_STREQ(PlayerProfile.PlayerNickname, "STORED");
    EXPECT_NE(GetMaskedInt(&PlayerProfile.Money), 99999999);
}
