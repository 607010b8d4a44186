#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <vector>

namespace qcx::platform {

// Splits "host", "host:port", "[v6]:port" or a bare IPv6 address into host and port.
// False when the port is not a number from 1 to 65535 or the host is empty.
bool splitHostPort(const std::string& address, uint16_t defaultPort, std::string& host,
                   uint16_t& port);

// A TCP client socket with a non-blocking connection attempt.
class TcpClient {
public:
    TcpClient() = default;
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;
    ~TcpClient() { close(); }

    // One address a host name resolved to.
    struct Endpoint {
        sockaddr_storage address{};
        socklen_t length = 0;
        int family = 0;
        int protocol = 0;
    };

    // Resolves the address and starts connecting without waiting. False (with a reason) when the
    // address cannot be used.
    bool startConnect(const std::string& address, uint16_t defaultPort, std::string& error);
    // Starts connecting to the first endpoint that takes an attempt; an attempt that fails later
    // moves on to the next endpoint, as a name with several addresses needs.
    bool startConnect(std::vector<Endpoint> endpoints, std::string& error);
    // True once the connection is established; never waits.
    bool connected();
    // True after the attempt has failed for good.
    bool failed() const { return failed_; }
    bool isOpen() const { return fd_ >= 0; }
    // Bytes waiting to be read, or -1 on error.
    int available() const;
    // Waits up to timeoutMs for data, then reads up to `size` bytes. Returns the count read,
    // 0 when the peer closed the connection, -1 on timeout or error.
    ssize_t read(uint8_t* buffer, size_t size, int timeoutMs);
    // Reads up to `size` bytes, blocking up to the receive timeout. Same results as read().
    ssize_t receive(uint8_t* buffer, size_t size);
    // Receive timeout of receive(), in ms.
    void setReceiveTimeout(uint32_t ms);
    // Waits up to timeoutMs for data to arrive; true when some is waiting.
    bool waitReadable(int timeoutMs) const;
    bool writeAll(const uint8_t* data, size_t size);
    void close();

private:
    // Starts an attempt with the next endpoint that takes one; false when none is left.
    bool tryNextEndpoint(std::string& error);

    std::vector<Endpoint> endpoints_;
    size_t nextEndpoint_ = 0;
    int fd_ = -1;
    bool connected_ = false;
    bool failed_ = false;
    uint32_t receiveTimeoutMs_ = 3000;
    bool blocking_ = false;
};

} // namespace qcx::platform
