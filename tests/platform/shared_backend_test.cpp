// The lobby, chat, peer and statistics services of the platform backends: what every backend
// must do for one player, run on both, and what the shared backend adds for several players
// meeting on a private Redis server.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/steam/shared_backend.h"
#include "platform/steam/steam_backend.h"
#include "tests/support/redis_server.h"
#include "tests/support/shared_players.h"

namespace {

using Clock = std::chrono::steady_clock;

// ---- what every backend does for one player ----

enum class BackendKind { Local, Shared };

// Each test here runs once per backend kind and may rely only on what both kinds do. Player is
// already open when the test body starts; if SetUp skips or fails, the body does not run.
class OnePlayerBackend : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override
    {
        // Only the shared kind needs the private server, so the local runs still take place on a
        // machine where it cannot start.
        if (GetParam() == BackendKind::Shared && !Server.Start())
            GTEST_SKIP() << Server.Problem;
        Player = Make("solo");
        ASSERT_NE(Player, nullptr);
    }
    // The shared backend logs in under the name, so making "solo" a second time gives the same
    // player again. The local backend is not told the name; there only People.Open receives it.
    std::unique_ptr<SteamBackend> Make(const std::string& name)
    {
        return People.Open(name, [this, name]() -> std::unique_ptr<SteamBackend> {
            if (GetParam() == BackendKind::Local)
                return MakeLocalSteamBackend();
            return MakeSharedSteamBackend(Server.Login(name));
        });
    }
    // Declared first and therefore destroyed last: Player and then People are gone before the
    // server is.
    TestRedisServer Server;
    Players People;
    std::unique_ptr<SteamBackend> Player;
};

TEST_P(OnePlayerBackend, ALobbyEchoesItsDataAndChatToItsOwnerAndGoesWithItsLastMember)
{
    SteamBackend& player = *Player;
    const uint64_t me = player.UserId();
    const uint64_t lobby = player.CreateLobby(4);
    ASSERT_NE(lobby, 0u);
    EXPECT_EQ(player.LobbyOwner(lobby), me);
    EXPECT_EQ(player.LobbyMemberLimit(lobby), 4);
    EXPECT_EQ(player.LobbyMembers(lobby), std::vector<uint64_t>{me});
    EXPECT_EQ(player.LobbyData(lobby, "missing"), "") << "an unset key reads as empty";

    player.SetLobbyData(lobby, "name", "SUNDAY CUP");
    player.SetMemberData(lobby, "status", "1");
    ASSERT_TRUE(player.SendLobbyChat(lobby, "hi", 2));
    EventLog log;
    ASSERT_TRUE(log.WaitFor(player, IsChat(me, "hi")));
    // Both data changes were made before the chat line, so they are already in the log once the
    // line has arrived and need no wait of their own.
    EXPECT_TRUE(std::any_of(log.Seen.begin(), log.Seen.end(), IsDataChange(lobby))) << "the setter sees its own change";
    // A change of member data is announced under the member's id, a change of lobby data under the
    // lobby's.
    EXPECT_TRUE(std::any_of(log.Seen.begin(), log.Seen.end(), IsDataChange(me)));
    EXPECT_EQ(player.LobbyData(lobby, "name"), "SUNDAY CUP");
    EXPECT_EQ(player.MemberData(lobby, me, "status"), "1");
    // One byte over the limit is refused by the return value. The temporary string lives until the
    // call is over, so its data stays readable.
    EXPECT_FALSE(player.SendLobbyChat(lobby, std::string(kMaxChatEntryBytes + 1, 'x').data(), kMaxChatEntryBytes + 1));

    const std::vector<uint64_t> listed = player.ListLobbies();
    EXPECT_NE(std::find(listed.begin(), listed.end(), lobby), listed.end());
    player.LeaveLobby(lobby);
    EXPECT_TRUE(player.LobbyMembers(lobby).empty());
    EXPECT_EQ(player.LobbyOwner(lobby), 0u) << "an empty lobby is gone";
    EXPECT_FALSE(player.SendLobbyChat(lobby, "x", 1)) << "a player outside the lobby is not heard";
}

