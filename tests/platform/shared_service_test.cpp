// The shared platform as a service players can trust, on a private server with the game's own
// rights for each player: a paused server holds no call of the game, a lost server is found
// again and the player told, a player cannot speak, write or own as another, and floods stay
// bounded in the game.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/steam/shared_backend.h"
#include "platform/steam/shared_link.h"
#include "platform/steam/shared_scripts.h"
#include "platform/steam/steam_api.h"
#include "tests/support/callback_pump.h"
#include "tests/support/redis_server.h"
#include "tests/support/shared_players.h"
#include "tests/support/test_home.h"

namespace {

using Clock = std::chrono::steady_clock;
using Words = std::vector<std::string>;
constexpr int kBareClientDeadlineMilliseconds = 60000;

double MillisecondsOf(const std::function<void()>& call)
{
    const auto start = Clock::now();
    call();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The notices a backend gave, in order.
std::vector<ServiceNotice> NoticesOf(SteamBackend& backend)
{
    std::vector<ServiceNotice> notices;
    for (ServiceNotice notice; (notice = backend.TakeServiceNotice()) != ServiceNotice::None;)
        notices.push_back(notice);
    return notices;
}

class SharedService : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Server.Start())
            GTEST_SKIP() << Server.Problem;
    }
    std::unique_ptr<SteamBackend> Join(const std::string& name)
    {
        return People.Open(name, [&] { return MakeSharedSteamBackend(Server.Login(name)); });
    }
    // A bare client logged in as name, as anyone with that player's password could write one.
    // A bare client waits as long as a busy machine may take over a flood: the deadline under
    // test is the games' own.
    void Bare(SharedLink& link, const std::string& name)
    {
        ASSERT_EQ(link.Open(Server.Login(name), kBareClientDeadlineMilliseconds), LinkProblem::None);
    }
    // a's lobby with b in it, both having seen each other.
    uint64_t MeetInALobby(SteamBackend& a, SteamBackend& b)
    {
        const uint64_t lobby = a.CreateLobby(5);
        EXPECT_NE(lobby, 0u);
        EXPECT_TRUE(b.JoinLobby(lobby));
        EventLog log;
        EXPECT_TRUE(log.WaitFor(a, IsMembership(b.UserId(), 1)));
        return lobby;
    }
    // a's lines until b hears one, at most within the time; the milliseconds it took, or -1.
    static double ChatUntilHeard(SteamBackend& a, SteamBackend& b, uint64_t lobby, int milliseconds)
    {
        const auto start = Clock::now();
        EventLog log;
        for (int round = 0; Clock::now() - start < std::chrono::milliseconds(milliseconds); ++round) {
            const std::string line = "again " + std::to_string(round);
            a.SendLobbyChat(lobby, line.data(), line.size());
            if (log.WaitFor(b, IsChat(a.UserId(), line), 250))
                return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        return -1.0;
    }
    TestRedisServer Server;
    Players People;
};

