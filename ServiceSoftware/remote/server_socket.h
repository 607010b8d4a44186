#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qcx::remote {

// A listening TCP socket that never blocks: accept only takes a connection already waiting.
class ListenSocket {
public:
    ListenSocket() = default;
    ListenSocket(const ListenSocket&) = delete;
    ListenSocket& operator=(const ListenSocket&) = delete;
    ~ListenSocket() { close(); }

    // Binds to address:port (port 0 picks a free one) and listens. False with a reason.
    bool open(const std::string& address, uint16_t port, std::string& error);
    // A waiting connection as a non-blocking descriptor, or -1 when none is waiting.
    int acceptWaiting();
    uint16_t port() const { return port_; }
    bool isOpen() const { return fd_ >= 0; }
    void close();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// One accepted connection: reads what has arrived, and writes without waiting by queueing
// what the peer cannot take yet.
class ClientConnection {
public:
    enum class ReadResult { Data, Nothing, Closed };

    ClientConnection() = default;
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;
    ~ClientConnection() { close(); }

    void adopt(int fd);
    bool isOpen() const { return fd_ >= 0; }
    // Reads up to `size` bytes that are already there. Closed: the peer closed or it failed.
    ReadResult read(char* buffer, size_t size, size_t& count);
    // Queues `bytes` and sends as much as the peer takes now. False when the connection failed
    // or the peer has left more unread than kMaxQueued.
    bool write(std::string_view bytes);
    // Sends more of the queue; false when the connection failed.
    bool flush();
    void close();

    static constexpr size_t kMaxQueued = 1024 * 1024;

private:
    int fd_ = -1;
    std::string queued_;
};

} // namespace qcx::remote
