// Sockets over POSIX: the UDP senders, the old game server's datagram socket and the web
// client's TCP exchange. Start-up and clean-up of the socket library are not needed here.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kInvalidSocket = -1;

// An IPv4 address and port, both in host byte order.
struct NetAddress {
    uint32_t Ipv4 = 0;
    uint16_t Port = 0;
};
constexpr uint32_t kLoopbackIpv4 = 0x7F000001u;   // 127.0.0.1
constexpr uint32_t kAnyIpv4 = 0;

// Dotted-quad text ("192.0.2.7") to an address; false, leaving ipv4 alone, for anything else.
bool PlatformParseIpv4(const char* text, uint32_t* ipv4);

int PlatformOpenUdpSocket();                 // IPv4 datagram socket, kInvalidSocket on failure
// One datagram to 127.0.0.1 on the given port; false when it did not go out.
bool PlatformSendToLoopback(int socket, uint16_t port, const void* data, size_t size);
bool PlatformBindSocket(int socket, NetAddress local);
bool PlatformSetNonBlocking(int socket);
// The local port a bound socket has (0 when it has none).
uint16_t PlatformSocketPort(int socket);
// One datagram to the address; false when it did not go out.
bool PlatformSendTo(int socket, NetAddress destination, const void* data, size_t size);
// One waiting datagram of at most capacity bytes with its sender; the bytes read, or −1 when
// none was waiting. A longer datagram is cut to capacity.
int PlatformReceiveFrom(int socket, void* buffer, size_t capacity, NetAddress* sender);
// Waits at most milliseconds until the socket has something to read; true when it has.
bool PlatformWaitReadable(int socket, int milliseconds);
void PlatformCloseSocket(int socket);

// The web client's stream socket: IPv4 TCP with 65,536-byte receive and send buffers.
constexpr int kTcpBufferBytes = 65536;
constexpr int kTcpConnectMilliseconds = 10000;
int PlatformOpenTcpSocket();                 // kInvalidSocket on failure
// Connects within kTcpConnectMilliseconds and leaves the socket non-blocking; false on refusal,
// time-out or any other failure.
bool PlatformConnect(int socket, NetAddress server);
// Sends every byte, waiting while the socket would block; false on any other failure. A
// closed peer never raises a signal. Whenever the socket would block, mayWait (when given) is
// asked first: false gives up the send, so a peer that never reads cannot hold the caller.
bool PlatformSendAll(int socket, const void* data, size_t size, bool (*mayWait)() = nullptr);
// What one receive on a non-blocking stream socket gave.
constexpr int kReceiveWouldBlock = -1;   // nothing waiting yet
constexpr int kReceiveFailed = -2;       // a reset, or a socket that is not connected
// Bytes received (above 0), 0 when the peer has closed, or one of the two values above.
int PlatformReceive(int socket, void* buffer, size_t capacity);
// A TCP listener on the address (port 0: any free one), for test servers.
int PlatformListenTcp(NetAddress local);
int PlatformAccept(int listener, int milliseconds);   // kInvalidSocket when nobody came in time
// Closes a stream socket so that the peer sees a reset rather than an orderly end.
void PlatformResetSocket(int socket);