// A server restarted, the subscriptions killed, a server started again with nothing of its
// data: each time the chat of a lobby flows again within 15 s, and each player was told once
// that the server was lost and once that it is back.
TEST_F(SharedService, ChatFlowsAgainAfterARestartAKilledSubscriptionOrALostDataSetAndThePlayerIsTold)
{
    auto a = Join("a"), b = Join("b");
    ASSERT_TRUE(a && b);
    const uint64_t lobby = MeetInALobby(*a, *b);
    ASSERT_GE(ChatUntilHeard(*a, *b, lobby, 3000), 0.0);
    // What the player was told about the server (the lines sent meanwhile are said to be lost).
    const auto told = [&](SteamBackend& player) {
        std::vector<ServiceNotice> seen;
        Eventually([&] {
            for (ServiceNotice notice : NoticesOf(player))
                if (notice != ServiceNotice::LineLost)
                    seen.push_back(notice);
            return seen.size() >= 2;
        }, 5000);
        return seen;
    };
    const std::vector<ServiceNotice> lostThenBack{ServiceNotice::Lost, ServiceNotice::Back};

    ASSERT_TRUE(Server.Restart());
    EXPECT_GE(ChatUntilHeard(*a, *b, lobby, 15000), 0.0) << "after a restart";
    EXPECT_EQ(told(*a), lostThenBack);
    EXPECT_EQ(told(*b), lostThenBack);

    SharedLink admin;
    ASSERT_EQ(admin.Open(Server.Admin()), LinkProblem::None);
    ASSERT_NE(admin.Command({"CLIENT", "KILL", "TYPE", "pubsub"}), nullptr);
    EXPECT_GE(ChatUntilHeard(*a, *b, lobby, 15000), 0.0) << "after the subscriptions were killed";
    EXPECT_EQ(told(*a), lostThenBack);
    EXPECT_EQ(told(*b), lostThenBack);

    ASSERT_NE(admin.Command({"FLUSHALL"}), nullptr);
    ASSERT_NE(admin.Command({"CLIENT", "KILL", "TYPE", "normal"}), nullptr);
    EXPECT_GE(ChatUntilHeard(*a, *b, lobby, 15000), 0.0) << "after the server lost its data";
    EXPECT_EQ(b->LobbyOwner(lobby), a->UserId());
    EXPECT_EQ(a->LobbyMembers(lobby), (std::vector<uint64_t>{a->UserId(), b->UserId()}));
}

// A line the server could not take is said to be lost, and nothing else is said.
TEST_F(SharedService, ALineThatCannotBeSentIsSaidToBeLost)
{
    auto a = Join("a");
    ASSERT_TRUE(a);
    const uint64_t lobby = a->CreateLobby(5);
    ASSERT_NE(lobby, 0u);
    Server.Stop();
    EXPECT_TRUE(a->SendLobbyChat(lobby, "hello", 5)) << "taken: a send never waits";
    std::vector<ServiceNotice> notices;
    EXPECT_TRUE(Eventually([&] {
        for (ServiceNotice notice : NoticesOf(*a))
            notices.push_back(notice);
        return std::count(notices.begin(), notices.end(), ServiceNotice::LineLost) == 1;
    }, 5000));
    EXPECT_EQ(std::count(notices.begin(), notices.end(), ServiceNotice::Lost), 1);
}

