// The records a race is made of. CarFrame, RacerRecord and RacerListMessage go to ghost files,
// the cloud and other racers' machines as raw little-endian images, so their layouts are fixed
// to the byte; RaceSession lives only in memory.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "career/car_record.h"
#include "foundation/masked_int.h"

constexpr int kMaxRacers = 5;
constexpr int kRecordedFrames = 10800;   // 360 s at 30 frames per second
constexpr int kFramesPerSecond = 30;
constexpr uint64_t kNoRacer = ~uint64_t(0);
constexpr uint8_t kRacerListKind = 16;

enum GameModeId {
    GameModeOnlineCompetition = 0,
    GameModeOfflinePractice = 100,
    GameModeTestSession = 200,
    GameModeEvent = 300,          // no screen starts one yet
    GameModeGhostMatch = 400,
    GameModeChampionship = 500,   // no screen starts one yet
};

enum RacerKind { RacerEmpty = -1, RacerLocal = 0, RacerRemote = 1, RacerGhost = 2 };

// One car at one moment: a ghost sample, an element of a ghost file, a peer-to-peer packet.
struct CarFrame {
    uint8_t Valid;               // 0: 1 when the frame holds a sample
    uint8_t Padding1[7];
    double Time;                 // 8: session time of the sample
    float Position[3];           // 16
    float Rotation[4];           // 28: quaternion x, y, z, w
    float LinearVelocity[3];     // 44
    float AngularVelocity[3];    // 56
    float WheelSpin[4];          // 68
    float WheelRotation[4];      // 84
    float Steering;              // 100: radians
    float Throttle;              // 104
    float Brake;                 // 108
    float Handbrake;             // 112
    int32_t Gear;                // 116: −1 reverse, 0 neutral, 1..6
    uint8_t ClutchHeld;          // 120
    uint8_t ClutchEngaged;       // 121
    uint8_t Horn;                // 122
    uint8_t Padding123[5];
    double TotalPoints;          // 128: the racer's masked points, read unsigned and widened
    double CurrentDriftPoints;   // 136
};
static_assert(sizeof(CarFrame) == 144);
static_assert(offsetof(CarFrame, Time) == 8);
static_assert(offsetof(CarFrame, Position) == 16);
static_assert(offsetof(CarFrame, Rotation) == 28);
static_assert(offsetof(CarFrame, WheelSpin) == 68);
static_assert(offsetof(CarFrame, Steering) == 100);
static_assert(offsetof(CarFrame, Gear) == 116);
static_assert(offsetof(CarFrame, ClutchHeld) == 120);
static_assert(offsetof(CarFrame, TotalPoints) == 128);
static_assert(offsetof(CarFrame, CurrentDriftPoints) == 136);

