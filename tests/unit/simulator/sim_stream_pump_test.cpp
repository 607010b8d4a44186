// The pump between a stream and the device: partial writes and the bound on waiting answers.
#include "simulator/sim_stream_pump.h"
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

namespace qcx::sim::test {
namespace {

// A peer that writes requests as fast as the pump takes them and reads nothing, until the
// pump stops reading; then it reads everything. No answer may be lost or reordered.
TEST(SimStreamPump, PeerThatDoesNotReadIsHeldBackAndLosesNothing) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
    const int small = 4096;
    setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);

    SimDevice device;
    SimStreamPump pump(device, true);
    std::string bulk = "?PX32";
    for (int k = 0; k < 50; ++k) {
        bulk += "010100F001";
    }
    uint16_t sent = 0;
    std::string pending;
    for (int round = 0; (pump.pollEvents() & POLLIN) != 0; ++round) {
        ASSERT_LT(round, 20000) << "the pump never stopped reading";
        if (pending.empty()) {
            pending = service(sent++, bulk);
        }
        const ssize_t n = send(fds[1], pending.data(), pending.size(), MSG_NOSIGNAL);
        if (n > 0) {
            pending.erase(0, static_cast<size_t>(n));
        }
        ASSERT_TRUE(pump.service(fds[0], POLLIN));
    }
    EXPECT_NE(pump.pollEvents() & POLLOUT, 0);
    EXPECT_GT(sent, 2000) << "about 1 MiB of answers is held before reading stops";

    // Now the peer reads; the pump goes on as its poll events say.
    uint16_t expected = 0;
    std::string received;
    const uint64_t requests = device.stats().requestsSeen;
    while (expected < requests) {
        ASSERT_TRUE(pump.service(fds[0], pump.pollEvents()));
        char chunk[65536];
        const ssize_t n = recv(fds[1], chunk, sizeof chunk, 0);
        if (n > 0) {
            received.append(chunk, static_cast<size_t>(n));
        }
        size_t end = 0;
        while ((end = received.find('\r')) != std::string::npos) {
            const Answer answer = parseAnswer(received.substr(0, end + 1));
            received.erase(0, end + 1);
            ASSERT_EQ(answer.sequence, expected);
            ASSERT_EQ(answer.payload.size(), 400u);
            ++expected;
        }
    }
    EXPECT_EQ(device.stats().answersSent, requests);
    close(fds[0]);
    close(fds[1]);
}

} // namespace
} // namespace qcx::sim::test
