#pragma once

// The client side of the remote line protocol for tests: a loopback TCP connection whose reads
// never wait, so that a test can drive the server and the client from one thread.

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qcx::test {

class LineClient {
public:
    LineClient() = default;
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;
    ~LineClient() { close(); }

    bool connect(uint16_t port) {
        close();
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return fd_ >= 0 &&
               ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    // Sends everything, waiting for room at most `waitMs` per attempt.
    bool send(std::string_view bytes, int waitMs = 10000) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                bytes.remove_prefix(static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd_, POLLOUT, 0};
                if (::poll(&p, 1, waitMs) <= 0) {
                    return false;
                }
                continue;
            }
            return false;
        }
        return true;
    }

    // Takes what has arrived without waiting; false once the server has closed the connection.
    bool poll() {
        char buffer[4096];
        while (true) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                received_.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) {
                return false;
            }
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
    }

    // The first complete reply line (CR LF included), removed from what was received.
    std::optional<std::string> takeLine() {
        const size_t end = received_.find("\r\n");
        if (end == std::string::npos) {
            return std::nullopt;
        }
        std::string line = received_.substr(0, end + 2);
        received_.erase(0, end + 2);
        return line;
    }

    // Waits up to `waitMs` for a complete reply line.
    std::optional<std::string> readLine(int waitMs = 30000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (true) {
            if (auto line = takeLine()) {
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
                !poll()) {
                return takeLine();
            }
        }
    }

    // Sends a request and waits for its reply line; "(no reply)" when none comes.
    std::string ask(std::string_view request, int waitMs = 30000) {
        if (!send(request)) {
            return "(not sent)";
        }
        return readLine(waitMs).value_or("(no reply)");
    }

    const std::string& received() const { return received_; }

    // Whether the server's end has taken everything sent so far (it waits there to be read).
    bool delivered() const {
        int unacknowledged = 0;
        return ::ioctl(fd_, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
    }

    // Stops sending, as a client that leaves does; it can still read.
    bool stopSending() { return ::shutdown(fd_, SHUT_WR) == 0; }
    // Whether the server's end has taken the end of what this client sends.
    bool stopDelivered() const {
        tcp_info info{};
        socklen_t length = sizeof info;
        return ::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
               info.tcpi_state == TCP_FIN_WAIT2;
    }

    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        received_.clear();
    }

private:
    int fd_ = -1;
    std::string received_;
};

} // namespace qcx::test