TEST_P(OnePlayerBackend, StatisticsOutliveTheConnectionAndTheBoardsAreThere)
{
    StoredStats stats;
    stats.Ints["RATING"] = 1234;
    stats.Floats["SPEED"] = 187.5f;
    ASSERT_EQ(Player->SaveStats(Player->UserId(), stats), StatsStoreOutcome::Stored);
    // Kept in a variable because Player is replaced before the id is needed again.
    const uint64_t me = Player->UserId();
    // The old backend is closed and destroyed before the name is opened again, so the values read
    // below cannot come from its memory.
    Player->Close();
    Player.reset();
    Player = Make("solo");
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Player->UserId(), me) << "the player keeps their id";
    StoredStats kept;
    ASSERT_TRUE(Player->LoadStats(me, &kept));
    // A missing key would read as 0 here, so a lost value fails the comparison.
    EXPECT_EQ(kept.Ints["RATING"], 1234);
    EXPECT_FLOAT_EQ(kept.Floats["SPEED"], 187.5f);
    for (const char* board : {"0", "7", "14", "141025"})
        EXPECT_NE(Player->FindLeaderboard(board), 0u) << board;
    // Zero stands for no such board, which is why the names above must give something else.
    EXPECT_EQ(Player->FindLeaderboard("15"), 0u);
}

// The generator ends the test names in Local and Shared instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(BothBackends, OnePlayerBackend, ::testing::Values(BackendKind::Local, BackendKind::Shared),
                         [](const auto& info) { return info.param == BackendKind::Local ? "Local" : "Shared"; });

// ---- several players on one server ----

class SharedBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Server.Start())
            GTEST_SKIP() << Server.Problem;
    }
    // The loss is a share of the packets this player sends: 0.2 drops about one in five, and the
    // default drops none. The factory holds name and loss by reference, so it may be called only
    // while People.Open runs.
    std::unique_ptr<SteamBackend> Join(const std::string& name, double loss = 0.0)
    {
        return People.Open(name, [&] { return MakeSharedSteamBackend(Server.Login(name), loss); });
    }
    TestRedisServer Server;
    Players People;
};

