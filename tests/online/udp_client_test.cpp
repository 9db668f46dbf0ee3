/*
 * Tests the UDP client on two levels. Most tests build a datagram, pass it straight to
 * HandleUdpDatagram and look at the shared state: the room, its car parts, the room list, the
 * recordings and the target screen. What the client sends back is read from a peer socket on
 * loopback that plays the server. The later tests run the client on its own thread, where a time
 * query and its answer serve as the sign that earlier datagrams have been handled. That state is
 * global, so the fixtures reset it before each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/clocks.h"
#include "app/main_loop.h"
#include "app/platform_identity.h"
#include "app/service_settings.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "online/udp/udp_client.h"
#include "race/sample_car.h"
#include "screens/screen_driver.h"

namespace {

// The list's entries are packed, so a value is read out by copy, never bound where it lies.
int32_t RoomValueAt(int k)
{
    return RoomList[k].RoomValue;
}

using Bytes = std::vector<uint8_t>;

constexpr uint64_t kSelfId = 76561198000000042ull;
constexpr int32_t kRoom = 9;

// Copies the layout exactly as it lies in memory, which is also how the tests expect it on the
// wire.
template <typename Layout>
Bytes BytesOf(const Layout& layout)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&layout);
    return Bytes(p, p + sizeof(layout));
}

// The version is kept masked and has to be read through GetMaskedInt. It must already be set when
// a message is built, which ResetClientState does.
UdpHeader Header(int32_t type)
{
    return {GetMaskedInt(&VersionMajor), type};
}

// The entries are a plain byte array, so the id is copied in rather than written through a pointer
// that might be misaligned. k is not checked; the caller keeps it within the room.
void SetPlayer(UdpRoomStateBody& body, int k, int64_t id, uint8_t parts)
{
    std::memcpy(body.PlayerEntries + k * kRoomPlayerEntryBytes, &id, sizeof(id));
    body.PlayerEntries[k * kRoomPlayerEntryBytes + kRoomPlayerPartsOffset] = parts;
}

UdpRoomStateDatagram RoomStateMessage(int32_t serial, uint8_t status)
{
    UdpRoomStateDatagram message = {};
    message.Header = Header(UdpRoomState);
    message.Body.Status = status;
    message.Body.Serial = serial;
    message.Body.RoomID = kRoom;
    return message;
}

UdpCarPartFromServer CarPartMessage(int32_t player, uint8_t part, uint8_t fill)
{
    UdpCarPartFromServer message = {};
    message.Header = Header(UdpCarPart);
    message.RoomID = kRoom;
    message.PlayerID = player;
    message.n_part = part;
    std::memset(message.Payload, fill, sizeof(message.Payload));
    return message;
}

// The announced count and the number of entries carried are separate, so that a test can make the
// head promise more or fewer rooms than follow.
Bytes RoomListMessage(int32_t announced, int carried)
{
    UdpRoomListHead head = {Header(UdpRoomList), announced};
    Bytes bytes = BytesOf(head);
    for (int i = 0; i < carried; ++i) {
        RoomListEntry entry = {};
        entry.RoomValue = 1000 + i;
        const std::string text = "ROOM " + std::to_string(i);
        // The extra byte takes the terminator along, so the text compares as a C string.
        std::memcpy(entry.RoomText, text.c_str(), text.size() + 1);
        const Bytes more = BytesOf(entry);
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    return bytes;
}

UdpReplayFrameDatagram ReplayMessage(int32_t sender, int32_t index, double points)
{
    UdpReplayFrameDatagram message = {};
    message.Header = Header(UdpReplayFrame);
    message.ReplayRoomID = kRoom;
    message.ReplaySenderPlayerID = sender;
    message.NewLastReplayIndex = index;
    message.Frame.Valid = 1;
    // Thirty frames make a second, so index 6 lies at 0.2 s.
    message.Frame.Time = index / 30.0;
    message.Frame.Rotation[3] = 1.0f;
    message.Frame.TotalPoints = points;
    // Half the total, so the two values cannot be mistaken for each other: 1234 points give 617
    // drift points.
    message.Frame.CurrentDriftPoints = points / 2;
    return message;
}

// The game server's side: a socket on 127.0.0.1 that the client is told is the server.
class UdpPeer {
public:
    UdpPeer()
    {
        Socket = PlatformOpenUdpSocket();
        // Port 0 lets the system choose a free one, which is read back below once the socket is
        // bound.
        PlatformBindSocket(Socket, NetAddress{kLoopbackIpv4, 0});
        // Receive polls, so a read without data must return at once.
        PlatformSetNonBlocking(Socket);
        Port = PlatformSocketPort(Socket);
    }
    ~UdpPeer() { PlatformCloseSocket(Socket); }

    void SendTo(uint16_t port, const Bytes& bytes) const
    {
        PlatformSendTo(Socket, NetAddress{kLoopbackIpv4, port}, bytes.data(), bytes.size());
    }

    // The next datagram within the wait, if any.
    std::optional<Bytes> Receive(int milliseconds = 2000) const
    {
        Bytes buffer(kUdpBufferSize);
        NetAddress from;
        // Tries every 10 ms and once more at the end: a wait of 50 means up to six tries with five
        // pauses. A wait of 0 still makes one try, which is how queued datagrams are drained.
        for (int waited = 0; waited <= milliseconds; waited += 10) {
            const int n = PlatformReceiveFrom(Socket, buffer.data(), buffer.size(), &from);
            // Zero is a received datagram without content; only a negative value means that
            // nothing was there.
            if (n >= 0) {
                buffer.resize(static_cast<size_t>(n));
                return buffer;
            }
            if (waited < milliseconds)
                PlatformWaitReadable(Socket, 10);
        }
        return std::nullopt;
    }

    int Socket;
    uint16_t Port;
};

// Copies the value out, since offsets in a datagram need not be aligned. Past the end it gives
// zero, so a short answer fails its comparison instead of being read beyond its bytes.
template <typename Value>
Value ValueAt(const Bytes& datagram, size_t offset)
{
    Value value{};
    if (offset + sizeof(Value) <= datagram.size())
        std::memcpy(&value, datagram.data() + offset, sizeof(Value));
    return value;
}

// Lets the system pick a port and releases it again, so that the client can bind the same number.
uint16_t FreeUdpPort()
{
    const int probe = PlatformOpenUdpSocket();
    PlatformBindSocket(probe, NetAddress{kAnyIpv4, 0});
    const uint16_t port = PlatformSocketPort(probe);
    PlatformCloseSocket(probe);
    return port;
}

const uint8_t* GarageCarBytes()
{
    return reinterpret_cast<const uint8_t*>(&PlayerProfile.GarageCars[PlayerProfile.CurrentCar]);
}

// The room of the tests: the player, racer 501 on car 1 and racer −5 on car 2, with car frames
// up to index 5 recorded, the latest one worth 300 points.
void ResetClientState()
{
    // Header() and the version check both use this value, so it comes before any message is built.
    SetMaskedInt(&VersionMajor, 141);
    RoomState = {};
    LastRoomSerial = 0;
    std::memset(RoomPartCounts, 0, sizeof(RoomPartCounts));
    std::memset(RoomCarRecords, 0, sizeof(RoomCarRecords));
    std::memset(RoomList, 0, sizeof(RoomList));
    UdpSendPending = 0;
    TargetScreen = ScreenMainMenu;
    SoundVolume = 0.0f;
    ElapsedSeconds = 12.5;
    PlayerProfile.ProfileSteamId = kSelfId;
    PlayerProfile.CurrentCar = 2;
    uint8_t* car = reinterpret_cast<uint8_t*>(&PlayerProfile.GarageCars[2]);
    // The pattern has no zero byte, so padding can be told from car data. It repeats every 251
    // bytes and 1016 = 4 × 251 + 12, so part 1 starts with 1 and part 2 with 13: a wrong offset
    // shows.
    for (size_t i = 0; i < sizeof(CarRecord); ++i)
        car[i] = static_cast<uint8_t>(i % 251 + 1);
    CurrentSession.RaceFinished = 0;
    CurrentSession.RacerCount = 3;
    // The −5 is widened as a signed number before it becomes unsigned, giving 0xFFFFFFFFFFFFFFFB,
    // the form in which the session holds a negative id.
    const uint64_t ids[] = {kSelfId, 501, static_cast<uint64_t>(int64_t{-5})};
    for (int i = 0; i < kMaxRacers; ++i) {
        RacerRecord& racer = CurrentSession.Racers[i];
        racer.SteamId = i < 3 ? ids[i] : kNoRacer;
        racer.CarIndex = i < 3 ? i : -1;
        racer.MemberState = 0;
        // A marker: 7 still standing means that the points were not touched, while 300 means that
        // they were taken from the frame at index 5.
        SetMaskedInt(&racer.TotalPoints, 7);
        SetMaskedInt(&racer.CurrentDriftPoints, 7);
        Cars[i].LastRecordedIndex = 5;
        for (int k = 0; k <= 6; ++k)
            Cars[i].Recording[k] = CarFrame{};
        Cars[i].Recording[5].TotalPoints = 300;
        Cars[i].Recording[5].CurrentDriftPoints = 30;
    }
    // Set after RoomState was cleared above; messages for another room are to be ignored.
    RoomState.RoomID = kRoom;
}

int32_t Points(int racer)
{
    return GetMaskedInt(&CurrentSession.Racers[racer].TotalPoints);
}

int32_t DriftPoints(int racer)
{
    return GetMaskedInt(&CurrentSession.Racers[racer].CurrentDriftPoints);
}

// Calls the handler on the test's own thread, with a bound socket so that replies really leave.
// The source address is not checked on this path.
class UdpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetClientState();
        UdpSocket = PlatformOpenUdpSocket();
        PlatformBindSocket(UdpSocket, NetAddress{kLoopbackIpv4, 0});
        // The replies go to this address, so the peer receives them.
        UdpServerAddress = NetAddress{kLoopbackIpv4, Server.Port};
    }
    void TearDown() override
    {
        PlatformCloseSocket(UdpSocket);
        // The handles are global, so they are put back for tests that set up the client in another
        // way.
        UdpSocket = kInvalidSocket;
        UdpServerAddress = {};
    }

    void Handle(const Bytes& bytes) { HandleUdpDatagram(bytes.data(), static_cast<int32_t>(bytes.size())); }
    // Takes any message layout; a byte vector goes to the plain overload above, which wins over
    // the template.
    template <typename Layout>
    void Handle(const Layout& layout) { Handle(BytesOf(layout)); }

    // A room in the racing state listing the player as k = 0 and racer 501 as k = 1.
    void EnterRoom(int32_t serial = 1)
    {
        auto state = RoomStateMessage(serial, 1);
        // Five parts held means that nothing is left to ask for, so entering the room sends no car
        // part to the peer.
        SetPlayer(state.Body, 0, static_cast<int64_t>(kSelfId), 5);
        SetPlayer(state.Body, 1, 501, 0);
        // Racer −5 sits at k = 4, although it is racer 2 of the session: the places in the room
        // and in the session are separate.
        SetPlayer(state.Body, 4, -5, 0);
        Handle(state);
    }

    UdpPeer Server;
};

} // namespace

TEST_F(UdpClientTest, TheRoomStateAsksForThePartAfterTheOnesTheServerHolds)
{
    // With h parts held, part h + 1 is sent from offset h × 1016. The record has 3 × 1016 + 560 =
    // 3608 bytes, so part 4 carries 560 and part 5 is all zeros. From five on, 200 included,
    // nothing is sent.
    const struct {
        uint8_t held;
        int part;            // 0: nothing is sent
        int recordBytes;     // of the record, from (part − 1) × 1,016; zeros after them
    } cases[] = {{0, 1, 1016}, {3, 4, 560}, {4, 5, 0}, {5, 0, 0}, {200, 0, 0}};
    for (const auto& c : cases) {
        auto state = RoomStateMessage(1, 0);
        SetPlayer(state.Body, 2, static_cast<int64_t>(kSelfId), c.held);
        Handle(state);
        // An expected silence costs the whole wait, so it is kept short.
        const auto sent = Server.Receive(c.part == 0 ? 50 : 2000);
        if (c.part == 0) {
            EXPECT_FALSE(sent.has_value()) << int(c.held);
            continue;
        }
        ASSERT_TRUE(sent.has_value()) << int(c.held);
        // Header 8, room 4, player id 8 and part number 1 make 21 bytes; 1016 of payload bring it
        // to 1037.
        ASSERT_EQ(sent->size(), 1037u);
        EXPECT_EQ(ValueAt<int32_t>(*sent, 0), 141);
        EXPECT_EQ(ValueAt<int32_t>(*sent, 4), UdpCarPart);
        EXPECT_EQ(ValueAt<int32_t>(*sent, 8), kRoom);
        EXPECT_EQ(ValueAt<uint64_t>(*sent, 12), kSelfId);
        EXPECT_EQ(ValueAt<uint8_t>(*sent, 20), c.part);
        const uint8_t* record = GarageCarBytes() + (c.part - 1) * 1016;
        EXPECT_EQ(std::memcmp(sent->data() + 21, record, static_cast<size_t>(c.recordBytes)), 0) << c.part;
        EXPECT_EQ(Bytes(sent->begin() + 21 + c.recordBytes, sent->end()), Bytes(1016 - c.recordBytes, 0)) << c.part;
    }
}

TEST_F(UdpClientTest, CarPartsAreTakenInOrderAndANewSerialStartsAgain)
{
    EnterRoom(1);
    Handle(CarPartMessage(501, 1, 0xA1));
    Handle(CarPartMessage(501, 3, 0xA3));   // not the next part: dropped
    Handle(CarPartMessage(501, 2, 0xA2));
    // Part 3 came while part 2 was due and did not count, so the counter is the number of parts
    // taken without a gap.
    EXPECT_EQ(RoomPartCounts[1], 2);
    const auto* record = reinterpret_cast<const uint8_t*>(&RoomCarRecords[1]);
    EXPECT_EQ(record[0], 0xA1);
    EXPECT_EQ(record[1015], 0xA1);
    EXPECT_EQ(record[1016], 0xA2);
    EXPECT_EQ(record[2031], 0xA2);
    // The first byte of part 3 is still zero: the early part was not even written.
    EXPECT_EQ(record[2032], 0);

    Handle(CarPartMessage(501, 3, 0xA3));
    Handle(CarPartMessage(501, 4, 0xA4));   // 560 bytes reach the record, the rest is dropped
    Handle(CarPartMessage(501, 5, 0xA5));   // all past the record
    // Part 5 lies wholly past the record, from 4 × 1016 = 4064 on, yet it counts; otherwise a car
    // would never be complete.
    EXPECT_EQ(RoomPartCounts[1], 5);
    EXPECT_EQ(record[3607], 0xA4);
    EXPECT_EQ(RoomPartCounts[0], 0);
    // The next record starts right behind this one, so a part 4 written in full would have spilled
    // into it.
    EXPECT_EQ(RoomCarRecords[2].ModelId.Stored, 0u);

    EnterRoom(1);                            // the same serial keeps the counters
    EXPECT_EQ(RoomPartCounts[1], 5);
    // A new serial stands for a new room state in which all cars are sent afresh, so each counter
    // returns to 0 and part 1 is due again.
    EnterRoom(2);
    EXPECT_EQ(LastRoomSerial, 2);
    for (uint8_t count : RoomPartCounts)
        EXPECT_EQ(count, 0);
    Handle(CarPartMessage(501, 1, 0xB1));
    EXPECT_EQ(RoomPartCounts[1], 1);
    EXPECT_EQ(record[0], 0xB1);
    Handle(CarPartMessage(-5, 1, 0xC1));     // a negative player id matches its widened entry
    EXPECT_EQ(RoomPartCounts[4], 1);
}

TEST_F(UdpClientTest, CarPartsOutsideTheRacingRoomAreDropped)
{
    // Each case spoils one condition and keeps the others right. In the first both room numbers
    // are 0 and therefore equal, which must not be enough.
    const struct {
        const char* name;
        int32_t room;
        int32_t roomOfPart;
        uint8_t status;
        int32_t player;
        uint8_t part;
    } cases[] = {
        {"room 0", 0, 0, 1, 501, 1},        {"another room", kRoom, kRoom + 1, 1, 501, 1},
        {"part 0", kRoom, kRoom, 1, 501, 0}, {"part 6", kRoom, kRoom, 1, 501, 6},
        {"status 0", kRoom, kRoom, 0, 501, 1}, {"unlisted player", kRoom, kRoom, 1, 502, 1},
    };
    for (const auto& c : cases) {
        auto state = RoomStateMessage(1, c.status);
        state.Body.RoomID = c.room;
        SetPlayer(state.Body, 1, 501, 0);
        Handle(state);
        auto part = CarPartMessage(c.player, c.part, 0xEE);
        part.RoomID = c.roomOfPart;
        Handle(part);
        for (uint8_t count : RoomPartCounts)
            EXPECT_EQ(count, 0) << c.name;
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&RoomCarRecords[1])[0], 0) << c.name;
    }
}

TEST_F(UdpClientTest, TheRacingRoomMovesAWaitingScreenToTheLobby)
{
    // Both conditions are needed: status 1 and one of the two waiting screens. Any other screen
    // stays where it is, so a player who has gone elsewhere is not pulled into the lobby.
    const struct {
        int32_t screen;
        uint8_t status;
        int32_t expected;
    } cases[] = {
        {ScreenCreateCompetition, 1, ScreenOnlineLobby}, {ScreenOnlineCompetitions, 1, ScreenOnlineLobby},
        {ScreenCreateCompetition, 0, ScreenCreateCompetition}, {ScreenOnlineCompetitions, 2, ScreenOnlineCompetitions},
        {ScreenCompetitions, 1, ScreenCompetitions}, {ScreenMainMenu, 1, ScreenMainMenu},
    };
    for (const auto& c : cases) {
        TargetScreen = c.screen;
        Handle(RoomStateMessage(3, c.status));
        EXPECT_EQ(TargetScreen.load(), c.expected) << c.screen << " status " << int(c.status);
        // The room state itself is taken over whatever the screen.
        EXPECT_EQ(RoomState.Serial, 3);
    }
}

TEST_F(UdpClientTest, TheRoomListKeepsFiftyRoomsAndClearsThePlacesPastAShorterOne)
{
    TargetScreen = ScreenCompetitions;
    // Sixty rooms are sent and fifty kept, so the last one stored is number 49 with value 1049.
    Handle(RoomListMessage(60, 60));
    EXPECT_EQ(TargetScreen.load(), ScreenOnlineCompetitions);
    EXPECT_EQ(RoomValueAt(0), 1000);
    EXPECT_EQ(RoomValueAt(49), 1049);
    EXPECT_STREQ(RoomList[49].RoomText, "ROOM 49");

    // The number read is the smaller of announced and carried, and never below zero: 10 announced
    // with 2 carried reads 2, −4 reads none, and 2147483647 with one carried reads 1.
    const struct {
        int32_t announced;
        int carried;
        int read;
    } cases[] = {{3, 3, 3}, {10, 2, 2}, {-4, 5, 0}, {0, 0, 0}, {2147483647, 1, 1}};
    for (const auto& c : cases) {
        // Handling a list leaves this screen, so it is set again for each case.
        TargetScreen = ScreenCompetitions;
        Handle(RoomListMessage(c.announced, c.carried));
        EXPECT_EQ(TargetScreen.load(), ScreenOnlineCompetitions) << c.announced;
        // Entries left from the longer list before must read 0, as they would otherwise still
        // appear as rooms.
        for (int i = 0; i < kRoomListEntries; ++i)
            EXPECT_EQ(RoomValueAt(i), i < c.read ? 1000 + i : 0) << c.announced << " entry " << i;
    }
    EXPECT_STREQ(RoomList[49].RoomText, "ROOM 49");   // only the first value is cleared

    TargetScreen = ScreenMainMenu;                      // another screen: dropped
    Handle(RoomListMessage(4, 4));
    EXPECT_EQ(TargetScreen.load(), ScreenMainMenu);
    EXPECT_EQ(RoomValueAt(1), 0);
}

TEST_F(UdpClientTest, AReplayFrameAboveTheLatestIsStoredAndItsPointsTaken)
{
    // Index 6 is above the latest 5, so the frame is stored first and the points come from it.
    Handle(ReplayMessage(501, 6, 1234.0));
    EXPECT_EQ(CurrentSession.Racers[1].MemberState, 3);
    EXPECT_EQ(Cars[1].LastRecordedIndex, 6);
    EXPECT_EQ(Cars[1].Recording[6].TotalPoints, 1234.0);
    EXPECT_EQ(Points(1), 1234);
    EXPECT_EQ(DriftPoints(1), 617);

    // Index 10799 is the last one accepted; the next test has 10800 refused. The jump from 5 shows
    // that gaps are allowed.
    Handle(ReplayMessage(-5, 10799, 40.0));   // the sender's id widened with its sign
    EXPECT_EQ(Cars[2].LastRecordedIndex, 10799);
    EXPECT_EQ(Points(2), 40);
}

TEST_F(UdpClientTest, AReplayFrameThatIsNotStoredStillSetsThePointsFromTheLatest)
{
    // A frame that is good except for one position value, so the NaN alone decides.
    CarFrame nanFrame = ReplayMessage(501, 7, 5.0).Frame;
    nanFrame.Position[1] = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        int32_t index;
        const CarFrame* frame;
    } cases[] = {{"at the latest", 5, nullptr}, {"below it", 4, nullptr}, {"index -1", -1, nullptr},
                 {"index 10800", 10800, nullptr}, {"a NaN frame", 7, &nanFrame}};
    for (const auto& c : cases) {
        auto message = ReplayMessage(501, c.index, 999.0);
        if (c.frame != nullptr)
            message.Frame = *c.frame;
        Handle(message);
        EXPECT_EQ(Cars[1].LastRecordedIndex, 5) << c.name;
        EXPECT_EQ(Cars[1].Recording[4].TotalPoints, 0.0) << c.name;
        EXPECT_EQ(Cars[1].Recording[7].Valid, 0) << c.name;
        // The points come from the stored frame 5, worth 300, and not from the 999 of the message.
        // They also replace the marker 7, so the step did run.
        EXPECT_EQ(Points(1), 300) << c.name;
        EXPECT_EQ(DriftPoints(1), 30) << c.name;
    }
}

TEST_F(UdpClientTest, ReplayFramesReachOnlyTheCarsTheyMay)
{
    // Car slot 0 is the player's own car: its frames are never overwritten, its points are read.
    CurrentSession.Racers[0].SteamId = 600;
    Handle(ReplayMessage(600, 6, 77.0));
    EXPECT_EQ(Cars[0].LastRecordedIndex, 5);
    EXPECT_EQ(Points(0), 300);

    // No car may be reached through these slots. The sender still counts as heard, with member
    // state 3, but its points keep the marker 7.
    for (int32_t slot : {5, -1, 1000000}) {
        ResetClientState();
        CurrentSession.Racers[1].CarIndex = slot;
        Handle(ReplayMessage(501, 6, 77.0));
        EXPECT_EQ(CurrentSession.Racers[1].MemberState, 3) << slot;
        EXPECT_EQ(Points(1), 7) << slot;
        for (int car = 0; car < kMaxRacers; ++car)
            EXPECT_EQ(Cars[car].LastRecordedIndex, 5) << slot;
    }

    ResetClientState();
    CurrentSession.RaceFinished = 1;           // the points stand once the race is over
    Handle(ReplayMessage(501, 6, 77.0));
    // The recording goes on after the finish; only the points are frozen.
    EXPECT_EQ(Cars[1].LastRecordedIndex, 6);
    EXPECT_EQ(Points(1), 7);

    ResetClientState();
    auto otherRoom = ReplayMessage(501, 6, 77.0);
    otherRoom.ReplayRoomID = kRoom + 1;
    Handle(otherRoom);
    Handle(ReplayMessage(777, 6, 77.0));       // nobody of the session
    // The search for the sender stops at the racer count, so racer 501 is no longer found although
    // its record is still there.
    CurrentSession.RacerCount = 1;             // racer 501 is past the count
    Handle(ReplayMessage(501, 6, 77.0));
    EXPECT_EQ(CurrentSession.Racers[1].MemberState, 0);
    EXPECT_EQ(Cars[1].LastRecordedIndex, 5);
}

TEST_F(UdpClientTest, PointsBeyondThirtyTwoBitsOrNotANumberReadZero)
{
    for (double points : {1e12, -1.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()}) {
        // The values go straight into the recorded frame. The message then carries index 5, which
        // is not stored, so the points are read from this frame.
        Cars[1].Recording[5].TotalPoints = points;
        Cars[1].Recording[5].CurrentDriftPoints = points;
        Handle(ReplayMessage(501, 5, 1.0));
        EXPECT_EQ(Points(1), 0) << points;
        EXPECT_EQ(DriftPoints(1), 0) << points;
    }
}

TEST_F(UdpClientTest, TheTimeQueryIsAnsweredWhateverItsVersion)
{
    for (int32_t version : {141, 140, 0, -1}) {
        UdpTimeQueryDatagram query = {{version, UdpTimeQuery}, 99.0};
        Handle(query);
        const auto answer = Server.Receive();
        ASSERT_TRUE(answer.has_value()) << version;
        ASSERT_EQ(answer->size(), 16u);
        EXPECT_EQ(ValueAt<int32_t>(*answer, 0), 141);
        EXPECT_EQ(ValueAt<int32_t>(*answer, 4), UdpTimeQuery);
        // The answer carries the client's own clock, 12.5, and not the 99.0 of the query; the
        // version is its own as well.
        EXPECT_EQ(ValueAt<double>(*answer, 8), 12.5);
    }
    const Bytes shortQuery = BytesOf(UdpTimeQueryDatagram{Header(UdpTimeQuery), 1.0});
    // One byte short of the 16, so there is no answer.
    Handle(Bytes(shortQuery.begin(), shortQuery.end() - 1));
    EXPECT_FALSE(Server.Receive(50).has_value());
}

TEST_F(UdpClientTest, AnotherVersionOrAShortDatagramIsDropped)
{
    // Each type with what it would do, so that the whole datagram is shown to work first.
    const struct {
        const char* name;
        Bytes datagram;
        // The smallest size at which the type is handled; a room list needs just its 12 byte head.
        size_t layout;
        void (*prepare)();
        bool (*acted)();
    } cases[] = {
        {"room state", BytesOf(RoomStateMessage(4, 1)), 312, [] { TargetScreen = ScreenCreateCompetition; },
         [] { return TargetScreen.load() == ScreenOnlineLobby || LastRoomSerial == 4; }},
        {"room list", RoomListMessage(1, 1), 12, [] { TargetScreen = ScreenCompetitions; },
         [] { return TargetScreen.load() != ScreenCompetitions; }},
        {"replay frame", BytesOf(ReplayMessage(501, 6, 1.0)), 164, [] {},
         [] { return CurrentSession.Racers[1].MemberState != 0; }},
        {"car part", BytesOf(CarPartMessage(501, 1, 1)), 1033,
         [] {
             RoomState.Status = 1;
             SetPlayer(RoomState, 1, 501, 0);
         },
         [] { return RoomPartCounts[1] != 0; }},
    };
    for (const auto& c : cases) {
        // Variant 0 is the whole datagram and must act. Only then does the silence of the other
        // two, wrong version and one byte short, prove anything.
        for (int variant = 0; variant < 3; ++variant) {
            // Each variant starts from clean state, or the effect of variant 0 would be taken for
            // one of the next.
            ResetClientState();
            c.prepare();
            Bytes datagram = c.datagram;
            if (variant == 1)
                datagram[0] ^= 1;   // version 140
            if (variant == 2)
                datagram.resize(c.layout - 1);
            Handle(datagram);
            EXPECT_EQ(c.acted(), variant == 0) << c.name << " variant " << variant;
        }
    }
    EXPECT_FALSE(Server.Receive(50).has_value());   // the player is not listed: no part went out
}

TEST_F(UdpClientTest, GarbageIsReadWithinTheDatagram)
{
    // A fixed seed makes each run send the same bytes, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    Bytes bytes(kUdpBufferSize);
    for (int round = 0; round < 3000; ++round) {
        // The first 2000 rounds stay below 64 bytes, where the length checks matter most; the rest
        // use sizes up to the whole buffer.
        const size_t size = next() % (round < 2000 ? 64 : bytes.size());
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(next() >> 24);
        // Every second round gets a valid header if it fits, since random bytes would hardly ever
        // pass the version check and reach the bodies.
        if (size >= 8 && round % 2 == 0) {
            const int32_t types[] = {UdpTimeQuery, UdpRoomState, UdpRoomList, UdpReplayFrame, UdpCarPart};
            const UdpHeader header = Header(types[next() % 5]);
            std::memcpy(bytes.data(), &header, sizeof(header));
            TargetScreen = ScreenCompetitions;
        }
        HandleUdpDatagram(bytes.data(), static_cast<int32_t>(size));
        // Empties the peer's queue, because time queries among the rounds are answered.
        while (Server.Receive(0).has_value()) {
        }
    }
    // A missing buffer and a negative size must both be turned away before a byte is read.
    HandleUdpDatagram(nullptr, 100);
    HandleUdpDatagram(bytes.data(), -1);
    // No index past 10799 may have got through, as later writes into the recording depend on it.
    for (int car = 0; car < kMaxRacers; ++car)
        EXPECT_LE(Cars[car].LastRecordedIndex, 10799);
}

TEST(UdpSource, OnlyTheServersAddressAndPortAreHeard)
{
    const struct {
        NetAddress server;
        NetAddress source;
        bool heard;
    } cases[] = {
        {{kLoopbackIpv4, 4000}, {kLoopbackIpv4, 4000}, true},
        {{kLoopbackIpv4, 4000}, {kLoopbackIpv4, 4001}, false},
        {{kLoopbackIpv4, 4000}, {0x7F000002u, 4000}, false},
        {{kAnyIpv4, 4000}, {kAnyIpv4, 4000}, false},   // no server address: nothing is heard
    };
    for (const auto& c : cases) {
        UdpServerAddress = c.server;
        EXPECT_EQ(UdpFromServer(c.source), c.heard) << c.source.Ipv4 << ":" << c.source.Port;
    }
    // The address is global, so it is cleared for the tests that follow.
    UdpServerAddress = {};
}

TEST(UdpSettings, PortsComeFromTheServicesFile)
{
    // Values outside 1 to 65535 give the default: 65536 would wrap to 0 in sixteen bits. Text with
    // a tail such as 12ab is refused as a whole and not read as 12.
    const struct {
        const char* text;
        uint16_t local, server;
    } cases[] = {
        {"udp_local_port = 4100\nudp_server_port = 4200\n", 4100, 4200},
        {"", kDefaultUdpPort, kDefaultUdpPort},
        {"udp_local_port = 0\nudp_server_port = 65536\n", kDefaultUdpPort, kDefaultUdpPort},
        {"udp_local_port = -3\nudp_server_port = 12ab\n", kDefaultUdpPort, kDefaultUdpPort},
    };
    const std::string path = testing::TempDir() + "kestravin-udp-services.ini";
    for (const auto& c : cases) {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(c.text, file);
        // Closing writes the text out, so the load below finds it complete.
        std::fclose(file);
        LoadServiceSettings(path.c_str());
        EXPECT_EQ(UdpLocalPort, c.local) << c.text;
        EXPECT_EQ(UdpServerPort, c.server) << c.text;
    }
    std::remove(path.c_str());
    LoadServiceSettings(path.c_str());
}

// The client on a thread of its own, on a free port, told that the test's peer is the server.
class UdpClientThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetClientState();
        // Takes back the room number that the reset leaves, so the client starts outside any room.
        RoomState = {};
        WebServerAddress = "127.0.0.1";
        UdpServerPort = Server.Port;
        UdpLocalPort = FreeUdpPort();
        // Address and ports are set before this, so the thread starts with them in place.
        StartUdpClientThread();
        ASSERT_TRUE(WaitUntilListening());
        // Several queries may have been sent before the first answer was seen. Their answers are
        // drained, so a test does not take one for its own.
        while (Server.Receive(30).has_value()) {   // the answers to the attempts before the first
        }
    }
    void TearDown() override
    {
        // The thread is stopped first; only then is it sound to change the settings it may read.
        StopUdpClientThread();
        WebServerAddress.clear();
        UdpLocalPort = UdpServerPort = kDefaultUdpPort;
    }

    // Asks the time until the answer comes: the client is then listening, and everything sent
    // to it before has been handled.
    bool WaitUntilListening()
    {
        // A hundred tries of about 20 ms each give the client some two seconds to come up.
        for (int attempt = 0; attempt < 100; ++attempt) {
            Server.SendTo(UdpLocalPort, BytesOf(UdpTimeQueryDatagram{Header(UdpTimeQuery), 0.0}));
            if (AnswerOfType(UdpTimeQuery, 20).has_value())
                return true;
        }
        return false;
    }

    // Skips datagrams of other types until the wanted one comes. The wait applies to each receive,
    // so the total can be longer than the number given.
    std::optional<Bytes> AnswerOfType(int32_t type, int milliseconds = 2000)
    {
        for (auto answer = Server.Receive(milliseconds); answer.has_value(); answer = Server.Receive(milliseconds))
            if (ValueAt<int32_t>(*answer, 4) == type)
                return answer;
        return std::nullopt;
    }

    UdpPeer Server;
};

TEST_F(UdpClientThreadTest, ARoomStateOverLoopbackBringsTheFirstCarPart)
{
    auto state = RoomStateMessage(1, 1);
    // No parts held, so part 1 is due, the first 1016 bytes of the car.
    SetPlayer(state.Body, 3, static_cast<int64_t>(kSelfId), 0);
    TargetScreen = ScreenOnlineCompetitions;
    Server.SendTo(UdpLocalPort, BytesOf(state));
    const auto part = AnswerOfType(UdpCarPart);
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(ValueAt<uint64_t>(*part, 12), kSelfId);
    EXPECT_EQ(ValueAt<uint8_t>(*part, 20), 1);
    EXPECT_EQ(std::memcmp(part->data() + 21, GarageCarBytes(), 1016), 0);
    ASSERT_TRUE(WaitUntilListening());   // the lobby move comes after the part is sent
    EXPECT_EQ(TargetScreen.load(), ScreenOnlineLobby);
}

TEST_F(UdpClientThreadTest, APendingRequestGoesOutOnce)
{
    const char request[] = "queued request";
    UdpPendingBuffer.Reset();
    UdpPendingBuffer.Append(request, sizeof(request));
    // The flag is set last and with release order, so that a thread which sees the 1 with acquire
    // order also sees the complete buffer.
    UdpSendPending.store(1, std::memory_order_release);
    const auto sent = Server.Receive();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(*sent, Bytes(request, request + sizeof(request)));
    // A second copy within 100 ms would mean that the request was not taken off when it was sent.
    EXPECT_FALSE(Server.Receive(100).has_value());
    EXPECT_EQ(UdpSendPending.load(), 0);
}

TEST_F(UdpClientThreadTest, ARequestQueuedBeforeTheClientStartsGoesOutWhole)
{
    // SetUp has already started a client, so it is stopped to let the request be queued while none
    // is running.
    StopUdpClientThread();
    const char request[] = "queued before the start";
    UdpPendingBuffer.Reset();
    UdpPendingBuffer.Append(request, sizeof(request));
    UdpSendPending.store(1, std::memory_order_release);
    StartUdpClientThread();
    const auto sent = Server.Receive();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(*sent, Bytes(request, request + sizeof(request)));
}

TEST_F(UdpClientThreadTest, ADatagramFromAnotherPortIsDropped)
{
    TargetScreen = ScreenCompetitions;
    UdpPeer stranger;
    stranger.SendTo(UdpLocalPort, RoomListMessage(2, 2));
    // A time query is otherwise answered whatever its version, so silence here shows that the
    // sender's port is checked first.
    stranger.SendTo(UdpLocalPort, BytesOf(UdpTimeQueryDatagram{Header(UdpTimeQuery), 0.0}));
    // The server's query was sent after the stranger's datagrams, so its answer means that they
    // have been dealt with, and the checks below are not too early.
    ASSERT_TRUE(WaitUntilListening());
    EXPECT_EQ(TargetScreen.load(), ScreenCompetitions);
    EXPECT_FALSE(stranger.Receive(50).has_value());
    // The same list from the right port takes effect, so it was the sender and not the content
    // that was refused.
    Server.SendTo(UdpLocalPort, RoomListMessage(2, 2));
    ASSERT_TRUE(WaitUntilListening());
    EXPECT_EQ(TargetScreen.load(), ScreenOnlineCompetitions);
    EXPECT_EQ(RoomValueAt(1), 1001);
}

TEST_F(UdpClientThreadTest, QuitEndsTheClientAndFreesItsPort)
{
    QuitRequested.store(1, std::memory_order_release);
    bool freed = false;
    // Binding the port succeeds only once the client has closed its socket. Up to 200 tries with
    // 10 ms pauses allow about two seconds for that.
    for (int attempt = 0; attempt < 200 && !freed; ++attempt) {
        const int probe = PlatformOpenUdpSocket();
        freed = PlatformBindSocket(probe, NetAddress{kAnyIpv4, UdpLocalPort});
        PlatformCloseSocket(probe);
        if (!freed)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Cleared before the check, so that the global flag does not end the client of a later test.
    QuitRequested.store(0, std::memory_order_release);
    EXPECT_TRUE(freed);
}
