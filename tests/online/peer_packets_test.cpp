/*
 * Checks the peer packet path in both directions: what a lobby send hands to the platform, and
 * what the networking interface gives back from packets the test has queued. PeerTraffic holds
 * both the recorded sends and the queued packets, and PeerPlatform brings the platform up on it,
 * so the traffic is declared first and outlives the platform. Callback objects have to exist
 * before SteamAPI_RunCallbacks delivers to them. The last test uses the local backend instead, and
 * then no platform at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "online/platform/steam_lobby.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_backend.h"
#include "tests/support/peer_backend.h"

namespace {

constexpr uint64_t kPeerA = 0x0110000100000a0aull, kPeerB = 0x0110000100000b0bull;

// Binding registers itself with this object's address when it is constructed and unregisters when
// destroyed, so the object must stay where it is while callbacks can run. Remotes is declared
// first and is therefore ready before the registration.
class SessionRequests {
public:
    void OnRequest(P2PSessionRequest_t* request) { Remotes.push_back(request->Remote.ConvertToUint64()); }
    std::vector<uint64_t> Remotes;
    CCallback<SessionRequests, P2PSessionRequest_t> Binding{this, &SessionRequests::OnRequest};
};

TEST(PeerPacketsTest, ALobbySendIsOneUnreliablePacketOnChannelZero)
{
    PeerTraffic traffic;
    PeerPlatform platform(traffic);
    ASSERT_TRUE(platform.Running);
    CSteamLobby lobby;
    // The bytes left out of the initializer are zero; the third one, 3, is what the test looks for
    // in the recorded packet.
    const unsigned char frame[144] = {1, 2, 3};
    lobby.SendPacket(kPeerA, frame, sizeof frame);
    ASSERT_EQ(traffic.Sent.size(), 1u);
    EXPECT_EQ(traffic.Sent[0].Destination, kPeerA);
    EXPECT_EQ(traffic.Sent[0].Channel, 0);
    ASSERT_EQ(traffic.Sent[0].Bytes.size(), 144u);
    EXPECT_EQ(traffic.Sent[0].Bytes[2], 3);
}

TEST(PeerPacketsTest, PacketsArriveInOrderWithTheirSendersAndWholeLengths)
{
    PeerTraffic traffic;
    PeerPlatform platform(traffic);
    ASSERT_TRUE(platform.Running);
    SessionRequests requests;
    const std::vector<unsigned char> small(144, 0x21), large(200, 0x42), other(10, 0x63);
    traffic.Queue(kPeerA, small.data(), small.size());
    // Queued on channel 1 between two packets of channel 0, so a read that mixed the channels
    // would return it as the second packet.
    traffic.Queue(kPeerB, other.data(), other.size(), 1);
    traffic.Queue(kPeerB, large.data(), large.size());
    traffic.Queue(kPeerA, small.data(), small.size());

    ISteamNetworking* networking = SteamNetworking();
    ASSERT_NE(networking, nullptr);
    uint32_t size = 0;
    ASSERT_TRUE(networking->IsP2PPacketAvailable(&size, 0));
    EXPECT_EQ(size, 144u);

    struct Read {
        uint64_t Sender;
        uint32_t Size;
        unsigned char First;
    };
    std::vector<Read> reads;
    // Four bytes more than the capacity given to the read. They are refilled with 0xEE before each
    // call, so the 200-byte packet would leave its mark there if it were copied whole.
    unsigned char buffer[144 + 4];
    CSteamID sender;
    while (true) {
        std::memset(buffer, 0xEE, sizeof buffer);
        if (!networking->ReadP2PPacket(buffer, 144, &size, &sender, 0))
            break;
        EXPECT_EQ(buffer[144], 0xEE) << "nothing is written past the capacity";
        reads.push_back({sender.ConvertToUint64(), size, buffer[0]});
    }
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].Sender, kPeerA);
    EXPECT_EQ(reads[1].Sender, kPeerB);
    EXPECT_EQ(reads[1].Size, 200u) << "a packet too large for the buffer tells its whole length";
    EXPECT_EQ(reads[1].First, 0x42);
    EXPECT_EQ(reads[2].Sender, kPeerA);
    EXPECT_FALSE(networking->IsP2PPacketAvailable(&size, 0));
    ASSERT_TRUE(networking->ReadP2PPacket(buffer, 144, &size, &sender, 1)) << "channels are kept apart";
    EXPECT_EQ(size, 10u);

    SteamAPI_RunCallbacks();
    // Each peer queued two packets, B on two different channels, and still each appears once, in
    // the order of its first packet.
    EXPECT_EQ(requests.Remotes, (std::vector<uint64_t>{kPeerA, kPeerB})) << "one session request per new peer";
}

TEST(PeerPacketsTest, TheLocalBackendHasNoPeers)
{
    // The backend has to be in place before SteamAPI_Init, which opens the platform on it.
    SetSteamBackend(MakeLocalSteamBackend());
    ASSERT_TRUE(SteamAPI_Init());
    const unsigned char frame[144] = {};
    EXPECT_FALSE(SteamNetworking()->SendP2PPacket(CSteamID(kPeerA), frame, sizeof frame, k_EP2PSendUnreliableNoDelay));
    uint32_t size = 0;
    EXPECT_FALSE(SteamNetworking()->IsP2PPacketAvailable(&size));
    SteamAPI_Shutdown();
    SetSteamBackend(nullptr);
    // With the backend removed there is no networking interface, so the send below has to cope
    // with a null one.
    EXPECT_EQ(SteamNetworking(), nullptr);
    CSteamLobby lobby;
    lobby.SendPacket(kPeerA, frame, sizeof frame);   // with the platform down, nothing happens
}

}  // namespace
