/*
 * Runs a polling UDP client: each pass works out the server address, sends a queued request and
 * takes at most one datagram. A datagram must come from that address, fill its layout and, time
 * queries aside, carry the game's version before its handler runs. The room state steers the rest:
 * its RoomID filters car parts and frames, its serial restarts the part counts, and its per-player
 * counts choose which piece of the garage car goes out next. Requests queued by other code pass
 * through UdpPendingBuffer and its flag, and received frames are published to readers by a release
 * store of the car's last index.
 */
#include "online/udp/udp_client.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/clock_state.h"
#include "app/hand_off_state.h"
#include "app/run_state.h"
#include "audio/interface_sounds.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "race/race_record_check.h"
#include "race/sample_car.h"
#include "screens/screen_state.h"

ByteBuffer UdpInBuffer(kUdpBufferSize);
ByteBuffer UdpOutBuffer(kUdpBufferSize);
ByteBuffer UdpPendingBuffer(kUdpBufferSize);
std::atomic<uint8_t> UdpSendPending{0};
int UdpSocket = kInvalidSocket;
NetAddress UdpLocalAddress;
NetAddress UdpServerAddress;

UdpRoomStateBody RoomState = {};
int32_t LastRoomSerial = 0;
uint8_t RoomPartCounts[kRoomPlayers] = {};
CarRecord RoomCarRecords[kRoomPlayers] = {};
RoomListEntry RoomList[kRoomListEntries] = {};