// A bare client logged in as player A: nothing it writes reaches B as coming from C, it cannot
// change C's lobby nor take it over, and C's board entry, statistics and ghosts stay C's.
TEST_F(SharedService, ABareClientCannotSpeakWriteOrOwnAsAnotherPlayer)
{
    auto c = Join("c"), b = Join("b");
    ASSERT_TRUE(b && c);
    const uint64_t lobby = MeetInALobby(*c, *b);
    c->SetLobbyData(lobby, "track", "4");
    EventLog log;
    ASSERT_TRUE(log.WaitFor(*b, IsDataChange(lobby)));
    StoredStats stats;
    stats.Ints["RATING"] = 1500;
    ASSERT_EQ(c->SaveStats(c->UserId(), stats), StatsStoreOutcome::Stored);
    BoardEntry stored;
    ASSERT_TRUE(c->UploadScore(1, c->UserId(), 1500, true, {1, 2}, &stored));
    ASSERT_TRUE(c->WriteCloudFile(c->UserId(), "replay.rp3", {1, 2, 3}));
    const uint64_t ghost = c->ShareCloudFile(c->UserId(), "replay.rp3");
    ASSERT_NE(ghost, 0u);
    ASSERT_TRUE(c->AttachFile(1, c->UserId(), ghost));

    // A takes a platform id of its own, as its game would.
    SharedLink bare;
    Bare(bare, "a");
    ASSERT_EQ(TextOf(bare.Command({"EVAL", SharedScriptText(SharedScript::Claim), "0", "a",
                                   SharedIdText(0x0110000100000a0aull), "A"}).get()),
              SharedIdText(0x0110000100000a0aull));
    const std::string L = SharedIdText(lobby), cId = SharedIdText(c->UserId());
    char ghostNumber[9];
    std::snprintf(ghostNumber, sizeof ghostNumber, "%08x", static_cast<unsigned>(ghost & 0xFFFFFFFFu));
    const std::vector<Words> refused = {
        {"XADD", "p:c:log:" + L, "*", "k", "C", "b", "forged line"},
        {"HSET", "p:c:lobby:" + L, "d:track", "9", "heir", "a"},
        {"EVAL", "return redis.call('XADD', 'p:c:log:" + L + "', '*', 'k', 'C', 'b', 'forged')", "0"},
        {"EVAL", "return redis.call('DEL', 'p:c:member:" + L + "')", "0"},
        {"PUBLISH", "from:c:to:b:0", std::string(144, 'x')},
        {"PUBLISH", "from:c-x:to:b:0", std::string(144, 'x')},
        {"HSET", "ids", cId, "a"},
        {"SET", "p:c:id", SharedIdText(0x0110000100000042ull)},
        {"HSET", "p:c:board:1", "s", "1"},
        {"DEL", "p:c:board:1"},
        {"DEL", "p:c:stats"},
        {"HSET", "p:c:stats", "i:RATING", "0"},
        {"SET", std::string("p:c:ugc:") + ghostNumber, "not the ghost"},
        {"DEL", "p:c:cloud:replay.rp3"},
        {"FLUSHALL"},
        {"SREM", "players", "c"},
    };
    for (const Words& command : refused) {
        const Reply answer = bare.Command(command);
        ASSERT_NE(answer, nullptr) << command[0];
        EXPECT_TRUE(IsError(answer.get())) << command[0] << " " << command[1];
    }
    EXPECT_EQ(IntegerOf(bare.Command({"HSETNX", "ids", cId, "a"}).get()), 0) << "c's id stays c's";
    // Allowed, and harmless: hints that C wrote, a membership of A's own with an early join, and
    // lobby data and a line in A's own keys.
    const std::vector<Words> allowed = {
        {"PUBLISH", "lobby:" + L, "c"},
        {"PUBLISH", "ev:b", "I|c"},
        {"HSET", "p:a:member:" + L, "j", "1"},
        {"XADD", "p:a:log:" + L, "*", "k", "J", "j", "1"},
        {"XADD", "p:a:log:" + L, "*", "k", "D", "n", "track", "v", "9"},
        {"HSET", "p:a:lobby:" + L, "limit", "5", "d:track", "9", "heir", "a"},
        {"PUBLISH", "lobby:" + L, "a"},
    };
    for (const Words& command : allowed)
        EXPECT_FALSE(IsError(bare.Command(command).get())) << command[0] << " " << command[1];
    const std::string line = "the real line";
    ASSERT_TRUE(c->SendLobbyChat(lobby, line.data(), line.size()));
    ASSERT_TRUE(log.WaitFor(*b, IsChat(c->UserId(), line)));
    for (const LobbyEvent& event : log.Seen) {
        if (event.Type == LobbyEvent::ChatEntry) {
            EXPECT_EQ(std::string(event.Bytes.begin(), event.Bytes.end()), line) << "only c's own line is c's";
        }
    }
    EXPECT_EQ(b->LobbyData(lobby, "track"), "4");
    PeerPacket packet;
    EXPECT_FALSE(b->ReceivePeerPacket(0, &packet)) << "no packet from c";

    c->LeaveLobby(lobby);
    ASSERT_TRUE(log.WaitFor(*b, IsMembership(c->UserId(), 2)));
    EXPECT_EQ(b->LobbyOwner(lobby), b->UserId()) << "the lobby passes to c's heir, not to whoever wrote an early join";
    EXPECT_EQ(b->LobbyData(lobby, "track"), "4");

    StoredStats kept;
    ASSERT_TRUE(b->LoadStats(c->UserId(), &kept));
    EXPECT_EQ(kept.Ints["RATING"], 1500);
    const std::vector<BoardEntry> entries = b->BoardEntries(1, b->UserId(), BoardRange::Global, 1, 10);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].User, c->UserId());
    EXPECT_EQ(entries[0].Score, 1500);
    EXPECT_EQ(entries[0].File, ghost);
    std::vector<unsigned char> bytes;
    uint64_t owner = 0;
    ASSERT_TRUE(b->ReadSharedFile(ghost, &bytes, &owner));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(owner, c->UserId());
}

