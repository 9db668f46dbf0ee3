// Sockets over POSIX: what the game sends by UDP to programs on the local machine.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kInvalidSocket = -1;

int PlatformOpenUdpSocket();                 // IPv4 datagram socket, kInvalidSocket on failure
// One datagram to 127.0.0.1 on the given port; false when it did not go out.
bool PlatformSendToLoopback(int socket, uint16_t port, const void* data, size_t size);
void PlatformCloseSocket(int socket);
