/*
 * Runs a credit purchase from the order to the booked credits, with the Steam callback called
 * directly and a local server in place of the web service. WebRequestState is the one slot that
 * the test, the callback and the client thread share: a test scripts the server's answer, puts a
 * request state into the slot and waits for the state that follows. An authorized order is also
 * kept outside the slot, in memory and in a file, so that it outlives a busy slot, a lost
 * connection or a restart. The last test books reported totals directly, without thread or server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/clocks.h"
#include "app/platform_identity.h"
#include "app/service_settings.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "foundation/md5.h"
#include "online/platform/steam_callbacks.h"
#include "online/web/account_requests.h"
#include "online/web/credit_purchase.h"
#include "online/web/web_answers.h"
#include "online/web/web_client.h"
#include "screens/screen_driver.h"
#include "tests/support/test_home.h"
#include "tests/support/web_test_server.h"
#include "ui/message_box.h"

namespace {

// The test signs the server's answers with this salt and expects the client to end every hashed
// text with it, so both sides must be given the same one.
const std::string kSalt = "PurchaseSalt0123456789abcdefghijk";

// A clock that moves only when the test steps it, and how often the client has read it.
std::atomic<uint32_t> SteppedMilliseconds{0};
// Counted as well as stepped, so the test can tell that the client thread has looked at a new
// time; both values are atomic because two threads use them.
std::atomic<int> SteppedClockReads{0};
uint32_t SteppedTimer()
{
    SteppedClockReads.fetch_add(1);
    return SteppedMilliseconds.load();
}

class PurchaseTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        EndPurchaseExchange(true);   // no order of an earlier test
        WebRequestState = kWebRequestIdle;
    }
    void TearDown() override
    {
        // The thread goes first, because it reads the clock, the pending order and the server
        // settings that the next lines take away.
        StopWebClientThread();
        SetClockTimer(nullptr);
        EndPurchaseExchange(true);
        ForgetWebTestServer();
        TempHomeTest::TearDown();
    }

    void StartClient()
    {
        // The slot is put back after the server is set up, so a state that the test chose
        // beforehand is the one the thread starts on.
        const int32_t state = WebRequestState.load();
        UseWebTestServer(Server.Port(), kSalt);
        WebRequestState = state;
        SetSteamIdentity(76561198000000042ull);
        // A negative id shows that the sign goes into the request and into the hashed text:
        // version 141 and id -3 are hashed as 141-3.
        WebAccountId = -3;
        StartWebClientThread();
    }

    // Waits at most 5 s for the slot to hold the state.
    static bool WaitFor(int32_t state)
    {
        for (int i = 0; i < 500 && WebRequestState.load() != state; ++i)
            ServeWebHandOverFor(10);
        // The slot is read once more after the loop, so a state reached in the last round still
        // counts.
        return WebRequestState.load() == state;
    }

    static std::string KeptFile()
    {
        // A missing file reads as an empty string, so a comparison with an order number fails
        // instead of throwing.
        std::ifstream file(PendingPurchasePath());
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    static std::string FinalizeRequest(const std::string& order)
    {
        // The hash covers version, id and order run together without separators, then the salt:
        // order 4242 gives 141-34242 before the salt.
        return "GET /programs/steam_finalize.php?version=141&id=-3&orderid=" + order + "&md5=" +
               ComputeMd5Hex("141-3" + order + kSalt) + "& HTTP/1.0\r\nHost: game.example\r\n\r\n";
    }

    // The fixture's members are destroyed after TearDown, so the client thread has stopped before
    // its server goes.
    WebTestServer Server;
};

} // namespace

// StartClient is not called here, so no thread picks up state 16 and the slot can be compared
// right after the callback.
TEST_F(PurchaseTest, TheCallbackFinalizesOnlyAnAuthorizedOrderOfThisGame)
{
    // From 300, a waiting purchase, authorization leads to 16 and a decline to 0. The largest
    // 64-bit order must keep all its 20 digits, and 0 is an order like the others. State 777 is a
    // busy slot: the authorized order 5 is noted, but the slot stays 777.
    const struct {
        uint32_t app;
        uint64_t order;
        uint8_t authorized;
        int32_t before, after;
        const char* orderText;
    } cases[] = {
        {kGameAppId, 18446744073709551615ull, 1, 300, 16, "18446744073709551615"},
        {kGameAppId, 0, 1, 0, 16, "0"},
        {kGameAppId, 5, 1, 777, 777, "5"},   // kept for an idle slot
        {kGameAppId, 77, 0, 300, 0, "untouched"},
        {kGameAppId, 77, 0, 777, 777, "untouched"},   // a decline ends only a waiting purchase
        {kGameAppId, 78, 2, 300, 300, "untouched"},   // neither answer: nothing changes
        {kGameAppId + 1, 79, 1, 300, 300, "untouched"},
    };
    SteamCallbacks listener;
    for (const auto& c : cases) {
        EndPurchaseExchange(true);
        // A marker no order number can equal, so an order the callback ignored can be told from
        // one it wrote, order 0 included.
        std::strcpy(PurchaseOrderId, "untouched");
        WebRequestState = c.before;
        MicroTxnAuthorizationResponse_t response{c.app, c.order, c.authorized};
        listener.OnMicroTxnAuthorizationResponse(&response);
        EXPECT_EQ(WebRequestState.load(), c.after) << c.order;
        EXPECT_STREQ(PurchaseOrderId, c.orderText) << c.order;
        EXPECT_EQ(PurchasePending(), std::strcmp(c.orderText, "untouched") != 0) << c.order;
    }
}

TEST_F(PurchaseTest, TheRoadFromTheOrderToTheCredits)
{
    SetMaskedInt(&PlayerProfile.CreditsTotal, 100);
    SetMaskedInt(&PlayerProfile.Money, 1000);
    MessageBoxRequest = 0;
    ReturnScreen = ScreenMainMenu;
    PurchaseAmount = 0;
    StartClient();

    // The answer is scripted before the slot is set, because the running thread may send as soon
    // as it sees state 15.
    Server.Script(WebServerMode::Answer, SignedWebAnswer({"715"}, kSalt));
    WebRequestState = 15;
    ASSERT_TRUE(WaitFor(kWebRequestPurchase));
    EXPECT_EQ(TargetScreen.load(), ScreenMainMenu);
    EXPECT_EQ(EntryColumn, 5);
    // The hashed text is 141, -3, the Steam id and the amount 0 run together, which is why the id
    // seems to have one more zero at its end.
    EXPECT_EQ(Server.Requests().back(), "GET /programs/steam_init.php?version=141&id=-3&steamid=76561198000000042"
                                        "&amount=0&md5=" +
                                            ComputeMd5Hex("141-3765611980000000420" + kSalt) +
                                            "& HTTP/1.0\r\nHost: game.example\r\n\r\n");

    Server.Script(WebServerMode::Answer, SignedWebAnswer({"716", "500"}, kSalt));
    AuthorizePurchase(kGameAppId, 4242, 1);
    ASSERT_TRUE(WaitFor(kWebRequestDone));
    EXPECT_EQ(Server.Requests().back(), FinalizeRequest("4242"));
    // The server reports a total, not an increase: 500 against the stored 100 makes 400 new
    // credits, and money goes from 1000 to 1400.
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.CreditsTotal), 500);
    EXPECT_EQ(GetMaskedInt(&PlayerProfile.Money), 1400);
    EXPECT_EQ(CreditsReceived, 400);
    EXPECT_EQ(MessageBoxRequest, 13);
    EXPECT_FALSE(PurchasePending());
    // A file left behind would make the next start finalize the same order again.
    EXPECT_FALSE(std::filesystem::exists(PendingPurchasePath()));
}

TEST_F(PurchaseTest, AnOrderAuthorizedOverABusySlotGoesOutOnceItIsIdle)
{
    StartClient();
    Server.Script(WebServerMode::Answer, SignedWebAnswer({"716"}, kSalt));
    WebRequestState = kWebRequestDone;   // another request's outcome, still shown
    AuthorizePurchase(kGameAppId, 99, 1);
    // Long enough for the client thread to make several passes, so an order sent too early would
    // show in the request list.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(WebRequestState.load(), kWebRequestDone);
    EXPECT_TRUE(Server.Requests().empty());
    WebRequestState = kWebRequestIdle;
    ASSERT_TRUE(WaitFor(kWebRequestDone));
    // Exactly one request, so the order waited for the slot and was not queued twice.
    ASSERT_EQ(Server.Requests().size(), 1u);
    EXPECT_EQ(Server.Requests()[0], FinalizeRequest("99"));
}

TEST_F(PurchaseTest, AFinalizationLostInTransportIsKeptAndSentAfterARestart)
{
    StartClient();
    Server.Script(WebServerMode::Reset, "");
    AuthorizePurchase(kGameAppId, 31337, 1);
    ASSERT_TRUE(WaitFor(kWebRequestFailed));
    // With the thread stopped, nothing can send the order again or touch the file while it is
    // being checked.
    StopWebClientThread();
    EXPECT_EQ(KeptFile(), "31337");
    ASSERT_TRUE(PurchasePending());

    EndPurchaseExchange(true);   // the game ends; the next run finds only the file
    {
        // Written by the test itself, so that after the exchange has been ended the order can come
        // from nowhere but the disk.
        std::ofstream file(PendingPurchasePath());
        file << "31337";
    }
    WebRequestState = kWebRequestIdle;
    Server.Script(WebServerMode::Answer, SignedWebAnswer({"716", "0"}, kSalt));
    StartClient();
    ASSERT_TRUE(WaitFor(kWebRequestDone));
    EXPECT_EQ(Server.Requests().back(), FinalizeRequest("31337"));
    EXPECT_FALSE(std::filesystem::exists(PendingPurchasePath()));
}

TEST_F(PurchaseTest, AFinalizationLostInTransportIsSentAgainOnlyAfterTenSeconds)
{
    // Set before the thread starts, so that its first reading is already a stepped one and no real
    // time gets into the ten seconds.
    SetClockTimer(SteppedTimer);
    StartClient();
    Server.Script(WebServerMode::Reset, "");
    AuthorizePurchase(kGameAppId, 777, 1);
    // One step of the clock is one pass of the client: the step is taken once the client has
    // read the clock at least twice after it, with no exchange under way.
    auto step = [] {
        // Taken before the step, because a reading that falls between the two lines still sees the
        // old time; asking for three leaves two after it.
        const int before = SteppedClockReads.load();
        SteppedMilliseconds.fetch_add(100);
        // Gives up after about a second, so a client that hangs fails the checks below instead of
        // blocking the test.
        for (int i = 0; i < 1000; ++i) {
            if (SteppedClockReads.load() >= before + 3 && WebRequestState.load() == kWebRequestFailed)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // The first sending may take a few passes; the count of steps begins only after it has failed.
    for (int i = 0; i < 5 && Server.Requests().empty(); ++i)
        step();
    ASSERT_EQ(Server.Requests().size(), 1u);
    ASSERT_EQ(WebRequestState.load(), kWebRequestFailed);
    int steps = 0;
    // The limit of 120 ends the loop if the order is never sent again.
    while (steps < 120 && Server.Requests().size() == 1) {
        step();
        ++steps;
    }
    // 100 steps of 100 ms are the ten seconds; one more is allowed for the pass that notices them.
    EXPECT_GE(steps, 100) << "sent again before ten seconds had passed";
    EXPECT_LE(steps, 101) << "not sent again within a pass of ten seconds";
    // A copy, so the count and the text are checked on the same list while the client is still
    // running.
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], FinalizeRequest("777"));
    EXPECT_TRUE(PurchasePending());
}

TEST(CreditTotal, OnlyAGrowingTotalBringsCreditsAndMoneyStopsAtItsLargest)
{
    // A report of 100 or 50 against a stored 100 changes nothing and raises no box. 150 brings 50,
    // so money becomes 1050. 4294967000 plus 1000 would pass 32 bits and stops at 4294967295. The
    // last row gains 4294967295 - 5 = 4294967290, which holds only if the difference is taken
    // unsigned.
    const struct {
        uint32_t stored, money, reported;
        uint32_t total, moneyAfter;
        int32_t box;
    } cases[] = {
        {100, 1000, 100, 100, 1000, 0},
        {100, 1000, 50, 100, 1000, 0},
        {100, 1000, 150, 150, 1050, 13},
        {0, 4294967000u, 1000, 1000, 4294967295u, 13},
        {5, 0, 4294967295u, 4294967295u, 4294967290u, 13},
    };
    for (const auto& c : cases) {
        // The setter takes a signed value, so 4294967000 goes in as -296 and is compared as
        // unsigned again below.
        SetMaskedInt(&PlayerProfile.CreditsTotal, static_cast<int32_t>(c.stored));
        SetMaskedInt(&PlayerProfile.Money, static_cast<int32_t>(c.money));
        MessageBoxRequest = 0;
        CreditTotalUpdate(c.reported);
        EXPECT_EQ(GetMaskedInt2(&PlayerProfile.CreditsTotal), c.total) << c.reported;
        EXPECT_EQ(GetMaskedInt2(&PlayerProfile.Money), c.moneyAfter) << c.reported;
        EXPECT_EQ(MessageBoxRequest, c.box) << c.reported;
    }
}