// A flood from player A while B's game sits in the menus, taking its lobby events every frame
// and no peer packets: 40,000 packets on 40,000 channels, thousands of full-sized and oversized
// packets and lines, entries far larger than any, and a 40 MB note that makes the server drop
// B's subscription. B's game ends within 10 MB of where it began, hears the lobby again, and
// still takes A's real packets.
TEST_F(SharedService, FloodsLeaveTheGamesMemoryWithinTenMegabytes)
{
    auto a = Join("a"), b = Join("b");
    ASSERT_TRUE(a && b);
    const uint64_t lobby = MeetInALobby(*a, *b);
    const unsigned char frame[144] = {1};
    a->SendPeerPacket(b->UserId(), frame, sizeof frame, 0);
    PeerPacket packet;
    ASSERT_TRUE(Eventually([&] { return b->ReceivePeerPacket(0, &packet); }));
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;

    SharedLink bare;
    Bare(bare, "a");
    const std::string L = SharedIdText(lobby);
    const auto pipeline = [&](int count, const std::function<Words(int)>& command) {
        for (int done = 0; done < count;) {
            for (int i = 0; i < 500 && done < count; ++i, ++done)
                bare.Append(command(done));
            ASSERT_FALSE(bare.TakeAnswers().empty());
        }
    };
    pipeline(40000, [](int i) { return Words{"PUBLISH", "from:a:to:b:" + std::to_string(i + 1), "packet"}; });
    pipeline(4000, [](int) { return Words{"PUBLISH", "from:a:to:b:0", std::string(4096, 'p')}; });
    pipeline(2000, [](int) { return Words{"PUBLISH", "from:a:to:b:0", std::string(5000, 'p')}; });
    pipeline(2000, [&](int) { return Words{"XADD", "p:a:log:" + L, "*", "k", "C", "b", std::string(4096, 'c')}; });
    bare.Command({"XADD", "p:a:log:" + L, "*", "k", "C", "b", std::string(40 << 20, 'h')});
    bare.Command({"HSET", "p:a:member:" + L, "m:nickname", std::string(40 << 20, 'n')});
    pipeline(40000, [](int) { return Words{"PUBLISH", "ev:b", "I|a"}; });
    bare.Command({"PUBLISH", "lobby:" + L, "a"});
    bare.Command({"PUBLISH", "from:a:to:b:0", std::string(40 << 20, 'x')});
    // Heard after all of it (the line goes out once the subscription is back).
    EXPECT_GE(ChatUntilHeard(*a, *b, lobby, 30000), 0.0) << "the lobby is heard again";
    EXPECT_LE(b->MemberData(lobby, a->UserId(), "nickname").size(), 8192u);
    malloc_trim(0);
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + (10u << 20)) << "grew by " << (after - before) / 1024 << " KB";
    // The frames of a race still come through.
    EXPECT_TRUE(Eventually([&] {
        a->SendPeerPacket(b->UserId(), frame, 143, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool heard = false;
        while (b->ReceivePeerPacket(0, &packet))
            heard = heard || packet.Bytes.size() == 143;
        return heard;
    }, 15000));
}

class SharedPlatform : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        if (!Server.Start())
            GTEST_SKIP() << Server.Problem;
        SetSteamBackend(MakeSharedSteamBackend(Server.Login("main")));
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override
    {
        Server.Resume();
        SteamAPI_Shutdown();
        SetSteamBackend(nullptr);
        TempHomeTest::TearDown();
    }
    TestRedisServer Server;
};

struct EnterCatcher {
    CCallback<EnterCatcher, LobbyEnter_t> Entered{this, &EnterCatcher::OnEntered};
    CCallback<EnterCatcher, LobbyMatchList_t> Listed{this, &EnterCatcher::OnListed};
    CCallback<EnterCatcher, PlatformServiceNotice_t> Notices{this, &EnterCatcher::OnNotice};
    CSteamID Lobby;
    int Lists = 0;
    uint32_t LastMatches = 0;
    std::vector<int32_t> Told;
    void OnEntered(LobbyEnter_t* entered)
    {
        if (entered->EnterResponse == 1)
            Lobby = entered->Lobby;
    }
    void OnListed(LobbyMatchList_t* list)
    {
        ++Lists;
        LastMatches = list->LobbiesMatching;
    }
    void OnNotice(PlatformServiceNotice_t* notice)
    {
        if (notice->Notice != kServiceLineLost)
            Told.push_back(notice->Notice);
    }
};

