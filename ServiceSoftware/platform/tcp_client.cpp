/*
 * Connects a TCP client without waiting. An address string is split into host and port; numeric
 * hosts become endpoints at once, while names go to the HostResolver, whose result connected()
 * collects on later calls. Endpoints are tried in turn: connected() polls the pending socket and,
 * when an attempt is refused, moves on to the next endpoint. Once connected, setReceiveTimeout
 * switches the socket to blocking with kernel timeouts so receive() is one recv; until then
 * receive() falls back to poll and read. close() resets all state, and every startConnect calls it
 * first.
 */
#include "platform/tcp_client.h"

#include "platform/number_readers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qcx::platform {

bool splitHostPort(const std::string& address, uint16_t defaultPort, std::string& host,
                   uint16_t& port) {
    std::string portText;
    // Bracketed form: "[::1]:8080" gives host "::1" and port text "8080", "[::1]" keeps the
    // default port, and "[::1]x" or "[::1]:" fail.
    if (!address.empty() && address.front() == '[') {
        auto close = address.find(']');
        if (close == std::string::npos) {
            return false;
        }
        host = address.substr(1, close - 1);
        if (close + 1 < address.size()) {
            if (address[close + 1] != ':') {
                return false;
            }
            portText = address.substr(close + 2);
            if (portText.empty()) {
                return false;
            }
        }
    } else {
        auto first = address.find(':');
        // Exactly one colon means host:port; none, or two and more, make the whole text the host,
        // so "fe80::1" keeps the default port.
        if (first != std::string::npos && address.find(':', first + 1) == std::string::npos) {
            host = address.substr(0, first);
            portText = address.substr(first + 1);
            if (portText.empty()) {
                return false;
            }
        } else {
            host = address; // a name, an IPv4 address or a bare IPv6 address
        }
    }
    if (host.empty()) {
        return false;
    }
    port = defaultPort;
    if (!portText.empty()) {
        // Port 0 is refused, as is any text parsePlainInteger does not take as a uint16_t.
        const auto value = parsePlainInteger<uint16_t>(portText);
        if (!value || *value == 0) {
            return false;
        }
        port = *value;
    }
    return true;
}

bool TcpClient::startConnect(const std::string& address, uint16_t defaultPort, std::string& error) {
    close();
    std::string host;
    uint16_t port = 0;
    if (!splitHostPort(address, defaultPort, host, port)) {
        error = "invalid address: " + address;
        return false;
    }
    std::vector<Endpoint> endpoints;
    // When numericEndpoints gives endpoints, the attempt starts now; otherwise true is returned
    // before any socket exists, and connected() takes the lookup's result later.
    if (numericEndpoints(host, port, endpoints)) {
        return startConnect(std::move(endpoints), error);
    }
    resolver_.start(host, port);
    resolving_ = true;
    return true;
}

void TcpClient::takeLookup() {
    std::vector<Endpoint> endpoints;
    std::string error;
    // Idle and Pending leave resolving_ set, so the next connected() polls again. Failed also sets
    // lookupFailed_, which tells a name without an address apart from a refused connection.
    switch (resolver_.poll(endpoints, error)) {
    case HostResolver::State::Idle:
    case HostResolver::State::Pending:
        return;
    case HostResolver::State::Failed:
        resolving_ = false;
        failed_ = true;
        lookupFailed_ = true;
        error_ = error;
        return;
    case HostResolver::State::Resolved:
        resolving_ = false;
        if (!startConnect(std::move(endpoints), error)) {
            failed_ = true;
            error_ = error;
        }
        return;
    }
}

bool TcpClient::startConnect(std::vector<Endpoint> endpoints, std::string& error) {
    close();
    endpoints_ = std::move(endpoints);
    nextEndpoint_ = 0;
    if (!tryNextEndpoint(error)) {
        // error stays empty only when the list was empty, since every failed attempt writes a
        // reason.
        if (error.empty()) {
            error = "no address to connect to";
        }
        return false;
    }
    return true;
}