namespace {

std::thread UdpClientThread;
std::atomic<uint8_t> UdpStopRequested{0};

int32_t GameVersion()
{
    return GetMaskedInt(&VersionMajor);
}

// Copies the bytes out instead of casting the pointer, since packed datagrams give no alignment.
// The caller must already have checked that sizeof(Layout) bytes arrived.
template <typename Layout>
Layout ReadLayout(const uint8_t* data)
{
    Layout layout;
    std::memcpy(&layout, data, sizeof(Layout));
    return layout;
}

// Every answer goes to the server, never to where the datagram came from. With no usable
// server address nothing is sent at all.
void SendToServer(const ByteBuffer& buffer)
{
    if (UdpServerAddress.Ipv4 != kAnyIpv4)
        PlatformSendTo(UdpSocket, UdpServerAddress, buffer.Data, static_cast<size_t>(buffer.Length));
}

template <typename Layout>
void SendAnswer(const Layout& answer)
{
    UdpOutBuffer.Reset();
    UdpOutBuffer.Append(&answer, sizeof(answer));
    SendToServer(UdpOutBuffer);
}

// The first racer of the session whose id is the sender's, widened with its sign.
RacerRecord* RacerOfPlayer(int32_t playerId)
{
    const int count = std::clamp(CurrentSession.RacerCount, 0, kMaxRacers);
    const uint64_t id = static_cast<uint64_t>(static_cast<int64_t>(playerId));
    for (int i = 0; i < count; ++i)
        if (CurrentSession.Racers[i].SteamId == id)
            return &CurrentSession.Racers[i];
    return nullptr;
}

// The acquire load pairs with the release store of the index, so the frame it names is complete
// when read. The clamp keeps any stored value, such as -1, usable as an array index.
int LatestFrameIndex(CSampleCar& car)
{
    return std::clamp(std::atomic_ref(car.LastRecordedIndex).load(std::memory_order_acquire), 0, kRecordedFrames - 1);
}

void HandleReplayFrame(const uint8_t* data)
{
    const auto datagram = ReadLayout<UdpReplayFrameDatagram>(data);
    if (datagram.ReplayRoomID != RoomState.RoomID)
        return;
    RacerRecord* racer = RacerOfPlayer(datagram.ReplaySenderPlayerID);
    if (racer == nullptr)
        return;
    // The sender is marked before the slot and frame checks, so even a datagram whose frame is
    // then rejected sets this state.
    std::atomic_ref(racer->MemberState).store(3, std::memory_order_release);
    // A racer record may come from anywhere, so its car slot is checked before it indexes a car.
    const int slot = racer->CarIndex;
    if (slot < 0 || slot >= kMaxRacers)
        return;
    CSampleCar& car = Cars[slot];
    const int index = datagram.NewLastReplayIndex;
    const CarFrame frame = datagram.Frame;   // the datagram's layout leaves it unaligned
    // Only a newer index is accepted: with 120 as the latest, a repeated 120 or a late 119 is
    // dropped and 125 is taken. Car 0 is never written from a datagram.
    if (slot > 0 && index >= 0 && index < kRecordedFrames && index > LatestFrameIndex(car) && CheckCarFrame(frame)) {
        car.Recording[index] = frame;
        // The index goes up after the frame is in place; the other order would let a reader pick
        // up a half-written frame.
        std::atomic_ref(car.LastRecordedIndex).store(index, std::memory_order_release);
    }
    if (CurrentSession.RaceFinished.load(std::memory_order_acquire))
        return;
    // Points come from the newest frame held, not from the datagram, so a late or rejected frame
    // cannot set them back. Once the race has finished they stay as they are, though frames are
    // still recorded.
    const CarFrame& latest = car.Recording[LatestFrameIndex(car)];
    MaskedInt total, drift;
    PointsFromFrame(total, latest.TotalPoints);
    PointsFromFrame(drift, latest.CurrentDriftPoints);
    StoreRacerPoints(racer->TotalPoints, total);
    StoreRacerPoints(racer->CurrentDriftPoints, drift);
}

// Null when the profile's slot number lies outside the garage; SendCarPart then sends a payload of
// zeros.
const CarRecord* CurrentGarageCar()
{
    const int32_t slot = PlayerProfile.CurrentCar;
    return slot >= 0 && slot < kGarageSlots ? &PlayerProfile.GarageCars[slot] : nullptr;
}

// Part n carries record bytes (n − 1) × 1,016 onward; past the record's end it is zeros.
void SendCarPart(int part)
{
    UdpCarPartFromClient datagram = {};
    datagram.Header = {GameVersion(), UdpCarPart};
    datagram.RoomID = RoomState.RoomID;
    datagram.PlayerId = PlayerProfile.ProfileSteamId;
    datagram.n_part = static_cast<uint8_t>(part);
    const int offset = (part - 1) * kCarPartBytes;
    // The last useful part is cut at the record's end, and a part starting beyond it gets 0 bytes.
    // Part 3, for example, starts at byte 2 × 1,016 = 2,032.
    const int bytes = std::clamp(static_cast<int>(sizeof(CarRecord)) - offset, 0, kCarPartBytes);
    if (const CarRecord* car = CurrentGarageCar(); car != nullptr && bytes > 0)
        std::memcpy(datagram.Payload, reinterpret_cast<const uint8_t*>(car) + offset, static_cast<size_t>(bytes));
    SendAnswer(datagram);
}

// Changes the screen only if it is still the expected one, in a single atomic step, so a player
// who has just gone elsewhere is not pulled back.
void MoveScreen(int32_t from, int32_t to)
{
    int32_t expected = from;
    TargetScreen.compare_exchange_strong(expected, to, std::memory_order_acq_rel);
}

void HandleRoomState(const uint8_t* data)
{
    RoomState = ReadLayout<UdpRoomStateDatagram>(data).Body;
    // A new serial voids the parts counted so far. The records keep their old bytes, which new
    // parts overwrite from part 1 onward.
    if (RoomState.Serial != LastRoomSerial) {
        LastRoomSerial = RoomState.Serial;
        std::memset(RoomPartCounts, 0, sizeof(RoomPartCounts));
    }
    const int64_t self = static_cast<int64_t>(PlayerProfile.ProfileSteamId);
    for (int k = 0; k < kRoomPlayers; ++k) {
        if (RoomPlayerId(RoomState, k) != self)
            continue;
        // The server's count of held parts paces the upload, one part for each state datagram:
        // with 2 held, part 3 goes out, and with 5 held, next is 6 and nothing is sent. A lost
        // part is sent again because the count has not moved.
        const int next = RoomPlayerParts(RoomState, k) + 1;
        if (next >= 1 && next <= kCarParts)
            SendCarPart(next);
        break;
    }
    if (RoomState.Status == 1) {
        MoveScreen(ScreenCreateCompetition, ScreenOnlineLobby);
        MoveScreen(ScreenOnlineCompetitions, ScreenOnlineLobby);
    }
}

void HandleRoomList(const uint8_t* data, int32_t size)
{
    // A list is taken only while the player waits for one. The move below ends that wait, so a
    // second list does not overwrite the one on show.
    if (TargetScreen.load(std::memory_order_acquire) != ScreenCompetitions)
        return;
    const int32_t announced = ReadLayout<UdpRoomListHead>(data).N_ACTUAL_ROOMS;
    // The announced count is limited by the whole records that really arrived. A datagram of 153
    // bytes holds (153 − 12) / 47 = 3 records, so an announced 50 becomes 3 and the copy stays
    // inside the datagram.
    const int32_t arrived = (size - static_cast<int32_t>(sizeof(UdpRoomListHead))) / static_cast<int32_t>(sizeof(RoomListEntry));
    const int32_t count = std::clamp(announced, 0, std::min(kRoomListEntries, arrived));
    // Entries past the new count keep their other bytes, so this zero is what sets them apart from
    // the previous list.
    for (RoomListEntry& entry : RoomList)
        entry.RoomValue = 0;
    std::memcpy(RoomList, data + sizeof(UdpRoomListHead), static_cast<size_t>(count) * sizeof(RoomListEntry));
    // The screen moves after the copy, so the list is already filled when the new screen is seen.
    MoveScreen(ScreenCompetitions, ScreenOnlineCompetitions);
    if (SoundVolume > 0.0f)
        UiSoundClick.Play();
}

void HandleCarPart(const uint8_t* data)
{
    const auto datagram = ReadLayout<UdpCarPartFromServer>(data);
    const int part = datagram.n_part;
    if (RoomState.RoomID == 0 || datagram.RoomID != RoomState.RoomID || part < 1 || part > kCarParts ||
        RoomState.Status != 1)
        return;
    for (int k = 0; k < kRoomPlayers; ++k) {
        // Parts must come in order: with 2 held, only part 3 is accepted, while a repeated part 2
        // or an early part 4 is dropped. The count therefore also tells how much of the record is
        // filled without gaps.
        if (RoomPlayerId(RoomState, k) != datagram.PlayerID || RoomPartCounts[k] != part - 1)
            continue;
        const int offset = (part - 1) * kCarPartBytes;
        const int bytes = std::clamp(static_cast<int>(sizeof(CarRecord)) - offset, 0, kCarPartBytes);
        if (bytes > 0)
            std::memcpy(reinterpret_cast<uint8_t*>(&RoomCarRecords[k]) + offset, datagram.Payload,
                        static_cast<size_t>(bytes));
        // The count rises even for a part that lies wholly past the record's end, so the exchange
        // can still reach its fifth part.
        RoomPartCounts[k] = static_cast<uint8_t>(part);
        return;
    }
}

void AnswerTimeQuery()
{
    SendAnswer(UdpTimeQueryDatagram{{GameVersion(), UdpTimeQuery}, ElapsedSeconds});
}

// The layout size of each type the client reads; 0 for any other type.
int32_t LayoutSize(int32_t type)
{
    switch (type) {
    case UdpTimeQuery: return sizeof(UdpTimeQueryDatagram);
    case UdpRoomState: return sizeof(UdpRoomStateDatagram);
    // Only the head is required here, as the list's length varies; HandleRoomList works out the
    // record count from the size.
    case UdpRoomList: return sizeof(UdpRoomListHead);
    case UdpReplayFrame: return sizeof(UdpReplayFrameDatagram);
    case UdpCarPart: return sizeof(UdpCarPartFromServer);
    default: return 0;
    }
}

// The pending buffer is not the client's to reset: other code may have queued a request in it
// before this thread came up, and it goes out at the first pass.
void SetUpUdpClient()
{
    UdpInBuffer.Reset();
    UdpOutBuffer.Reset();
    UdpSocket = PlatformOpenUdpSocket();
    if (UdpSocket == kInvalidSocket)
        std::fprintf(stderr, "INVALID_SOCKET: WinSock Error.\n");
    // As with every send, a failed bind or switch is not looked at: the loop then hears nothing.
    UdpLocalAddress = NetAddress{kAnyIpv4, UdpLocalPort};
    PlatformBindSocket(UdpSocket, UdpLocalAddress);
    PlatformSetNonBlocking(UdpSocket);
    UdpServerAddress = NetAddress{kAnyIpv4, UdpServerPort};
}

bool StopAsked()
{
    return QuitRequested.load(std::memory_order_acquire) != 0 || UdpStopRequested.load(std::memory_order_acquire) != 0;
}

} // namespace

