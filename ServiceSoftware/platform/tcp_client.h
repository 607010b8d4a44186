#pragma once

#include "platform/host_resolver.h"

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

// A TCP client socket with a connection attempt that never waits, not even for a name lookup.
class TcpClient {
public:
    using Endpoint = platform::Endpoint;

    explicit TcpClient(NameLookup lookup = systemNameLookup()) : resolver_(std::move(lookup)) {}
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;
    ~TcpClient() { close(); }

    // Starts connecting without waiting: at once to a numeric address, after a lookup on a
    // helper thread to a name. False (with a reason) when the address cannot be used.
    bool startConnect(const std::string& address, uint16_t defaultPort, std::string& error);
    // Starts connecting to the first endpoint that takes an attempt; an attempt that fails later
    // moves on to the next endpoint, as a name with several addresses needs.
    bool startConnect(std::vector<Endpoint> endpoints, std::string& error);
    // True once the connection is established; never waits.
    bool connected();
    // True after the attempt has failed for good; error() tells why.
    bool failed() const { return failed_; }
    // True after the attempt failed because the name has no address.
    bool lookupFailed() const { return lookupFailed_; }
    const std::string& error() const { return error_; }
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

    // Takes the result of a name lookup, once there is one, and starts the attempt with it.
    void takeLookup();

    HostResolver resolver_;
    bool resolving_ = false;
    bool lookupFailed_ = false;
    std::string error_;
    std::vector<Endpoint> endpoints_;
    size_t nextEndpoint_ = 0;
    int fd_ = -1;
    bool connected_ = false;
    bool failed_ = false;
    uint32_t receiveTimeoutMs_ = 3000;
    bool blocking_ = false;
};

} // namespace qcx::platform
