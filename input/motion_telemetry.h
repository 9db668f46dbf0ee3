// Motion data for a motion platform: the attitude and accelerations of the car the race
// camera follows, sent by UDP to the platform's software on the local machine.
#pragma once
#include "foundation/vector_math.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t kTelemetryTag = 0xA394143Fu;
constexpr int32_t kTelemetryCount = 15;
constexpr uint16_t kTelemetryPort = 20782;
constexpr int kTelemetryPacketSize = 32;

// The datagram, little-endian on the wire in this order.
struct TelemetryPacket {
    uint32_t Tag;                       // 0
    int32_t Count;                      // 4
    float Pitch;                        // 8  radians, nose up positive
    float Roll;                         // 12 radians, plus the engine shake
    float Heading;                      // 16 radians
    float LongitudinalAcceleration;     // 20 in g
    float LateralAcceleration;          // 24
    float VerticalAcceleration;         // 28
};
static_assert(sizeof(TelemetryPacket) == kTelemetryPacketSize);
static_assert(offsetof(TelemetryPacket, Pitch) == 8);
static_assert(offsetof(TelemetryPacket, VerticalAcceleration) == 28);

extern TelemetryPacket TelemetryDatagram;
extern float TelemetryTimer;            // seconds of frame time since the last datagram

// What the datagram is computed from: the followed car's body axes (the columns of its
// rotation: forward x, up y, sideways z), its linear velocity and its engine sound load.
struct TelemetryCarState {
    Vector3 Forward;
    Vector3 Up;
    Vector3 Side;
    Vector3 LinearVelocity;
    float EngineSoundLoad;
};

// Start-up: the two fields that never change.
void FillTelemetryHeader();
// The wire form of the datagram.
void EncodeTelemetryPacket(const TelemetryPacket& packet, uint8_t bytes[kTelemetryPacketSize]);
// Every race step, on the worker: computes the datagram from the car and sends it once more
// than 0.025 s of frame time have gathered.
void SendMotionTelemetry(const TelemetryCarState& car, float stepSeconds);
// The same for the car the race camera follows (car CameraCar of Cars).
void SendMotionTelemetry(float stepSeconds);

// TelemetryData.txt, the note for motion-platform software in the game folder: where the
// datagram goes and its layout, from the constants above.
std::string TelemetryDescription();