int64_t RoomPlayerId(const UdpRoomStateBody& room, int k)
{
    int64_t id;
    // The id sits at the start of the entry, for player 2 at byte 112 of PlayerEntries. k must be
    // 0 to 4.
    std::memcpy(&id, room.PlayerEntries + k * kRoomPlayerEntryBytes, sizeof(id));
    return id;
}

uint8_t RoomPlayerParts(const UdpRoomStateBody& room, int k)
{
    // For the last player this is byte 4 × 56 + 42 = 266, still inside the shortened array of 272
    // bytes.
    return room.PlayerEntries[k * kRoomPlayerEntryBytes + kRoomPlayerPartsOffset];
}

bool UdpFromServer(const NetAddress& source)
{
    return UdpServerAddress.Ipv4 != kAnyIpv4 && source.Ipv4 == UdpServerAddress.Ipv4 &&
           source.Port == UdpServerAddress.Port;
}

void HandleUdpDatagram(const uint8_t* data, int32_t size)
{
    if (data == nullptr || size < static_cast<int32_t>(sizeof(UdpHeader)))
        return;
    const auto header = ReadLayout<UdpHeader>(data);
    const int32_t layoutSize = LayoutSize(header.MessageType);
    if (layoutSize == 0 || size < layoutSize)
        return;
    // The time query is answered before the version check, so a server of another game version
    // still gets its answer.
    if (header.MessageType == UdpTimeQuery) {
        AnswerTimeQuery();
        return;
    }
    if (header.GameVersion != GameVersion())
        return;
    switch (header.MessageType) {
    case UdpReplayFrame: HandleReplayFrame(data); break;
    case UdpRoomState: HandleRoomState(data); break;
    case UdpRoomList: HandleRoomList(data, size); break;
    case UdpCarPart: HandleCarPart(data); break;
    default: break;
    }
}

