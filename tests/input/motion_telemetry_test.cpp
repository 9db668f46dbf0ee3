#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "app/clocks.h"
#include "app/packet_buffer.h"
#include "input/motion_telemetry.h"

namespace {
TelemetryCarState LevelCar()
{
    TelemetryCarState car;
    car.Forward = {1, 0, 0};
    car.Up = {0, 1, 0};
    car.Side = {0, 0, 1};
    car.EngineSoundLoad = 0.0f;
    return car;
}

// The motion platform's end: a socket on the telemetry port of the local machine.
class TelemetryReceiver {
public:
    TelemetryReceiver()
    {
        Socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(kTelemetryPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Bound = bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~TelemetryReceiver() { close(Socket); }

    // Datagrams waiting now, each as it arrived.
    std::vector<std::vector<uint8_t>> Drain()
    {
        std::vector<std::vector<uint8_t>> datagrams;
        pollfd waiting = {Socket, POLLIN, 0};
        while (poll(&waiting, 1, 50) > 0) {
            uint8_t bytes[256];
            const ssize_t n = recv(Socket, bytes, sizeof(bytes), 0);
            if (n < 0)
                break;
            datagrams.emplace_back(bytes, bytes + n);
        }
        return datagrams;
    }

    int Socket;
    bool Bound;
};

class MotionTelemetry : public ::testing::Test {
protected:
    void SetUp() override
    {
        PacketBuffer = new ByteBuffer(kPacketBufferSize);
        FillTelemetryHeader();
        TelemetryTimer = 0.0f;
        FrameTime = 0.0;   // no datagram unless a test asks for one
        SendMotionTelemetry(LevelCar(), 0.01f);   // the previous velocity: at rest
    }
    void TearDown() override
    {
        delete PacketBuffer;
        PacketBuffer = nullptr;
    }
};
} // namespace

TEST_F(MotionTelemetry, LevelCarAtRestSendsOnlyTheEngineShake)
{
    TelemetryCarState car = LevelCar();
    car.EngineSoundLoad = 0.5f;
    SendMotionTelemetry(car, 0.01f);
    EXPECT_EQ(TelemetryDatagram.Pitch, 0.0f);
    EXPECT_FLOAT_EQ(TelemetryDatagram.Roll, 0.5f * 3.14159265f / 180.0f);
    EXPECT_EQ(TelemetryDatagram.Heading, 0.0f);
    EXPECT_EQ(TelemetryDatagram.LongitudinalAcceleration, 0.0f);
    EXPECT_EQ(TelemetryDatagram.LateralAcceleration, 0.0f);
    EXPECT_EQ(TelemetryDatagram.VerticalAcceleration, 0.0f);
}

TEST_F(MotionTelemetry, AttitudeAndAccelerationSigns)
{
    // Nose up by 0.2 rad, heading a quarter turn toward -z, speeding up along the nose.
    const float c = std::cos(0.2f), s = std::sin(0.2f);
    TelemetryCarState car;
    car.Forward = {0, s, -c};
    car.Up = {0, c, s};
    car.Side = {1, 0, 0};
    car.EngineSoundLoad = 0.0f;
    car.LinearVelocity = car.Forward * (24.02192f * 0.78f * 1.4f * 0.01f);   // 1 g over a 0.01 s step
    SendMotionTelemetry(car, 0.01f);
    EXPECT_NEAR(TelemetryDatagram.Pitch, 0.2f, 1e-4f);
    EXPECT_NEAR(TelemetryDatagram.Roll, 0.0f, 1e-4f);
    EXPECT_NEAR(TelemetryDatagram.Heading, -3.14159265f / 2, 1e-4f);
    EXPECT_NEAR(TelemetryDatagram.LongitudinalAcceleration, 1.0f, 1e-4f);
    EXPECT_NEAR(TelemetryDatagram.LateralAcceleration, 0.0f, 1e-4f);
}

TEST_F(MotionTelemetry, StepOfNoTimeKeepsTheDatagramFinite)
{
    TelemetryCarState car = LevelCar();
    car.LinearVelocity = {5, 0, 0};
    SendMotionTelemetry(car, 0.0f);
    for (float value : {TelemetryDatagram.LongitudinalAcceleration, TelemetryDatagram.LateralAcceleration,
                        TelemetryDatagram.VerticalAcceleration})
        EXPECT_TRUE(std::isfinite(value));
    // A car on its side has no defined pitch: 0, never NaN.
    car.Up = {0, 0, 1};
    car.Side = {0, -1, 0};
    SendMotionTelemetry(car, 0.01f);
    EXPECT_EQ(TelemetryDatagram.Pitch, 0.0f);
}

TEST_F(MotionTelemetry, WireBytesBeginWithTagAndCount)
{
    uint8_t bytes[kTelemetryPacketSize];
    EncodeTelemetryPacket(TelemetryDatagram, bytes);
    const uint8_t head[8] = {0x3F, 0x14, 0x94, 0xA3, 0x0F, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes, head, 8), 0);
}

// The only test that sends: datagrams reach 127.0.0.1:20782 every second step at 60 frames per
// second and every step at 30.
TEST_F(MotionTelemetry, DatagramsReachTheLocalPortAtTheirCadence)
{
    TelemetryReceiver receiver;
    ASSERT_TRUE(receiver.Bound) << "port " << kTelemetryPort << " is in use";
    FrameTime = 100.0 / 60.0;
    TelemetryTimer = 0.0f;
    int sentAt60 = 0;
    for (int step = 0; step < 10; ++step) {
        SendMotionTelemetry(LevelCar(), 1.0f / 60.0f);
        sentAt60 += static_cast<int>(receiver.Drain().size());
    }
    EXPECT_EQ(sentAt60, 5);

    FrameTime = 100.0 / 30.0;
    std::vector<std::vector<uint8_t>> received;
    for (int step = 0; step < 4; ++step) {
        SendMotionTelemetry(LevelCar(), 1.0f / 30.0f);
        for (auto& datagram : receiver.Drain())
            received.push_back(datagram);
    }
    ASSERT_EQ(received.size(), 4u);
    const uint8_t head[8] = {0x3F, 0x14, 0x94, 0xA3, 0x0F, 0x00, 0x00, 0x00};
    for (const auto& datagram : received) {
        ASSERT_EQ(datagram.size(), 32u);
        EXPECT_EQ(std::memcmp(datagram.data(), head, 8), 0);
    }
}

// The gameplay page's notice sends the player to TelemetryData.txt in the game folder: the
// default content puts it there, beside base/, with the port and layout the game sends.
TEST(MotionTelemetryNote, TheGameFolderDescribesTheDatagram)
{
    std::ifstream file("TelemetryData.txt");
    ASSERT_TRUE(file.good()) << "no TelemetryData.txt in the game folder";
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("port " + std::to_string(kTelemetryPort)), std::string::npos);
    EXPECT_NE(text.find(std::to_string(kTelemetryPacketSize) + " bytes"), std::string::npos);
    EXPECT_NE(text.find("offset 28  float   vertical acceleration"), std::string::npos);
}
