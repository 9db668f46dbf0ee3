#include "platform/net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int PlatformOpenUdpSocket()
{
    const int socketId = socket(AF_INET, SOCK_DGRAM, 0);
    return socketId < 0 ? kInvalidSocket : socketId;
}

bool PlatformSendToLoopback(int socketId, uint16_t port, const void* data, size_t size)
{
    if (socketId == kInvalidSocket)
        return false;
    sockaddr_in destination = {};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(port);
    destination.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const ssize_t sent = sendto(socketId, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&destination),
                                sizeof(destination));
    return sent == static_cast<ssize_t>(size);
}

void PlatformCloseSocket(int socketId)
{
    if (socketId != kInvalidSocket)
        close(socketId);
}
