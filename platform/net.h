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
