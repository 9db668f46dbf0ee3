/*
 * Wraps POSIX sockets so that callers work with plain descriptors, host-order addresses and simple
 * results instead of errno. Outgoing addresses pass through SocketAddress, and incoming ones are
 * turned back where they arrive. Nothing is remembered between calls: the caller owns each
 * descriptor and closes it once, also after a failed connect or send. For a stream the order is
 * open, connect, send, receive, close; connecting makes the socket non-blocking, and this is what
 * lets PlatformSendAll consult its callback when the peer stalls.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Swaps to network order, so 0x7F000001 goes out as the bytes 127, 0, 0, 1 on any processor.
sockaddr_in SocketAddress(NetAddress address)
{
    sockaddr_in result = {};
    result.sin_family = AF_INET;
    result.sin_port = htons(address.Port);
    result.sin_addr.s_addr = htonl(address.Ipv4);
    return result;
}

} // namespace

bool PlatformParseIpv4(const char* text, uint32_t* ipv4)
{
    in_addr parsed = {};
    if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1)
        return false;
    *ipv4 = ntohl(parsed.s_addr);
    return true;
}

int PlatformOpenUdpSocket()
{
    const int socketId = socket(AF_INET, SOCK_DGRAM, 0);
    return socketId < 0 ? kInvalidSocket : socketId;
}

bool PlatformSendToLoopback(int socketId, uint16_t port, const void* data, size_t size)
{
    return PlatformSendTo(socketId, NetAddress{kLoopbackIpv4, port}, data, size);
}

bool PlatformBindSocket(int socketId, NetAddress local)
{
    const sockaddr_in address = SocketAddress(local);
    return socketId != kInvalidSocket &&
           bind(socketId, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

bool PlatformSetNonBlocking(int socketId)
{
    const int flags = socketId == kInvalidSocket ? -1 : fcntl(socketId, F_GETFL, 0);
    // Adds the flag to those already set; writing O_NONBLOCK alone would clear the others.
    return flags >= 0 && fcntl(socketId, F_SETFL, flags | O_NONBLOCK) == 0;
}

uint16_t PlatformSocketPort(int socketId)
{
    sockaddr_in address = {};
    socklen_t length = sizeof(address);
    if (socketId == kInvalidSocket || getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

bool PlatformSendTo(int socketId, NetAddress destination, const void* data, size_t size)
{
    if (socketId == kInvalidSocket)
        return false;
    const sockaddr_in address = SocketAddress(destination);
    const ssize_t sent = sendto(socketId, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                                sizeof(address));
    return sent == static_cast<ssize_t>(size);
}

int PlatformReceiveFrom(int socketId, void* buffer, size_t capacity, NetAddress* sender)
{
    if (socketId == kInvalidSocket)
        return -1;
    sockaddr_in address = {};
    socklen_t length = sizeof(address);
    // MSG_DONTWAIT returns at once even on a blocking socket. An empty datagram gives 0, which is
    // a message and not the −1 of an empty queue.
    const ssize_t received = recvfrom(socketId, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
                                      &length);
    if (received < 0)
        return -1;
    sender->Ipv4 = ntohl(address.sin_addr.s_addr);
    sender->Port = ntohs(address.sin_port);
    return static_cast<int>(received);
}

bool PlatformWaitReadable(int socketId, int milliseconds)
{
    // poll skips a negative descriptor and just waits, which is what a pass over no socket wants.
    pollfd entry = {socketId, POLLIN, 0};
    return poll(&entry, 1, milliseconds) > 0 && (entry.revents & POLLIN) != 0;
}

void PlatformCloseSocket(int socketId)
{
    if (socketId != kInvalidSocket)
        close(socketId);
}

int PlatformOpenTcpSocket()
{
    const int socketId = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socketId < 0)
        return kInvalidSocket;
    // Set before connecting, because TCP settles its window scaling during the handshake.
    const int bytes = kTcpBufferBytes;
    setsockopt(socketId, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    setsockopt(socketId, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes));
    return socketId;
}

bool PlatformConnect(int socketId, NetAddress server)
{
    // Must come first: a blocking connect would wait for as long as the system likes, out of reach
    // of the time limit below.
    if (!PlatformSetNonBlocking(socketId))
        return false;
    const sockaddr_in address = SocketAddress(server);
    if (connect(socketId, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    pollfd entry = {socketId, POLLOUT, 0};
    if (poll(&entry, 1, kTcpConnectMilliseconds) != 1)
        return false;
    // A socket turns writable when the attempt ends, whether it succeeded or not, so SO_ERROR has
    // to tell the two apart.
    int error = 0;
    socklen_t length = sizeof(error);
    return getsockopt(socketId, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool PlatformSendAll(int socketId, const void* data, size_t size, bool (*mayWait)())
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t sent = socketId == kInvalidSocket ? -1 : send(socketId, bytes, size, MSG_NOSIGNAL);
        if (sent > 0) {
            // send may take part of the data: with 1000 bytes left and 600 taken, the next pass
            // offers the last 400.
            bytes += sent;
            size -= static_cast<size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (mayWait && !mayWait())
                return false;
            pollfd entry = {socketId, POLLOUT, 0};
            // Waits in slices of at most 100 ms, so a stalled peer has mayWait asked again about
            // ten times a second.
            poll(&entry, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

int PlatformReceive(int socketId, void* buffer, size_t capacity)
{
    if (socketId == kInvalidSocket)
        return kReceiveFailed;
    const ssize_t received = recv(socketId, buffer, capacity, MSG_DONTWAIT);
    if (received >= 0)
        return static_cast<int>(received);
    // An interrupted call counts as nothing waiting, so the caller just tries again.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kReceiveWouldBlock : kReceiveFailed;
}

int PlatformListenTcp(NetAddress local)
{
    const int socketId = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socketId < 0)
        return kInvalidSocket;
    const int yes = 1;
    // Lets a restarted listener take a port whose old connections are still in TIME_WAIT.
    setsockopt(socketId, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (!PlatformBindSocket(socketId, local) || listen(socketId, 8) != 0) {
        close(socketId);
        return kInvalidSocket;
    }
    return socketId;
}

int PlatformAccept(int listener, int milliseconds)
{
    if (!PlatformWaitReadable(listener, milliseconds))
        return kInvalidSocket;
    const int socketId = accept(listener, nullptr, nullptr);
    return socketId < 0 ? kInvalidSocket : socketId;
}

void PlatformResetSocket(int socketId)
{
    if (socketId == kInvalidSocket)
        return;
    // Lingering switched on with zero seconds makes close drop unsent data and send a reset.
    const linger abortive = {1, 0};
    setsockopt(socketId, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
    close(socketId);
}
