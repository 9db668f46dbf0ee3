/*
 * Works out the motion of the car the race camera follows and sends it to the local machine as UDP
 * datagrams. The one-argument SendMotionTelemetry picks the car and gathers its axes and velocity;
 * the other overload refreshes the shared TelemetryDatagram and sends it once TelemetryTimer has
 * passed the interval. FillTelemetryHeader must run before the first send, because the sending
 * path does not write Tag and Count. Accelerations come from the change against PreviousVelocity,
 * so the calls have to follow the race step by step.
 */
#include "input/motion_telemetry.h"

#include "input/driving_controls.h"
#include "race/physics_math.h"
#include "race/sample_car.h"

#include "app/clock_state.h"
#include "app/packet_buffer.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "race/physics_world.h"

#include <cmath>
#include <cstdio>
#include <cstring>

TelemetryPacket TelemetryDatagram = {};
float TelemetryTimer = 0.0f;

namespace {
constexpr float kPhysicsTimeScale = 0.78f;      // the rigid bodies advance 0.78 of the step
constexpr float kSendInterval = 0.025f;
constexpr float kPi = 3.14159265358979f;

Vector3 PreviousVelocity;   // of the followed car, kept across races

float Dot(const Vector3& a, const Vector3& b)
{
    return ComputeDotProduct(a, b);
}

// A zero vector gives NaN components, which the angles below turn into 0.
Vector3 Normalised(const Vector3& v)
{
    const float length = v.Length();
    return {v.x / length, v.y / length, v.z / length};
}

Vector3 Projection(const Vector3& a, const Vector3& onto)
{
    const Vector3 unit = Normalised(onto);
    return unit * Dot(unit, a);
}

float ZeroIfNan(float angle)
{
    return std::isnan(angle) ? 0.0f : angle;
}

// The tilt of the car about the axis perpendicular to both 'along' and its up axis.
float TiltAngle(const Vector3& along, const Vector3& up)
{
    const Vector3 worldUp(0.0f, 1.0f, 0.0f);
    // World up is flattened into the plane of 'along' and 'up', and its angle to 'up' is the tilt.
    // With the nose 30 degrees up, 'up' is (-0.5, 0.866, 0), so the cosine is 0.866 and the angle
    // 0.524, positive because the flattened vector leans toward 'along'.
    const Vector3 l = Normalised(Projection(worldUp, along) + Projection(worldUp, up));
    const float angle = std::acos(Dot(l, up));
    // Rounding can push the cosine of a level car just above 1, where acos gives NaN; the tilt is
    // then 0.
    return ZeroIfNan(Dot(l, along) < 0.0f ? -angle : angle);
}

float HeadingAngle(const Vector3& forward)
{
    // Height is dropped, so only the direction on the ground counts: +x gives 0, +z gives pi / 2
    // and -z gives -pi / 2. A car pointing straight up leaves a zero vector and reads as 0.
    const Vector3 l = Normalised(Vector3(forward.x, 0.0f, forward.z));
    const float angle = std::acos(l.x);
    return ZeroIfNan(l.z < 0.0f ? -angle : angle);
}

void ComputeAccelerations(const TelemetryCarState& car, float stepSeconds)
{
    const Vector3 velocity = car.LinearVelocity;
    const Vector3 change = velocity - PreviousVelocity;
    // Stored before the early return, so the next step is measured against this velocity and not
    // an older one.
    PreviousVelocity = velocity;
    // A frame too long to simulate has no step time; the last accelerations stand.
    if (stepSeconds <= 0.0f)
        return;
    // The velocity changed within 0.78 of the step, hence the division by the scale. A change of
    // 0.1 in a step of 0.01 gives 0.1 / 0.78 / 0.01 / 1.4, about 9.16, before the division by
    // Gravity.
    const Vector3 a = change * (1.0f / kPhysicsTimeScale / stepSeconds / 1.4f);
    TelemetryDatagram.LongitudinalAcceleration = Dot(a, Normalised(car.Forward)) / Gravity;
    TelemetryDatagram.LateralAcceleration = Dot(a, Normalised(car.Side)) / Gravity;
    TelemetryDatagram.VerticalAcceleration = Dot(a, Normalised(car.Up)) / Gravity;
}

void SendDatagram()
{
    const int socketId = PlatformOpenUdpSocket();
    if (socketId == kInvalidSocket) {
        // The race step runs on the worker thread: a box there would stall the race.
        PlatformLogBox("WinSock Error.", "INVALID_SOCKET");
        return;
    }
    uint8_t bytes[kTelemetryPacketSize];
    EncodeTelemetryPacket(TelemetryDatagram, bytes);
    // Without a buffer, or when Append fails, nothing is sent, but the socket is still closed
    // below.
    if (PacketBuffer) {
        PacketBuffer->Reset();
        if (PacketBuffer->Append(bytes, kTelemetryPacketSize))
            PlatformSendToLoopback(socketId, kTelemetryPort, PacketBuffer->Data, PacketBuffer->Length);
    }
    PlatformCloseSocket(socketId);
}

void PutLittleEndian(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
} // namespace

void FillTelemetryHeader()
{
    TelemetryDatagram.Tag = kTelemetryTag;
    TelemetryDatagram.Count = kTelemetryCount;
}

void EncodeTelemetryPacket(const TelemetryPacket& packet, uint8_t bytes[kTelemetryPacketSize])
{
    // Built word by word, so the datagram does not depend on the host's byte order: 0x11223344
    // goes out as 44 33 22 11.
    const uint32_t words[8] = {packet.Tag, static_cast<uint32_t>(packet.Count), Bits(packet.Pitch),
                               Bits(packet.Roll), Bits(packet.Heading), Bits(packet.LongitudinalAcceleration),
                               Bits(packet.LateralAcceleration), Bits(packet.VerticalAcceleration)};
    for (int i = 0; i < 8; ++i)
        PutLittleEndian(bytes + 4 * i, words[i]);
}

void SendMotionTelemetry(const TelemetryCarState& car, float stepSeconds)
{
    TelemetryDatagram.Pitch = TiltAngle(car.Forward, car.Up);
    TelemetryDatagram.Roll = TiltAngle(car.Side, car.Up) + car.EngineSoundLoad * kPi / 180.0f;
    TelemetryDatagram.Heading = HeadingAngle(car.Forward);
    ComputeAccelerations(car, stepSeconds);
    TelemetryTimer += 0.01f * static_cast<float>(FrameTime);
    // With FrameTime at 1 the timer reads 0.01, 0.02, 0.03, and the third call sends. It restarts
    // at 0 whether or not the send succeeds.
    if (TelemetryTimer > kSendInterval) {
        TelemetryTimer = 0.0f;
        SendDatagram();
    }
}

void SendMotionTelemetry(float stepSeconds)
{
    const int followed = CameraCar.load(std::memory_order_relaxed);
    if (followed < 0 || followed >= kMaxRacers)
        return;
    const CSampleCar& car = Cars[followed];
    TelemetryCarState state;
    state.Forward = ToVector3(car.Pose.q.getBasisVector0());
    state.Up = ToVector3(car.Pose.q.getBasisVector1());
    state.Side = ToVector3(car.Pose.q.getBasisVector2());
    state.LinearVelocity = ToVector3(car.LinearVelocity);
    state.EngineSoundLoad = car.EngineSoundLoad;
    SendMotionTelemetry(state, stepSeconds);
}

std::string TelemetryDescription()
{
    char text[2048];
    // The offsets come from the struct; they describe the datagram as long as
    // EncodeTelemetryPacket writes the same fields in the same order without gaps.
    std::snprintf(text, sizeof text,
                  "KESTRAVIN Skid Vector Rally - motion telemetry\n"
                  "\n"
                  "With SEND TELEMETRY DATA set to YES (OPTIONS, GAMEPLAY), every race sends the motion of the car\n"
                  "the race camera follows as UDP datagrams to 127.0.0.1, port %u, about 40 times a second.\n"
                  "\n"
                  "Each datagram is %d bytes, little-endian:\n"
                  "  offset %2zu  uint32  tag, always 0x%08X\n"
                  "  offset %2zu  int32   count of values, always %d\n"
                  "  offset %2zu  float   pitch, radians, nose up positive\n"
                  "  offset %2zu  float   roll, radians, with the engine's shake\n"
                  "  offset %2zu  float   heading, radians\n"
                  "  offset %2zu  float   longitudinal acceleration, g\n"
                  "  offset %2zu  float   lateral acceleration, g\n"
                  "  offset %2zu  float   vertical acceleration, g\n",
                  static_cast<unsigned>(kTelemetryPort), kTelemetryPacketSize, offsetof(TelemetryPacket, Tag), kTelemetryTag,
                  offsetof(TelemetryPacket, Count), kTelemetryCount, offsetof(TelemetryPacket, Pitch),
                  offsetof(TelemetryPacket, Roll), offsetof(TelemetryPacket, Heading),
                  offsetof(TelemetryPacket, LongitudinalAcceleration), offsetof(TelemetryPacket, LateralAcceleration),
                  offsetof(TelemetryPacket, VerticalAcceleration));
    return text;
}
