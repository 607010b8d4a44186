#pragma once

// Test side of the wire: hand-built request frames (with a bitwise CRC of its own, independent
// of the simulator's table), answer parsing and a loopback client with bounded waits.

#include "simulator/sim_device.h"
#include "simulator/sim_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qcx::sim::test {

inline constexpr auto kWait = std::chrono::seconds(5);

inline uint16_t bitwiseCrc(std::string_view bytes) {
    uint16_t crc = 0;
    for (char c : bytes) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(c) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

inline std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

inline std::string request(char start, uint8_t address, uint16_t sequence,
                           std::string_view payload) {
    std::string frame(1, start);
    frame += hex(address, 2) + hex(sequence, 4);
    frame += payload;
    frame += hex(bitwiseCrc(frame), 4) + "\r";
    return frame;
}

inline std::string service(uint16_t sequence, std::string_view payload, uint8_t address = 0) {
    return request('%', address, sequence, payload);
}

inline std::string control(uint16_t sequence, std::string_view payload, uint8_t address = 0) {
    return request('#', address, sequence, payload);
}

struct Answer {
    uint8_t address = 0;
    uint16_t sequence = 0;
    bool acknowledge = false;
    std::string payload;  // data answers
    std::string crcEcho;  // acknowledges
    bool crcValid = true; // data answers
};

// Reads one answer frame (from "!" to CR) as the program's decoder would take it.
inline Answer parseAnswer(const std::string& frame) {
    Answer answer;
    EXPECT_GE(frame.size(), 12u) << frame;
    if (frame.size() < 12) {
        return answer;
    }
    answer.address = static_cast<uint8_t>(std::stoul(frame.substr(1, 2), nullptr, 16));
    answer.sequence = static_cast<uint16_t>(std::stoul(frame.substr(3, 4), nullptr, 16));
    const size_t body = frame.size() - 1; // without CR
    if (body == 11) {
        answer.acknowledge = true;
        answer.crcEcho = frame.substr(7, 4);
        return answer;
    }
    answer.payload = frame.substr(7, body - 11);
    answer.crcValid = bitwiseCrc(std::string_view(frame).substr(0, body - 4)) ==
                      static_cast<uint16_t>(std::stoul(frame.substr(body - 4, 4), nullptr, 16));
    return answer;
}

// A clock for the device that moves only when the test moves it.
class ManualTime {
public:
    SimDevice::Clock clock() {
        return [this] { return std::chrono::steady_clock::time_point{} + now(); };
    }
    void advance(std::chrono::milliseconds step) { ms_ += step.count(); }

private:
    std::chrono::milliseconds now() const { return std::chrono::milliseconds(ms_.load()); }
    std::atomic<int64_t> ms_{0};
};

// A loopback TCP client of the simulator.
class Client {
public:
    explicit Client(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~Client() { close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }

    void send(std::string_view bytes) {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }

    // The next frame up to and including its CR; nullopt when none came within the bound or
    // the connection ended.
    std::optional<std::string> readFrame(std::chrono::milliseconds bound = kWait) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            const size_t end = buffer_.find('\r');
            if (end != std::string::npos) {
                std::string frame = buffer_.substr(0, end + 1);
                buffer_.erase(0, end + 1);
                return frame;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd pfd{fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char chunk[4096];
            const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) {
                closedByPeer_ = n == 0;
                resetByPeer_ = n < 0 && errno == ECONNRESET;
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Sends a request and returns the raw answer frame ("" when none came).
    std::string exchange(const std::string& frame) {
        send(frame);
        return readFrame().value_or("");
    }

    Answer ask(const std::string& frame) {
        const std::string raw = exchange(frame);
        EXPECT_FALSE(raw.empty()) << "no answer to " << frame;
        return raw.empty() ? Answer{} : parseAnswer(raw);
    }

    bool closedByPeer() const { return closedByPeer_; }
    bool resetByPeer() const { return resetByPeer_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closedByPeer_ = false;
    bool resetByPeer_ = false;
    std::string buffer_;
};

// A simulator on a free loopback port and one connected client.
class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server_.start("127.0.0.1", 0, error)) << error;
        client_ = std::make_unique<Client>(server_.port());
        ASSERT_TRUE(client_->connected());
    }

    SimDevice& device() { return server_.device(); }
    Client& client() { return *client_; }

    // Proves that nothing answered the frames sent before: the next frame on the stream must
    // be the answer to this probe, which carries a sequence number of its own.
    void expectNothingBeforeProbe(uint8_t address = 0) {
        const uint16_t probe = 0xBEEF;
        client().send(service(probe, "?DS", address));
        const auto frame = client().readFrame();
        ASSERT_TRUE(frame.has_value()) << "the probe got no answer";
        EXPECT_EQ(parseAnswer(*frame).sequence, probe) << "unexpected answer: " << *frame;
    }

    // Switches the device to the test's manual clock.
    ManualTime& manualTime() {
        device().setClock(time_.clock());
        return time_;
    }

    ManualTime time_; // declared first: the device may read it until the server stops
    SimulatorServer server_;
    std::unique_ptr<Client> client_;
};

} // namespace qcx::sim::test