// One racer of the session; written whole it is a ghost file.
struct RacerRecord {
    uint64_t SteamId;                  // 0: all bits set when the slot is empty
    char Nickname[13];                 // 8
    uint8_t Padding21[3];
    int32_t TeamValue;                 // 24: the profile's value beside its team name
    char TeamName[13];                 // 28
    char CompetitionId[16];            // 41
    uint8_t Padding57[3];
    int32_t AvatarIndex;               // 60
    int32_t Reserved64;                // 64
    int32_t Reserved68;                // 68
    int32_t MemberState;               // 72: 3 once the racer has loaded the race
    uint8_t Padding76[4];
    double NetClock;                   // 80
    double FollowStart;                // 88
    double SnapTime;                   // 96
    MaskedInt TotalPoints;             // 104
    MaskedInt CurrentDriftPoints;      // 108
    int32_t Kind;                      // 112: RacerKind
    int32_t CarIndex;                  // 116: index into the cars, −1 when empty
    CarRecord Car;                     // 120
    uint8_t Downloaded;                // 3728
    uint8_t Padding3729[3];
    int32_t Reserved3732;              // 3732
    int32_t Reserved3736;              // 3736
    int32_t StartSlot;                 // 3740: place in the racer list, index of the start place
    CarFrame Frames[kRecordedFrames];  // 3744: frame k is time slot k / 30 s
    CarFrame LatestFrame;              // 1558944
};
static_assert(sizeof(RacerRecord) == 1559088);
static_assert(offsetof(RacerRecord, Nickname) == 8);
static_assert(offsetof(RacerRecord, TeamName) == 28);
static_assert(offsetof(RacerRecord, CompetitionId) == 41);
static_assert(offsetof(RacerRecord, AvatarIndex) == 60);
static_assert(offsetof(RacerRecord, MemberState) == 72);
static_assert(offsetof(RacerRecord, NetClock) == 80);
static_assert(offsetof(RacerRecord, TotalPoints) == 104);
static_assert(offsetof(RacerRecord, Kind) == 112);
static_assert(offsetof(RacerRecord, Car) == 120);
static_assert(offsetof(RacerRecord, Downloaded) == 3728);
static_assert(offsetof(RacerRecord, StartSlot) == 3740);
static_assert(offsetof(RacerRecord, Frames) == 3744);
static_assert(offsetof(RacerRecord, LatestFrame) == 1558944);

// The race header and its racers. The worker thread's race step sets the start and finish flags
// while the main thread reads them, so those two are atomic.
struct RaceSession {
    int32_t GameMode;                 // GameModeId
    int32_t WorldIndex;
    int32_t TrackIndex;
    int32_t Reserved;
    int32_t LightPreset;              // 0..4
    int32_t CompetitorFilter;         // 0 all players, 1 only friends
    int32_t CollisionsEnabled;
    int32_t SessionTime;              // seconds
    int32_t OpponentCount;
    double SessionElapsed;
    double RaceClock;
    double FinishBannerTimer;
    std::atomic<uint8_t> RaceStarted;
    std::atomic<uint8_t> RaceFinished;
    uint8_t StandingsSorted;
    MaskedInt ScoreChange;
    MaskedInt SessionCounter2;
    MaskedInt SessionMoney;
    MaskedInt FinishPlace;
    int32_t MaxRacers;                // 2..5
    int32_t RacerCount;               // slots 0 .. RacerCount − 1 are in use
    RacerRecord Racers[kMaxRacers];
    // The session's best banked drift: most clipping points, most points, highest km/h.
    MaskedInt BestClipCount;
    MaskedInt BestDriftPoints;
    MaskedInt BestDriftSpeed;
};

// Lobby message 16: who races, in start order.
struct __attribute__((packed)) RacerListMessage {
    uint8_t Kind;                     // 0: 16
    uint8_t SenderState;              // 1: 1
    uint8_t Count;                    // 2: 0..5
    uint64_t RacerIds[kMaxRacers];    // 3: unaligned
};
static_assert(sizeof(RacerListMessage) == 43);
static_assert(offsetof(RacerListMessage, RacerIds) == 3);

extern RaceSession CurrentSession;
extern RacerListMessage LobbyRacerList;

// The session reset's values of the header and every racer slot; MaxRacers is kept and the
// light preset drawn at random.
void ResetRaceSession(RaceSession& session);
void ResetRacerRecord(RacerRecord& racer);

// The racer count of a received list, never more than the list holds.
int RacerListCount(const RacerListMessage& message);

// Points travel in a frame as the masked word read unsigned, widened to a double; a value that
// is not a 32-bit unsigned number (a damaged frame) comes back as 0.
double PointsToFrame(const MaskedInt& points);
void PointsFromFrame(MaskedInt& points, double value);

// A racer's point words are written by the drift judge on the main thread and by the race step
// on the worker, and read by both and the HUD: each is read and written whole.
MaskedInt LoadRacerPoints(const MaskedInt& points);
void StoreRacerPoints(MaskedInt& points, MaskedInt value);
