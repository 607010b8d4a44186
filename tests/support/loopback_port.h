#pragma once

// A loopback TCP port held by the test for as long as the object lives, so that no other
// socket of this or another process can take it meanwhile.

#include "platform/host_resolver.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qcx::test {

class LoopbackPort {
public:
    enum class Mode {
        Listening, // takes connections (they wait in its queue)
        Refusing,  // only bound: every connection attempt to it is refused
    };

    explicit LoopbackPort(Mode mode) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address_;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address_), length) != 0 ||
            (mode == Mode::Listening && ::listen(fd_, 1) != 0) ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &length) != 0) {
            address_.sin_port = 0;
        }
    }
    ~LoopbackPort() { ::close(fd_); }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    // 0 when no port could be taken.
    uint16_t port() const { return ntohs(address_.sin_port); }
    platform::Endpoint endpoint() const {
        platform::Endpoint e;
        std::memcpy(&e.address, &address_, sizeof address_);
        e.length = sizeof address_;
        e.family = AF_INET;
        return e;
    }
    bool hasPendingConnection() const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    // Stops listening but keeps the port bound: a listener that allows address reuse, as the
    // program's does, may now listen on it, while the port is never handed out to anyone else.
    void stopListening() { ::shutdown(fd_, SHUT_RDWR); }

private:
    int fd_ = -1;
    sockaddr_in address_{};
};

} // namespace qcx::test