bool TcpClient::tryNextEndpoint(std::string& error) {
    while (nextEndpoint_ < endpoints_.size()) {
        // The index moves on before the attempt, so a failure found later by connected() resumes
        // with the following endpoint.
        const Endpoint& e = endpoints_[nextEndpoint_++];
        int fd = ::socket(e.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, e.protocol);
        if (fd < 0) {
            error = std::string("cannot create a socket: ") + strerror(errno);
            continue;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&e.address), e.length);
        // A non-blocking connect normally gives EINPROGRESS, and connected() finishes it; rc 0 is
        // a connection made at once.
        if (rc == 0 || errno == EINPROGRESS) {
            fd_ = fd;
            connected_ = rc == 0;
            return true;
        }
        error = std::string("cannot connect: ") + strerror(errno);
        ::close(fd);
    }
    return false;
}

bool TcpClient::connected() {
    if (connected_) {
        return true;
    }
    if (resolving_) {
        takeLookup();
    }
    if (fd_ < 0 || failed_) {
        return false;
    }
    // A zero timeout never waits; writable means the attempt ended, and SO_ERROR tells whether it
    // succeeded.
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0) {
        return false;
    }
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        // This address refused; the next one of the same name may still take the connection.
        ::close(fd_);
        fd_ = -1;
        error_ = std::string("cannot connect: ") + strerror(err != 0 ? err : errno);
        std::string error;
        if (!tryNextEndpoint(error)) {
            failed_ = true;
        }
        // True only when the next endpoint connected at once; otherwise the next call polls its
        // new socket.
        return connected_;
    }
    connected_ = true;
    return true;
}

void TcpClient::setReceiveTimeout(uint32_t ms) {
    // Nothing changes when the socket is closed, or when it already blocks with this timeout.
    if (fd_ < 0 || (blocking_ && ms == receiveTimeoutMs_)) {
        return;
    }
    // Once connected the socket blocks with a receive timeout: one system call per read.
    if (!blocking_) {
        const int flags = ::fcntl(fd_, F_GETFL);
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        // After 3 s, a blocked send fails with EAGAIN, and writeAll then polls up to another 3 s.
        timeval send{3, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send);
        blocking_ = true;
    }
    // For example, 2500 ms gives 2 s and 500000 µs; 0 ms becomes 1 ms below.
    timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    if (ms == 0) {
        tv.tv_usec = 1000; // zero would mean "wait for ever"
    }
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    receiveTimeoutMs_ = ms;
}

ssize_t TcpClient::receive(uint8_t* buffer, size_t size) {
    if (fd_ < 0 || !connected_) {
        return -1;
    }
    if (!blocking_) {
        // Before the switch to blocking, the wait is a poll of receiveTimeoutMs_, 3000 ms by
        // default.
        return read(buffer, size, static_cast<int>(receiveTimeoutMs_));
    }
    ssize_t n;
    do {
        n = ::recv(fd_, buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    // An expired SO_RCVTIMEO gives EAGAIN and so -1, the same as a timeout of read().
    return n < 0 ? -1 : n;
}

int TcpClient::available() const {
    if (fd_ < 0) {
        return -1;
    }
    int count = 0;
    if (::ioctl(fd_, FIONREAD, &count) != 0) {
        return -1;
    }
    return count;
}

bool TcpClient::waitReadable(int timeoutMs) const {
    if (fd_ < 0) {
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

ssize_t TcpClient::read(uint8_t* buffer, size_t size, int timeoutMs) {
    if (fd_ < 0 || !connected_) {
        return -1;
    }
    if (!waitReadable(timeoutMs)) {
        return -1;
    }
    ssize_t n;
    do {
        // MSG_DONTWAIT keeps even a blocking socket from waiting here. Only EAGAIN maps to -1
        // explicitly; other errors come back as recv's -1.
        n = ::recv(fd_, buffer, size, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return -1;
    }
    return n;
}

bool TcpClient::writeAll(const uint8_t* data, size_t size) {
    if (fd_ < 0 || !connected_) {
        return false;
    }
    size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL makes a closed peer give EPIPE instead of raising SIGPIPE.
        ssize_t n = ::send(fd_, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd_, POLLOUT, 0};
                // Each stall may wait up to 3 s for room before the write gives up.
                if (::poll(&p, 1, 3000) <= 0) {
                    return false;
                }
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void TcpClient::close() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
    connected_ = false;
    blocking_ = false;
    // Back to the default of the header, so a new connection polls with 3 s again.
    receiveTimeoutMs_ = 3000;
    endpoints_.clear();
    nextEndpoint_ = 0;
    resolving_ = false; // a lookup still running ends unheard
    failed_ = false;
    lookupFailed_ = false;
    error_.clear();
}

} // namespace qcx::platform
