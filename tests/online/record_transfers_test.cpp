/*
 * Drives the web client thread against a scripted test server and checks how whole racer records
 * travel in both directions. A test scripts the server's answer, starts a request by storing a
 * number in WebRequestState, and usually lets WaitForWebOutcome bring the result. Downloads land
 * in CurrentSession.Racers from index 1 on, while the upload takes its bytes from racer 0. The
 * client thread works from the same globals, so the script and the session have to be ready before
 * the state is stored.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "app/clocks.h"
#include "app/platform_identity.h"
#include "app/service_settings.h"
#include "career/car_catalogue.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "foundation/md5.h"
#include "online/web/account_requests.h"
#include "online/web/event_requests.h"
#include "online/web/web_client.h"
#include "race/race_records.h"
#include "screens/screen_driver.h"
#include "tests/support/test_home.h"
#include "tests/support/web_test_server.h"

namespace {

const std::string kSalt = "RecordSalt0123456789abcdefghijklm";
// No Content-Length is given, so under HTTP/1.0 the body ends where the connection closes, and a
// record of the wrong size shows only in the count of bytes received.
const std::string kHead = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n";

class RecordTransfersTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        InitCarCatalogue();
        UseWebTestServer(Server.Port(), kSalt);
        WebAccountId = 1234;
        std::strcpy(PlayerProfile.PlayerNickname, "Ace");
        CurrentSession.WorldIndex = 1;
        CurrentSession.TrackIndex = 2;
        CurrentSession.OpponentCount = 4;
        CurrentSession.RacerCount = 5;
        // CurrentSession is global and may still hold an earlier test's racers. The cleared flag
        // and empty name let a test tell whether a download wrote to a racer.
        for (RacerRecord& racer : CurrentSession.Racers) {
            racer.Downloaded = 0;
            racer.Nickname[0] = 0;
        }
        // Started last, so the thread finds the port, salt, account and session already set.
        StartWebClientThread();
    }
    void TearDown() override
    {
        // The thread ends before the server settings it uses are dropped. The last test has
        // already stopped it by then, so a second stop must be accepted.
        StopWebClientThread();
        ForgetWebTestServer();
        TempHomeTest::TearDown();
    }

    // A record another player uploaded, as its bytes.
    static std::string UploadedRecord(const char* nickname, int32_t carIndex = 1)
    {
        auto record = std::make_unique<RacerRecord>();
        ResetRacerRecord(*record);
        record->SteamId = 99;
        std::strcpy(record->Nickname, nickname);
        record->Kind = RacerGhost;
        record->CarIndex = carIndex;
        record->StartSlot = 2;
        SetupNewCar(3, record->Car);
        return std::string(reinterpret_cast<const char*>(record.get()), sizeof(RacerRecord));
    }

    WebTestServer Server;
};

} // namespace

TEST_F(RecordTransfersTest, CompetitorsFoundBringTheirRecordsOnePerPass)
{
    // The 2 in the signed answer is the number of competitors found: with racer 0 that makes a
    // RacerCount of 3, down from the 5 of SetUp. Each competitor then takes a request of its own,
    // named by world, track and racer index, so racer 2 comes from 1_2_2.rp2.
    Server.ScriptSequence({SignedWebAnswer({"720", "x", "2"}, kSalt), kHead + UploadedRecord("FIRST"),
                           kHead + UploadedRecord("SECOND")});
    WebRequestState = 20;
    EXPECT_EQ(WaitForWebOutcome(), kWebRequestDone);
    EXPECT_EQ(std::string(StatusText.load()), "ALL DATA DOWNLOADED");
    EXPECT_EQ(CurrentSession.RacerCount, 3);
    EXPECT_STREQ(CurrentSession.Racers[1].Nickname, "FIRST");
    EXPECT_STREQ(CurrentSession.Racers[2].Nickname, "SECOND");
    EXPECT_EQ(CurrentSession.Racers[1].Downloaded, 1);   // the uploader's flag byte was 0
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1], "GET /programs/uploads/1_2_1.rp2 HTTP/1.0\r\nHost: game.example\r\n\r\n");
    EXPECT_EQ(requests[2], "GET /programs/uploads/1_2_2.rp2 HTTP/1.0\r\nHost: game.example\r\n\r\n");
}

TEST_F(RecordTransfersTest, ADownloadThatIsNotOneWholeUsableRecordChangesNoRacer)
{
    CurrentSession.RacerCount = 2;
    const std::string record = UploadedRecord("WHOLE");
    // One byte short, one byte over, and the right length with a refused car index.
    for (const std::string& body : {record.substr(1), record + "x", UploadedRecord("BADCAR", 7)}) {
        Server.Script(WebServerMode::Answer, kHead + body);
        WebRequestState = 42;
        EXPECT_EQ(WaitForWebOutcome(), kWebRequestFailed);
        EXPECT_EQ(std::string(StatusText.load()), "DATA IS INVALID");
        EXPECT_EQ(CurrentSession.Racers[1].Downloaded, 0);
    }
    EXPECT_EQ(Server.Requests().back(), "GET /programs/uploads/championship/" + std::to_string(ChampionshipStage) +
                                            "_1.rp2 HTTP/1.0\r\nHost: game.example\r\n\r\n");
}

TEST_F(RecordTransfersTest, ARecordReachesItsRacerOnlyInTheMainThreadsFrame)
{
    CurrentSession.RacerCount = 2;
    Server.Script(WebServerMode::Answer, kHead + UploadedRecord("LATE"));
    WebRequestState = 42;
    // This thread plays the main thread but serves nothing yet: the client holds the record.
    for (int i = 0; i < 200 && Server.Requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Up to 40 waits of 5 ms, about 200 ms, give the client time to receive the record. The state
    // must stay busy throughout, since the record is handed over only while WaitForWebOutcome runs
    // below.
    for (int i = 0; i < 40 && WebRequestState.load() == kWebRequestBusy; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(WebRequestState.load(), kWebRequestBusy);
    EXPECT_EQ(CurrentSession.Racers[1].Downloaded, 0);
    EXPECT_STREQ(CurrentSession.Racers[1].Nickname, "");
    EXPECT_EQ(WaitForWebOutcome(), kWebRequestDone);
    EXPECT_STREQ(CurrentSession.Racers[1].Nickname, "LATE");
    EXPECT_EQ(CurrentSession.Racers[1].Downloaded, 1);
}

TEST_F(RecordTransfersTest, TheRecordUploadCarriesRacerZeroWhole)
{
    CurrentSession.Racers[0].StartSlot = 7;
    // Even a 500 answer ends as done, so this upload's outcome does not hang on the status code.
    Server.Script(WebServerMode::Answer, "HTTP/1.0 500 Oops\r\n\r\n");
    WebRequestState = 41;
    EXPECT_EQ(WaitForWebOutcome(), kWebRequestDone);
    EXPECT_EQ(std::string(StatusText.load()), "RECORD UPLOADED");
    const std::string request = Server.Requests().at(0);
    // The md5 covers the query values joined without separators, then the salt: 141, 1234, 0, 0,
    // 1, 2 and 7 give 141123400127. The 7 is the StartSlot set above, sent as point.
    const std::string line = "POST /programs/realline_upload.php?version=141&id=1234&league=0&car_perf=0&world=1"
                             "&track=2&point=7&md5=" +
                             ComputeMd5Hex("141123400127" + kSalt) + "& HTTP/1.0\r\n";
    EXPECT_EQ(request.substr(0, line.size()), line);
    EXPECT_NE(request.find("Content-Length: 1559285\r\n"), std::string::npos);
    // Content-Length counts everything after the first blank line, including what wraps the
    // record. The record's own bytes follow a later blank line, 10 bytes on from the start of
    // "binary": 6 letters and 4 line-end characters.
    const size_t body = request.find("\r\n\r\n") + 4;
    EXPECT_EQ(request.size() - body, 1559285u);
    const size_t payload = request.find("binary\r\n\r\n") + 10;
    EXPECT_EQ(std::memcmp(request.data() + payload, &CurrentSession.Racers[0], sizeof(RacerRecord)), 0);
}

// A server that takes the 1.5 MB upload and never reads it: the send gives up when the answer's
// 30 s have passed (on a fast clock here), and a stop asked while it waits is not held up.
TEST_F(RecordTransfersTest, AnUploadToAServerThatNeverReadsEndsAtItsDeadlineOrAtAStop)
{
    Server.Script(WebServerMode::NeverRead, "");
    SetClockTimer(FastWebTimer);
    WebRequestState = 41;
    EXPECT_EQ(WaitForWebOutcome(), kWebRequestFailed);
    EXPECT_STREQ(StatusText.load(), "CONNECTION PROBLEM");
    // The normal clock is back before the second upload, so the stop ends it and not a deadline
    // that runs out early.
    SetClockTimer(nullptr);

    WebRequestState = 41;
    for (int i = 0; i < 200 && WebRequestState != kWebRequestBusy; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(WebRequestState.load(), kWebRequestBusy);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));   // the send is stalled by now
    const auto asked = std::chrono::steady_clock::now();
    StopWebClientThread();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
}
