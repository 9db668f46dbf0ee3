// The client of the old game server that ran race rooms over UDP: it keeps the list of open
// rooms and the state of the player's room, sends the player's garage car to the room in parts,
// takes in the other players' car records and car frames, and answers the server's time
// queries. The online lobbies do this work in the running game, and nothing starts this client
// there; it stays buildable and tested against a loopback peer.
//
// Every datagram starts with an 8-byte header {game version, message type}; all fields are
// little-endian and packed. A datagram shorter than its type's layout is dropped.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "career/car_record.h"
#include "foundation/byte_buffer.h"
#include "platform/net.h"
#include "race/race_records.h"

constexpr int32_t kUdpBufferSize = 16384;
constexpr int kRoomPlayers = 5;
constexpr int kRoomListEntries = 50;
constexpr int kCarPartBytes = 1016;
constexpr int kCarParts = 5;
// Between empty polls the client waits for a datagram at most this long.
constexpr int kUdpIdleWaitMilliseconds = 10;

enum UdpMessageType : int32_t {
    UdpTimeQuery = 23001,     // both ways: the server's time, answered with ElapsedSeconds
    UdpRoomState = 23002,     // server → client
    UdpRoomList = 23004,      // server → client
    UdpReplayFrame = 23005,   // server → client: another racer's car frame
    UdpCarPart = 23006,       // both ways: a 1,016-byte part of a car record
};

#pragma pack(push, 1)
struct UdpHeader {
    int32_t GameVersion;      // 0: mGV, VersionMajor
    int32_t MessageType;      // 4: UdpMessageType
};
static_assert(sizeof(UdpHeader) == 8);

struct UdpReplayFrameDatagram {
    UdpHeader Header;
    int32_t ReplayRoomID;           // 8
    int32_t ReplaySenderPlayerID;   // 12
    int32_t NewLastReplayIndex;     // 16: 0..10,799
    CarFrame Frame;                 // 20
};
static_assert(sizeof(UdpReplayFrameDatagram) == 164);
static_assert(offsetof(UdpReplayFrameDatagram, ReplaySenderPlayerID) == 12);
static_assert(offsetof(UdpReplayFrameDatagram, NewLastReplayIndex) == 16);
static_assert(offsetof(UdpReplayFrameDatagram, Frame) == 20);

// The room's state as the server sends it. Player k's entry is 56 bytes at 32 + 56·k; the fifth
// ends with the body, its last 8 bytes not sent. The bytes the client does not read are kept.
constexpr int kRoomPlayerEntryBytes = 56;
constexpr int kRoomPlayerPartsOffset = 42;
struct UdpRoomStateBody {
    uint8_t Status;           // 0: 1 lets car parts in and moves a waiting screen to the lobby
    uint8_t Unread1[3];
    int32_t Serial;           // 4: a new serial restarts the car-record exchange
    int32_t RoomID;           // 8
    uint8_t Unread12[20];
    uint8_t PlayerEntries[kRoomPlayers * kRoomPlayerEntryBytes - 8];   // 32: {i64 id, .., u8 parts at 42, ..}
};
static_assert(sizeof(UdpRoomStateBody) == 304);
static_assert(offsetof(UdpRoomStateBody, Serial) == 4);
static_assert(offsetof(UdpRoomStateBody, RoomID) == 8);
static_assert(offsetof(UdpRoomStateBody, PlayerEntries) == 32);

struct UdpRoomStateDatagram {
    UdpHeader Header;
    UdpRoomStateBody Body;    // 8
};
static_assert(sizeof(UdpRoomStateDatagram) == 312);

// One room of the list, its seven values in the server's order; the client stores them unread.
struct RoomListEntry {
    int32_t RoomValue;        // 0: cleared to 0 before every list
    uint8_t RoomBytes[4];     // 4
    int32_t RoomValue2;       // 8
    uint8_t RoomValue3[8];    // 12
    char RoomText[13];        // 20
    char RoomText2[13];       // 33
    uint8_t RoomByte;         // 46
};
static_assert(sizeof(RoomListEntry) == 47);
static_assert(offsetof(RoomListEntry, RoomValue3) == 12);
static_assert(offsetof(RoomListEntry, RoomText2) == 33);
static_assert(offsetof(RoomListEntry, RoomByte) == 46);

struct UdpRoomListHead {
    UdpHeader Header;
    int32_t N_ACTUAL_ROOMS;   // 8: followed by that many 47-byte records
};
static_assert(sizeof(UdpRoomListHead) == 12);

struct UdpCarPartFromServer {
    UdpHeader Header;
    int32_t RoomID;                   // 8
    int32_t PlayerID;                 // 12
    uint8_t n_part;                   // 16: 1..5
    uint8_t Payload[kCarPartBytes];   // 17: record bytes from (n_part − 1) × 1,016
};
static_assert(sizeof(UdpCarPartFromServer) == 1033);
static_assert(offsetof(UdpCarPartFromServer, Payload) == 17);

struct UdpCarPartFromClient {
    UdpHeader Header;
    int32_t RoomID;                   // 8
    uint64_t PlayerId;                // 12: ProfileSteamId
    uint8_t n_part;                   // 20
    uint8_t Payload[kCarPartBytes];   // 21: zeros past the record's end
};
static_assert(sizeof(UdpCarPartFromClient) == 1037);
static_assert(offsetof(UdpCarPartFromClient, PlayerId) == 12);
static_assert(offsetof(UdpCarPartFromClient, n_part) == 20);
static_assert(offsetof(UdpCarPartFromClient, Payload) == 21);

struct UdpTimeQueryDatagram {
    UdpHeader Header;
    double Time;              // 8: Q_Time in the query, ElapsedSeconds in the answer
};
static_assert(sizeof(UdpTimeQueryDatagram) == 16);
#pragma pack(pop)

extern ByteBuffer UdpInBuffer;
extern ByteBuffer UdpOutBuffer;
extern ByteBuffer UdpPendingBuffer;
// Other code fills UdpPendingBuffer, then raises this (release); the next pass sends it once.
extern std::atomic<uint8_t> UdpSendPending;
extern int UdpSocket;
extern NetAddress UdpLocalAddress;    // any local address, UdpLocalPort
extern NetAddress UdpServerAddress;   // WebServerAddress and UdpServerPort, taken afresh every pass

extern UdpRoomStateBody RoomState;
extern int32_t LastRoomSerial;
extern uint8_t RoomPartCounts[kRoomPlayers];
extern CarRecord RoomCarRecords[kRoomPlayers];
extern RoomListEntry RoomList[kRoomListEntries];

// Player k's 64-bit id and held part count in the room state.
int64_t RoomPlayerId(const UdpRoomStateBody& room, int k);
uint8_t RoomPlayerParts(const UdpRoomStateBody& room, int k);

// The thread: the socket's set-up, then passes until QuitRequested or StopUdpClientThread; the
// socket is closed on the way out.
void RunUdpClientThread();
// One pass: the server address afresh, the pending request, one datagram received and handled.
void RunUdpClientPass();
// A datagram as received, its source already checked.
void HandleUdpDatagram(const uint8_t* data, int32_t size);
// True when a datagram from source may be handled: the server's address and port.
bool UdpFromServer(const NetAddress& source);

// Tests start the client on a thread of its own and stop it again; the game does neither.
void StartUdpClientThread();
void StopUdpClientThread();