// With the server paused for longer than a command's deadline, no platform call of the main
// thread or of the worker waits for it: each comes back at once, the requests answer through the
// callback run once the server is back, and shutting down waits no longer than the deadline.
TEST_F(SharedPlatform, APausedServerHoldsNoCallOfTheMainThreadOrTheWorker)
{
    EnterCatcher catcher;
    SteamMatchmaking()->CreateLobby(k_ELobbyTypePublic, 5);
    ASSERT_TRUE(PumpCallbacksUntil([&] { return catcher.Lobby.IsValid(); }));
    const CSteamID lobby = catcher.Lobby;
    const CSteamID rival(0x0110000100001234ull);
    Server.Pause();

    std::atomic<bool> stop{false};
    double workerLongest = 0.0;
    std::thread worker([&] {
        unsigned char frame[144] = {};
        while (!stop) {
            workerLongest = std::max(workerLongest, MillisecondsOf([&] {
                SteamNetworking()->SendP2PPacket(rival, frame, sizeof frame, k_EP2PSendUnreliableNoDelay, 0);
                uint32_t size = 0;
                CSteamID sender;
                SteamNetworking()->ReadP2PPacket(frame, sizeof frame, &size, &sender, 0);
                SteamMatchmaking()->SetLobbyMemberData(lobby, "status", "3");
                SteamMatchmaking()->GetNumLobbyMembers(lobby);
            }));
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    });
    const unsigned char line[141] = {'M'};
    double mainLongest = 0.0;
    int listsAsked = 0;
    const auto until = Clock::now() + std::chrono::milliseconds(kCommandDeadlineMilliseconds + 1500);
    while (Clock::now() < until) {
        mainLongest = std::max(mainLongest, MillisecondsOf([&] {
            SteamAPI_RunCallbacks();
            SteamMatchmaking()->SendLobbyChatMsg(lobby, line, sizeof line);
            SteamMatchmaking()->SetLobbyData(lobby, "track", "3");
            SteamMatchmaking()->GetLobbyData(lobby, "track");
            SteamMatchmaking()->GetLobbyMemberByIndex(lobby, 0);
            SteamMatchmaking()->GetLobbyOwner(lobby);
            SteamMatchmaking()->AddRequestLobbyListStringFilter("lobby_type", "chat", k_ELobbyComparisonEqual);
            SteamMatchmaking()->RequestLobbyList();
            ++listsAsked;
            SteamUserStats()->RequestCurrentStats();
            SteamUserStats()->FindLeaderboard("3");
            SteamFriends()->GetFriendPersonaName(rival);
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    stop = true;
    worker.join();
    EXPECT_LT(mainLongest, 250.0) << "a command's deadline is " << kCommandDeadlineMilliseconds << " ms";
    EXPECT_LT(workerLongest, 250.0);
    Server.Resume();
    ASSERT_TRUE(PumpCallbacksUntil([&] { return catcher.Told.size() >= 2; }, std::chrono::seconds(15)));
    EXPECT_EQ(catcher.Told, (std::vector<int32_t>{kServiceLost, kServiceBack}));
    SteamMatchmaking()->RequestLobbyList();
    ASSERT_TRUE(PumpCallbacksUntil([&] { return catcher.Lists == listsAsked + 1; }))
        << "every search asked while the server was lost is answered, in turn, through the callback run";
    EXPECT_EQ(catcher.LastMatches, 1u) << "the player's lobby is there again";

    Server.Pause();
    SteamMatchmaking()->SendLobbyChatMsg(lobby, line, sizeof line);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LT(MillisecondsOf([] { SteamAPI_Shutdown(); }), 4000.0);
}

} // namespace
