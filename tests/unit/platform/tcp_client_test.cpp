/*
 * Checks the TCP client's address splitting and its non-blocking connect, both to a list of
 * endpoints tried in turn and to a name looked up through a name server that the test holds back
 * until it answers. waitConnected polls connected and failed until one of them is true, as a
 * caller would. Loopback ports that listen or refuse show which endpoint the client reached.
 */
#include "platform/tcp_client.h"

#include "support/held_name_server.h"
#include "support/loopback_port.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qcx::platform {
namespace {

using test::LoopbackPort;
constexpr auto kListening = LoopbackPort::Mode::Listening;
constexpr auto kRefusing = LoopbackPort::Mode::Refusing;

// Polls the attempt as the connection state machine does, until it is decided.
bool waitConnected(TcpClient& client) {
    // False both when neither state arrives in time and when the attempt failed, so only a
    // connection counts.
    return test::waitUntil([&] { return client.connected() || client.failed(); }) &&
           client.connected();
}

// A missing port takes the default, 50000 here; a port must be digits only and from 1 to 65535,
// and an IPv6 address needs brackets to carry one.
TEST(TcpClient, SplitsHostAndPortOfAnAddress) {
    const struct {
        const char* address;
        bool valid;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"device.local", true, "device.local", 50000},
        {"192.0.2.7:4711", true, "192.0.2.7", 4711},
        {"[::1]:65535", true, "::1", 65535},
        {"[::1]", true, "::1", 50000},
        {"::1", true, "::1", 50000}, // a bare IPv6 address has no port
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:80x", false, "", 0},
        {"[::1", false, "", 0},
        {"[::1]80", false, "", 0},
        {":80", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        std::string host;
        uint16_t port = 0;
        // Host and port are checked only for valid addresses, since what a failed split leaves in
        // them is no part of the rule.
        ASSERT_EQ(splitHostPort(c.address, 50000, host, port), c.valid);
        if (c.valid) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

TEST(TcpClient, AddressThatRefusesGivesWayToTheNextAddressOfTheName) {
    // A name may resolve to several addresses (IPv6 and IPv4 loopback for "localhost"), and the
    // device listens on only one of them.
    LoopbackPort refusing(kRefusing);
    LoopbackPort device(kListening);
    TcpClient client;
    std::string error;
    // The refusing endpoint comes first, so a connection shows that the client moved on to the
    // second.
    ASSERT_TRUE(client.startConnect({refusing.endpoint(), device.endpoint()}, error)) << error;
    EXPECT_TRUE(waitConnected(client));
    EXPECT_TRUE(device.hasPendingConnection());
}

TEST(TcpClient, AttemptFailsOnceEveryAddressRefused) {
    LoopbackPort first(kRefusing);
    LoopbackPort second(kRefusing);
    TcpClient client;
    std::string error;
    // startConnect may already fail when every endpoint refuses; either way the client must not
    // end up connected.
    if (client.startConnect({first.endpoint(), second.endpoint()}, error)) {
        EXPECT_FALSE(waitConnected(client));
        EXPECT_TRUE(client.failed());
    }
    EXPECT_FALSE(client.connected());
}

TEST(TcpClient, ANameIsLookedUpWhileTheAttemptCountsAsNotConnectedYet) {
    LoopbackPort device(kListening);
    test::HeldNameServer server;
    TcpClient client(server.lookup());
    std::string error;
    // The port written in the address wins over the default of 1, since the listening device
    // receives the connection.
    ASSERT_TRUE(client.startConnect("device.example:" + std::to_string(device.port()), 1, error))
        << error;
    // Waits until the lookup has been asked once, so the states below are read while the answer is
    // still held back.
    ASSERT_TRUE(test::waitUntil([&] { return server.asked() == 1; }));
    EXPECT_FALSE(client.connected()); // returns at once while the name server is silent
    EXPECT_FALSE(client.failed());
    server.answerAll();
    EXPECT_TRUE(waitConnected(client));
    EXPECT_TRUE(device.hasPendingConnection());
}

TEST(TcpClient, ANameWithoutAddressFailsTheAttemptWithTheReason) {
    test::HeldNameServer server;
    server.answerAll();
    TcpClient client(server.lookup());
    std::string error;
    // startConnect succeeds because the lookup runs afterwards; the failure and its reason show
    // only once the answer comes.
    ASSERT_TRUE(client.startConnect("unknown.invalid", 50000, error));
    EXPECT_FALSE(waitConnected(client));
    EXPECT_TRUE(client.lookupFailed());
    EXPECT_EQ(client.error(), "no such name");
    // A new attempt starts clean.
    ASSERT_TRUE(client.startConnect("device.example", 50000, error));
    EXPECT_FALSE(client.lookupFailed());
    EXPECT_EQ(client.error(), "");
}

} // namespace
} // namespace qcx::platform
