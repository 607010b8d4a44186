// The Ethernet link against a scripted peer on a real loopback socket.
#include "link/crc.h"
#include "link/eth/eth_link.h"
#include "link/transactions.h"
#include "platform/clock.h"
#include "support/held_name_server.h"
#include "support/recording_link_host.h"
#include "support/wait_until.h"
#include "unit/link/scripted_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qcx::link {
namespace {

std::string answerFrame(const std::string& request, const std::string& payload) {
    // Same address and sequence number as the request.
    std::string head = "!" + request.substr(1, 6) + payload;
    char crc[5];
    std::snprintf(crc, sizeof crc, "%04X",
                  crc16(reinterpret_cast<const uint8_t*>(head.data()), head.size()));
    return head + crc + "\r";
}

// Accepts one connection and answers each request frame with what `respond` returns: a list
// of chunks, each written with its own send. A chunk marked to follow a pause of the receiver
// waits until the receiver has paused (notePause) once more since the last such chunk.
class ScriptedPeer {
public:
    struct Chunk {
        std::string bytes;
        bool afterPause = false;
    };
    using Responder = std::function<std::vector<Chunk>(const std::string& request)>;

    explicit ScriptedPeer(Responder respond) : respond_(std::move(respond)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 1);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedPeer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            paused_.notify_all();
        }
        thread_.join();
        ::close(listener_);
    }
    uint16_t port() const { return port_; }
    void closeConnection() { closeRequested_ = true; }
    void notePause() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++pauses_;
        paused_.notify_all();
    }

private:
    void serve() {
        int fd = -1;
        std::string pending;
        while (!stop_) {
            if (fd >= 0 && closeRequested_) {
                ::close(fd);
                fd = -1;
            }
            pollfd p{fd >= 0 ? fd : listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            if (fd < 0) {
                fd = ::accept(listener_, nullptr, nullptr);
                continue;
            }
            char buffer[1024];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::close(fd);
                fd = -1;
                continue;
            }
            pending.append(buffer, static_cast<size_t>(n));
            size_t cr;
            while ((cr = pending.find('\r')) != std::string::npos) {
                const std::string request = pending.substr(0, cr + 1);
                pending.erase(0, cr + 1);
                for (const Chunk& chunk : respond_(request)) {
                    if (chunk.afterPause && !awaitPause()) {
                        break;
                    }
                    ::send(fd, chunk.bytes.data(), chunk.bytes.size(), MSG_NOSIGNAL);
                }
            }
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }

    bool awaitPause() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!paused_.wait_for(lock, test::kEventWait,
                              [this] { return stop_ || pauses_ > pausesUsed_; }) ||
            stop_) {
            return false;
        }
        ++pausesUsed_;
        return true;
    }

    Responder respond_;
    std::mutex mutex_;
    std::condition_variable paused_;
    int pauses_ = 0;
    int pausesUsed_ = 0;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> closeRequested_{false};
};

// The system clock, telling whoever listens when the link pauses for a millisecond.
class PauseReportingClock final : public platform::Clock {
public:
    int64_t steadyMs() const override { return system_.steadyMs(); }
    void sleepMs(int64_t ms) override {
        system_.sleepMs(ms);
        if (ms == 1 && onPause) {
            onPause();
        }
    }
    int64_t calendarSeconds() const override { return system_.calendarSeconds(); }
    std::tm localTime() const override { return system_.localTime(); }

    std::function<void()> onPause;

private:
    platform::SystemClock system_;
};

// The parts an Ethernet link works with, with Ethernet chosen as the link in use.
struct EthLinkStack {
    EthLinkStack(platform::Clock& clock_, platform::NameLookup lookup)
        : clock(clock_),
          eth({conn, rx, tx, clock_, host, random, numberFormat, options}, std::move(lookup)) {
        conn.ConETH = true;
    }

    ConnectionState conn;
    ReceiveState rx;
    test::RecordingLinkHost host;
    platform::Clock& clock;
    platform::PseudoRandom random;
    platform::NumberFormat numberFormat = platform::NumberFormat::invariant();
    LinkOptions options;
    testing::SilentChannel usb;
    Transactions tx{conn, rx, usb, eth, host, [this](int64_t ms) { clock.sleepMs(ms); }};
    EthLink eth;
};

class EthLinkTest : public ::testing::Test {
protected:
    void connectTo(const ScriptedPeer& peer) {
        link.host.ethernetAddress = "127.0.0.1:" + std::to_string(peer.port());
        ASSERT_TRUE(test::stepUntil([&] { return link.conn.FTDI_Connected; },
                                    [&] { link.eth.ETH_ComManagement(); }));
        ASSERT_EQ(link.eth.stateConnection, EthState::Identify);
        EXPECT_EQ(link.host.lastStatus(), "Device DataLink connected");
        link.tx.ETH_QueryTimeout = 300; // keeps the timeouts of these tests short
    }
    bool query(const char* payload) {
        return link.tx.Service_Query(0, static_cast<uint32_t>(std::strlen(payload)),
                                     reinterpret_cast<const uint8_t*>(payload));
    }
    std::string answer() const { return std::string(link.rx.USB_FrameData); }

    PauseReportingClock clock;
    EthLinkStack link{clock, platform::systemNameLookup()};
};

