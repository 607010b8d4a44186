/*
 * Wraps POSIX stream sockets so the service cycle never has to wait. ListenSocket::open resolves
 * the address, binds and listens on the first candidate that works, and makes it non-blocking.
 * acceptWaiting hands out accepted descriptors, which ClientConnection::adopt takes ownership of.
 * ClientConnection reads whatever has arrived and keeps unsent output in queued_, so the caller
 * has to call flush again in later cycles until that queue drains.
 */
#include "remote/server_socket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qcx::remote {

namespace {

// Reads the current flags first so that O_NONBLOCK is added to them rather than replacing them.
bool setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// EINTR counts as "try again later", so an interrupted call reports Nothing or true instead of a
// failure.
bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

bool ListenSocket::open(const std::string& address, uint16_t port, std::string& error) {
    // Reopening first drops any earlier descriptor and resets port_ to 0, so if every candidate
    // fails, fd_ stays -1.
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With an empty address the node is null, and AI_PASSIVE then yields the wildcard address,
    // meaning all interfaces. AI_NUMERICSERV matches the decimal port string.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int rc =
        ::getaddrinfo(address.empty() ? nullptr : address.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        error = std::string("cannot use address ") + address + ": " + ::gai_strerror(rc);
        return false;
    }
    // From here, error holds the reason of the most recent candidate that failed.
    error.clear();
    for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
        // SOCK_CLOEXEC keeps the listening descriptor out of any child process.
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            error = std::strerror(errno);
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Short-circuit order means errno comes from whichever of bind, listen or fcntl failed
        // first. The backlog is 8 pending connections.
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) != 0 || ::listen(fd, 8) != 0 ||
            !setNonBlocking(fd)) {
            error = std::strerror(errno);
            ::close(fd);
            continue;
        }
        // Reads back the port actually bound, which differs from the one requested when port 0
        // asked the system to pick.
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
        port_ = bound.ss_family == AF_INET6
                    ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                    : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        fd_ = fd;
        // The first candidate that binds wins; the remaining addresses are not tried.
        break;
    }
    ::freeaddrinfo(found);
    return fd_ >= 0;
}

int ListenSocket::acceptWaiting() {
    if (fd_ < 0) {
        return -1;
    }
    // On the non-blocking listener this returns -1 both when nothing waits and on a real error.
    // The accepted descriptor is itself non-blocking, so read and flush never wait.
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return fd;
}

void ListenSocket::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    port_ = 0;
}

void ClientConnection::adopt(int fd) {
    // Any previous connection and its queue are dropped, and the new descriptor is owned from now
    // on.
    close();
    fd_ = fd;
}

ClientConnection::ReadResult ClientConnection::read(char* buffer, size_t size, size_t& count) {
    // count is 0 for every result except Data.
    count = 0;
    if (fd_ < 0) {
        return ReadResult::Closed;
    }
    const ssize_t n = ::recv(fd_, buffer, size, 0);
    if (n > 0) {
        count = static_cast<size_t>(n);
        return ReadResult::Data;
    }
    if (n < 0 && wouldBlock(errno)) {
        return ReadResult::Nothing;
    }
    // recv returning 0, meaning the peer shut down in an orderly way, and any other error both end
    // up here.
    return ReadResult::Closed;
}

bool ClientConnection::write(std::string_view bytes) {
    if (fd_ < 0) {
        return false;
    }
    // Bytes are appended even beyond kMaxQueued. A false return leaves them queued, and the caller
    // decides whether to close.
    queued_.append(bytes);
    if (!flush()) {
        return false;
    }
    return queued_.size() <= kMaxQueued;
}

bool ClientConnection::flush() {
    while (!queued_.empty()) {
        // send may take only part of the queue, so the sent prefix is erased and the loop retries.
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE.
        const ssize_t n = ::send(fd_, queued_.data(), queued_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            queued_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && wouldBlock(errno)) {
            return true;
        } else {
            return false;
        }
    }
    return true;
}

void ClientConnection::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // Bytes still unsent are discarded with the connection.
    queued_.clear();
}

} // namespace qcx::remote
