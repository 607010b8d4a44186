/*
 * Talks to the program's remote interface over loopback TCP, one connection per call, so no call
 * ever sees another's bytes. remoteAsk sends a request and reads up to the first CR LF, remoteJunk
 * sends bytes and hangs up, freeLoopbackPort picks a port for the program, and replyElements
 * counts the parts of a line remoteAsk returned.
 */
#include "soak/soak_remote.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace qcx::soak {

namespace {

// Gives -1 when the socket cannot be created or the connect fails. A socket whose connect failed
// is closed here, so callers only close what they got.
int connectLoopback(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

} // namespace

std::optional<std::string> remoteAsk(uint16_t port, std::string_view request,
                                     std::chrono::milliseconds limit) {
    const int fd = connectLoopback(port);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> reply;
    // MSG_NOSIGNAL turns a peer that already closed into an error return instead of a SIGPIPE. A
    // short send leaves reply empty.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size())) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::string received;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            // Polling in 100 ms slices keeps the deadline checked while nothing arrives.
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // A peer that closes before sending CR LF ends the wait with no reply.
            if (n <= 0) {
                break;
            }
            received.append(buffer, static_cast<size_t>(n));
            if (const size_t end = received.find("\r\n"); end != std::string::npos) {
                // Bytes after the first CR LF are dropped.
                reply = received.substr(0, end + 2);
                break;
            }
        }
    }
    ::close(fd);
    return reply;
}

void remoteJunk(uint16_t port, std::string_view junk) {
    const int fd = connectLoopback(port);
    if (fd >= 0) {
        (void)::send(fd, junk.data(), junk.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
}

// Binding to port 0 lets the kernel choose the port. The socket is closed before returning, so the
// port may be taken again before the program binds it. Returns 0 when any step fails.
uint16_t freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

size_t replyElements(std::string_view reply) {
    if (!reply.starts_with('>') || !reply.ends_with("\r\n")) {
        return 0;
    }
    // Example: ">a<b<c\r\n" keeps "a<b<c", whose two "<" give 3. A bare ">\r\n" still counts 1.
    reply = reply.substr(1, reply.size() - 3);
    return static_cast<size_t>(std::count(reply.begin(), reply.end(), '<')) + 1;
}

} // namespace qcx::soak