TEST_F(EthLinkTest, AnAnswerInPiecesIsCompletedWithAPauseAfterEveryRound) {
    // Each piece after the first is sent only once the receiver has counted a round down and
    // paused, so every piece arrives in a read of its own.
    ScriptedPeer peer([](const std::string& request) {
        const std::string frame = answerFrame(request, "00700005");
        return std::vector<ScriptedPeer::Chunk>{
            {frame.substr(0, 5)}, {frame.substr(5, 4), true}, {frame.substr(9), true}};
    });
    connectTo(peer);
    int pauses = 0;
    clock.onPause = [&] {
        ++pauses;
        peer.notePause();
    };
    ASSERT_FALSE(query("?VI"));
    EXPECT_EQ(answer(), "00700005");
    EXPECT_EQ(pauses, 2);
}

TEST_F(EthLinkTest, BytesAfterACompletedAnswerAreDropped) {
    // The peer sends the answer and, in the same write, a frame that would answer the next
    // request. The receiver drops what follows a completed answer, so the next query does not
    // take the stale frame and times out instead.
    int requests = 0;
    ScriptedPeer peer([&requests](const std::string& request) {
        if (++requests > 1) {
            return std::vector<ScriptedPeer::Chunk>{};
        }
        std::string next = request;
        const unsigned sequence = std::stoul(request.substr(3, 4), nullptr, 16) + 1;
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04X", sequence & 0xFFFFu);
        next.replace(3, 4, digits);
        return std::vector<ScriptedPeer::Chunk>{
            {answerFrame(request, "11111111") + answerFrame(next, "22222222"), 0}};
    });
    connectTo(peer);
    ASSERT_FALSE(query("?PR0101000101"));
    EXPECT_EQ(answer(), "11111111");
    EXPECT_TRUE(query("?PR0101000101"));
    EXPECT_EQ(link.host.commErrors, 1);
}

TEST_F(EthLinkTest, PeerClosingTheConnectionIsACommunicationError) {
    ScriptedPeer peer([](const std::string&) { return std::vector<ScriptedPeer::Chunk>{}; });
    connectTo(peer);
    peer.closeConnection();
    EXPECT_TRUE(query("?IF"));
    // The host takes the connection down and shows the loss.
    EXPECT_EQ(link.host.commErrors, 1);
}

TEST_F(EthLinkTest, BroadcastSetWaitsForAnAnswerAndFails) {
    ScriptedPeer peer([](const std::string&) { return std::vector<ScriptedPeer::Chunk>{}; });
    connectTo(peer);
    const uint8_t payload[] = {'R', 'S'};
    EXPECT_EQ(link.tx.Service_Set(255, sizeof payload, payload), 1);
    EXPECT_NE(std::find(link.host.debug.begin(), link.host.debug.end(), "Set Timeout!"),
              link.host.debug.end());
}

// The link with a name server that answers only when the test says so.
class EthLinkNameTest : public ::testing::Test {
protected:
    void load(const std::string& address) {
        link.host.ethernetAddress = address;
        link.eth.ETH_ComManagement();
        ASSERT_EQ(link.eth.stateConnection, EthState::WaitForConnection);
        ASSERT_TRUE(test::waitUntil([&] { return names.asked() == 1; }));
    }

    test::HeldNameServer names;
    platform::SystemClock clock;
    EthLinkStack link{clock, names.lookup()};
};

TEST_F(EthLinkNameTest, ANameNotYetLookedUpCountsAsNotConnectedYet) {
    ScriptedPeer peer([](const std::string&) { return std::vector<ScriptedPeer::Chunk>{}; });
    load("device.example:" + std::to_string(peer.port()));
    // Ten cycles count the connection timeout down, the eleventh gives the attempt up.
    for (uint32_t left = 10; left > 0; --left) {
        EXPECT_EQ(link.eth.ConnectTimeout, left);
        link.eth.ETH_ComManagement();
        EXPECT_EQ(link.eth.stateConnection, EthState::WaitForConnection);
    }
    link.eth.ETH_ComManagement();
    EXPECT_EQ(link.eth.stateConnection, EthState::Connect);
    EXPECT_TRUE(link.host.statuses.empty()) << "giving an attempt up shows no message";
    // The next attempt waits for the same lookup instead of asking again.
    link.eth.ETH_ComManagement();
    EXPECT_EQ(names.asked(), 1);

    names.answerAll();
    ASSERT_TRUE(test::stepUntil([&] { return link.conn.FTDI_Connected; },
                                [&] { link.eth.ETH_ComManagement(); }));
    EXPECT_EQ(link.host.lastStatus(), "Device DataLink connected");
    EXPECT_FALSE(names.heldTooLong());
}

TEST_F(EthLinkNameTest, ANameWithoutAnAddressIsADataLinkError) {
    load("unknown.invalid");
    names.answerAll();
    // The answer reaches the link in a cycle of its own, however many cycles the lookup's
    // thread takes to deliver it.
    ASSERT_TRUE(test::stepUntil([&] { return link.host.lastStatus() == "Device DataLink Error"; },
                                [&] { link.eth.ETH_ComManagement(); }));
    EXPECT_EQ(link.eth.stateConnection, EthState::Connect);
    EXPECT_FALSE(link.conn.FTDI_Connected);
    ASSERT_FALSE(link.host.reasons.empty());
    EXPECT_EQ(link.host.reasons.back(), "no such name"); // the name server's own answer
}

} // namespace
} // namespace qcx::link