TEST_F(SharedBackendTest, MembersSeeJoinsChatAndOwnerDataInOrderAndOwnershipPassesInJoinOrder)
{
    auto a = Join("a"), b = Join("b"), c = Join("c");
    ASSERT_TRUE(a && b && c);
    const uint64_t idA = a->UserId(), idB = b->UserId(), idC = c->UserId();
    ASSERT_NE(idA, idB);
    const uint64_t lobby = a->CreateLobby(3);
    ASSERT_NE(lobby, 0u);
    ASSERT_TRUE(b->JoinLobby(lobby));
    // The order of these joins matters to the whole test: ownership later goes from a to b and
    // then to c.
    ASSERT_TRUE(c->JoinLobby(lobby));
    EventLog logA;
    // c joined last, so once a has heard of it, a's member list can be compared in full.
    ASSERT_TRUE(logA.WaitFor(*a, IsMembership(idC, 1)));
    EXPECT_EQ(a->LobbyMembers(lobby), (std::vector<uint64_t>{idA, idB, idC}));

    // b is a member but not the owner, so its write must leave the key unset.
    b->SetLobbyData(lobby, "track", "9");
    EXPECT_EQ(a->LobbyData(lobby, "track"), "") << "only the owner writes lobby data";
    a->SetLobbyData(lobby, "track", "4");
    EventLog logB;
    ASSERT_TRUE(logB.WaitFor(*b, IsDataChange(lobby)));
    ASSERT_TRUE(b->SendLobbyChat(lobby, "first", 5));
    // The same log is used for both waits, so it holds b's whole sequence of events for the
    // position checks below.
    ASSERT_TRUE(logB.WaitFor(*b, IsChat(idB, "first")));
    // b's own join comes first, then c's, then the owner's data, then the chat sent after it:
    // what one player did after another, every member takes in that order.
    const auto at = [&](auto pred) { return std::find_if(logB.Seen.begin(), logB.Seen.end(), pred) - logB.Seen.begin(); };
    // An event that was never seen gets the size of the log as its position, the largest there is.
    // Each event before the chat stands on the left of one comparison, so a missing one fails
    // there.
    EXPECT_LT(at(IsMembership(idB, 1)), at(IsMembership(idC, 1)));
    EXPECT_LT(at(IsMembership(idC, 1)), at(IsDataChange(lobby)));
    EXPECT_LT(at(IsDataChange(lobby)), at(IsChat(idB, "first")));
    EXPECT_TRUE(logA.WaitFor(*a, IsChat(idB, "first"))) << "every member hears the chat";

    auto d = Join("d");
    ASSERT_NE(d, nullptr);
    // The limit is 3 and a, b and c fill it.
    EXPECT_FALSE(d->JoinLobby(lobby)) << "the lobby is full";

    // Whoever lists the lobby later reads its data from its owner of the moment.
    const auto listedTrack = [&](uint64_t owner) {
        // d is outside the lobby, so every round lists the lobbies afresh before reading the owner
        // and data. Sixty rounds with pauses of 50 ms give a change at least 3 s to show.
        for (int i = 0; i < 60; ++i) {
            const std::vector<uint64_t> listed = d->ListLobbies();
            if (std::find(listed.begin(), listed.end(), lobby) != listed.end() && d->LobbyOwner(lobby) == owner &&
                !d->LobbyData(lobby, "track").empty())
                return d->LobbyData(lobby, "track");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // No check expects this word, so running out of rounds shows up as a plain mismatch.
        return std::string("none");
    };
    a->LeaveLobby(lobby);
    EXPECT_TRUE(logB.WaitFor(*b, IsMembership(idA, 2)));
    EXPECT_EQ(b->LobbyOwner(lobby), idB) << "the earliest member left is the owner";
    // b has not managed to write the track itself, so the 4 can only have been carried over from
    // a.
    EXPECT_EQ(listedTrack(idB), "4") << "the new owner's record starts from the old owner's";
    b->SetLobbyData(lobby, "track", "6");
    EventLog logC;
    // b leaves only after c has read the 6. The last check can then tell a value handed on by b
    // from the older 4.
    EXPECT_TRUE(Eventually([&] { return c->LobbyData(lobby, "track") == "6"; }));
    b->LeaveLobby(lobby);
    EXPECT_TRUE(logC.WaitFor(*c, IsMembership(idB, 2)));
    EXPECT_EQ(c->LobbyOwner(lobby), idC);
    EXPECT_EQ(listedTrack(idC), "6");
}

TEST_F(SharedBackendTest, PeerPacketsCarryTheirSenderCloseDropsWhatWaitsAndLossIsRepeatable)
{
    auto a = Join("a", 0.2), b = Join("b");
    ASSERT_TRUE(a && b);
    const uint64_t lobby = a->CreateLobby(2);   // a player hears the packets of its lobbies' members
    ASSERT_TRUE(b->JoinLobby(lobby));
    EventLog log;
    // a has to know b as a member before b's packets to it can be expected to arrive.
    ASSERT_TRUE(log.WaitFor(*a, IsMembership(b->UserId(), 1)));
    int received = 0;
    PeerPacket packet;
    // Gives packets on their way 150 ms to arrive, then takes packets until none is waiting. Each
    // one must name a as its sender and have its full 144 bytes.
    const auto drain = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        while (b->ReceivePeerPacket(0, &packet)) {
            EXPECT_EQ(packet.Sender, a->UserId());
            EXPECT_EQ(packet.Bytes.size(), 144u);
            ++received;
        }
    };
    const int sent = 200;
    for (int i = 0; i < sent; ++i) {
        // The first byte is the packet's number, at most 199 and so within a byte; the other 143
        // are zero.
        const unsigned char frame[144] = {static_cast<unsigned char>(i)};
        a->SendPeerPacket(b->UserId(), frame, sizeof frame, 0);
        // True for i = 39, 79, 119, 159 and 199, so no more than 40 packets are sent between two
        // drains.
        if (i % 40 == 39)
            drain();   // a race drains every step; what is held for one sender is capped
    }
    drain();
    // Of 200 packets about 160 should arrive. The bounds are 130 and 190, wide enough for the
    // spread of chance.
    EXPECT_GT(received, sent * 65 / 100);
    EXPECT_LT(received, sent * 95 / 100) << "about a fifth is lost";
    const unsigned char marker[4] = {7, 7, 7, 7};
    b->SendPeerPacket(a->UserId(), marker, sizeof marker, 1);   // b's own packets are never lost
    // Three bytes here against four on channel 1, so the size received tells which of the two
    // packets it was.
    b->SendPeerPacket(a->UserId(), marker, 3, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(a->ReceivePeerPacket(1, &packet)) << "only the game's channel is held";
    ASSERT_TRUE(a->ReceivePeerPacket(0, &packet));
    EXPECT_EQ(packet.Bytes.size(), 3u);
    EXPECT_EQ(packet.Sender, b->UserId());

    // a still loses about a fifth of its packets, so two are sent to make it likelier that one is
    // waiting when the session closes.
    a->SendPeerPacket(b->UserId(), marker, sizeof marker, 0);
    a->SendPeerPacket(b->UserId(), marker, sizeof marker, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    b->ClosePeerSession(a->UserId());
    EXPECT_FALSE(b->ReceivePeerPacket(0, &packet)) << "a closed session's waiting packets are gone";
    // The marker has only 4 bytes, so the size alone must decide the refusal, before anything is
    // copied from it.
    EXPECT_FALSE(a->SendPeerPacket(b->UserId(), marker, kMaxChatEntryBytes + 1, 0)) << "too large to send";
}

TEST_F(SharedBackendTest, AnInvitationReachesEveryOtherPlayerWithTheLobbyAndTheNameIsKnown)
{
    auto a = Join("a"), b = Join("b");
    ASSERT_TRUE(a && b);
    const uint64_t lobby = a->CreateLobby(2);
    a->InviteEveryone(lobby);
    EventLog log;
    // b has not joined the lobby, so the event itself must carry both the lobby and, as its
    // member, the player who invites.
    EXPECT_TRUE(log.WaitFor(*b, [&](const LobbyEvent& e) {
        return e.Type == LobbyEvent::Invitation && e.Lobby == lobby && e.Member == a->UserId();
    }));
    // The first call may return an empty name while the answer is on its way, so the call is
    // repeated.
    EXPECT_TRUE(Eventually([&] { return b->PlayerName(a->UserId()) == a->PersonaName(); }))
        << "a name is asked for once and known from then on";
    EXPECT_EQ(b->PlayerName(12345), "");
}

// A wrong password, a player the server does not have and a server nobody answers for: none
// opens, and the player is told which it was, without the password.
TEST_F(SharedBackendTest, AWrongPasswordAnUnknownPlayerOrAnUnreachableServerDoesNotOpen)
{
    SharedServerLogin login = Server.Login("a");
    const std::string right = login.Password;
    // Opens a backend with the given login inside the factory and reads its problem there, while
    // the backend is still at hand. What People.Open returns for the failed backend is ignored.
    const auto problemOf = [&](const SharedServerLogin& tried) {
        std::string problem;
        People.Open("a", [&] {
            auto backend = MakeSharedSteamBackend(tried);
            EXPECT_FALSE(backend->Open());
            problem = backend->OpenProblem();
            return backend;
        });
        return problem;
    };
    login.Password = right + "x";
    EXPECT_EQ(problemOf(login), "refused the player's name or password");
    // The password is right again and only the name is unknown, yet the message is the same as for
    // a wrong password.
    login.User = "stranger";
    login.Password = right;
    EXPECT_EQ(problemOf(login), "refused the player's name or password");
    login.User = "admin default";
    EXPECT_NE(problemOf(login), "");
    // Uses the server's own port and the right password, so after the stop only the missing server
    // can keep it from opening.
    const SharedServerLogin unreachable{"127.0.0.1", Server.Port, "a", right};
    Server.Stop();
    EXPECT_EQ(problemOf(unreachable), "cannot be reached");
    EXPECT_EQ(People.Open("a", [&] { return MakeConfiguredSteamBackend("shared", "nowhere", "a", right); }), nullptr);
    // Null tells the caller that no shared backend was asked for, even when an address and a login
    // are given. Empty settings mean the same.
    EXPECT_EQ(MakeConfiguredSteamBackend("local", "127.0.0.1:1", "a", right), nullptr) << "local is the default backend";
    EXPECT_EQ(MakeConfiguredSteamBackend("", "", "", ""), nullptr);
}

// A game killed in the middle of a lobby: its heartbeat stops, and the players still there see
// it leave within 15 s.
TEST_F(SharedBackendTest, AGameThatStopsWithoutLeavingIsRemovedWithinFifteenSeconds)
{
    auto a = Join("a");
    ASSERT_NE(a, nullptr);
    const uint64_t lobby = a->CreateLobby(5);
    ASSERT_NE(lobby, 0u);
    Server.Login("b");   // added before the fork, so the child only plays
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    // The child plays only b and ends through _exit, which runs no destructors. Neither its b nor
    // its copies of a and Server are shut down in an orderly way.
    if (child == 0) {
        auto b = Join("b");
        // An id of 0 tells the parent that b could not open or join.
        uint64_t id = b && b->JoinLobby(lobby) ? b->UserId() : 0;
        [[maybe_unused]] ssize_t written = write(pipeEnds[1], &id, sizeof id);
        _exit(0);   // no leave, no close
    }
    close(pipeEnds[1]);   // a child that dies early ends the read
    uint64_t idB = 0;
    const ssize_t got = read(pipeEnds[0], &idB, sizeof idB);
    // Once this returns, b's process is gone and nothing can renew its place in the lobby.
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof idB));
    ASSERT_NE(idB, 0u);
    EventLog log;
    ASSERT_TRUE(log.WaitFor(*a, IsMembership(idB, 1)));
    EXPECT_EQ(a->LobbyMembers(lobby).size(), 2u);
    const auto killed = Clock::now();
    // Waits up to 20 s, longer than the 15 s allowed, so a late removal is reported as late and
    // not as missing.
    EXPECT_TRUE(log.WaitFor(*a, IsMembership(idB, 2), 20000));
    EXPECT_LT(Clock::now() - killed, std::chrono::seconds(15));
    EXPECT_EQ(a->LobbyMembers(lobby), std::vector<uint64_t>{a->UserId()});
}

} // namespace