void RunUdpClientPass()
{
    uint32_t server = kAnyIpv4;
    // An address that does not parse becomes kAnyIpv4, which stops both sending and the handling
    // of datagrams for this pass.
    UdpServerAddress = NetAddress{PlatformParseIpv4(WebServerAddress.c_str(), &server) ? server : kAnyIpv4,
                                  UdpServerPort};
    if (UdpSendPending.load(std::memory_order_acquire) != 0) {
        SendToServer(UdpPendingBuffer);
        // The flag falls only after the send, because until then the buffer belongs to this thread
        // and must not be refilled. It falls even without a usable address, so that request is not
        // tried again.
        UdpSendPending.store(0, std::memory_order_release);
    }
    UdpInBuffer.Reset();
    NetAddress source;
    const int received = PlatformReceiveFrom(UdpSocket, UdpInBuffer.Data, static_cast<size_t>(UdpInBuffer.Capacity), &source);
    if (received < 1) {
        // The wait keeps an idle loop from spinning and is short enough for a stop request to be
        // noticed soon. After a datagram there is no wait, so a backlog drains at full speed.
        PlatformWaitReadable(UdpSocket, kUdpIdleWaitMilliseconds);
        return;
    }
    UdpInBuffer.Length = received;
    if (UdpFromServer(source))
        HandleUdpDatagram(UdpInBuffer.Data, received);
}

void RunUdpClientThread()
{
    SetUpUdpClient();
    while (!StopAsked())
        RunUdpClientPass();
    PlatformCloseSocket(UdpSocket);
    UdpSocket = kInvalidSocket;
}

void StartUdpClientThread()
{
    // Assigning to a std::thread that is still joinable would end the program, so a second start
    // does nothing.
    if (UdpClientThread.joinable())
        return;
    // An earlier stop leaves this flag at 1; without the reset the new thread would leave its loop
    // at once.
    UdpStopRequested.store(0, std::memory_order_release);
    UdpClientThread = std::thread(RunUdpClientThread);
}

void StopUdpClientThread()
{
    if (!UdpClientThread.joinable())
        return;
    UdpStopRequested.store(1, std::memory_order_release);
    // The join returns after the thread has closed its socket, so a later start can open and bind
    // a new one.
    UdpClientThread.join();
}
