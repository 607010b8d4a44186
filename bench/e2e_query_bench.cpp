// End-to-end cost of query transactions against the simulated device over loopback, reported
// as a ratio to a plain TCP ping-pong of the same byte counts measured in the same run.
#include "app/service_core.h"
#include "model/core_to_front_end.h"
#include "one_processor.h"
#include "platform/clock.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/null_operator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Both the queries and the ping-pong run this many transactions per round; the best of kRounds
// rounds counts.
constexpr int kTransactions = 1000;
constexpr int kRounds = 7;

// Loops over partial reads; false when the peer has closed or recv fails, which also ends the
// server loop.
bool readExactly(int fd, uint8_t* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::recv(fd, buffer + done, size - done, 0);
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Disables Nagle's delay so each small request and answer leaves at once, on both ends.
void noDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// A TCP ping-pong with the request and answer sizes of one transaction: the loopback limit.
class PingPong {
public:
    PingPong(size_t requestSize, size_t answerSize);
    ~PingPong();
    double seconds();

private:
    std::thread server_;
    int listener_ = -1;
    int fd_ = -1;
    std::vector<uint8_t> request_, answer_;
};

PingPong::PingPong(size_t requestSize, size_t answerSize)
    : request_(requestSize, 'R'), answer_(answerSize) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel choose a free loopback port; getsockname reads it back for the
    // client.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 1);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);

    listener_ = listener;
    // The server accepts one connection and answers every complete request with answerSize bytes
    // of 'A'.
    server_ = std::thread([listener, requestSize, answerSize] {
        int fd = ::accept(listener, nullptr, nullptr);
        noDelay(fd);
        std::vector<uint8_t> request(requestSize), answer(answerSize, 'A');
        while (readExactly(fd, request.data(), request.size())) {
            if (::send(fd, answer.data(), answer.size(), 0) < 0) {
                break;
            }
        }
        ::close(fd);
    });
    // The connect may come before the accept, since the listener already queues it.
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    noDelay(fd_);
}

// Closing the client first makes the server's recv return 0, so its loop ends and the join
// returns.
PingPong::~PingPong() {
    ::close(fd_);
    server_.join();
    ::close(listener_);
}

// One transaction is a full request sent and the whole answer read back.
double PingPong::seconds() {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTransactions; ++i) {
        ::send(fd_, request_.data(), request_.size(), 0);
        readExactly(fd_, answer_.data(), answer_.size());
    }
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count();
}

} // namespace

int main() {
    qcx::bench::runOnOneProcessor(); // the client, the simulated device and the peer

    qcx::sim::SimulatorServer simulator;
    std::string error;
    if (!simulator.start("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "cannot start the simulated device: %s\n", error.c_str());
        return 1;
    }
    qcx::platform::SystemClock clock;
    qcx::test::NullOperator op;
    qcx::app::ServiceCore serviceCore(clock, op, "e2e_query_bench");
    qcx::test::CoreInternals core(serviceCore);
    core.Form1_Load({"e2e_query_bench", "/IP", "127.0.0.1:" + std::to_string(simulator.port())});
    // Polls at most 100 times with 5 ms pauses until the device link is up.
    for (int cycle = 0; cycle < 100 && !core.conn.FTDI_Connected; ++cycle) {
        core.eth.ETH_ComManagement();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!core.conn.FTDI_Connected) {
        std::fprintf(stderr, "no connection to the simulated device\n");
        return 1;
    }

    // "?IF": a 15-byte request, a 32-byte answer carrying the 20-character identification.
    // Rounds alternate between the two so that both see the same machine load; the best round
    // of each counts.
    const uint8_t query[] = {'?', 'I', 'F'};
    // The first query is untimed; it gives the answer length, and a true result counts as a
    // failure.
    int failures = core.tx.Service_Query(0, sizeof query, query) ? 1 : 0;
    // With the 20-character identification, 12 + 20 gives the 32-byte answer.
    const size_t answerSize = 12 + core.rx.USB_FrameLength;
    PingPong pingPong(12 + sizeof query, answerSize);
    // Starts high so the first round sets each minimum.
    double querySeconds = 1e9;
    double pingSeconds = 1e9;
    // Each round times the queries, then the ping-pong, so both meet the same load.
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTransactions; ++i) {
            failures += core.tx.Service_Query(0, sizeof query, query) ? 1 : 0;
        }
        const auto stop = std::chrono::steady_clock::now();
        querySeconds = std::min(querySeconds, std::chrono::duration<double>(stop - start).count());
        pingSeconds = std::min(pingSeconds, pingPong.seconds());
    }
    core.Form1_FormClosing();
    simulator.stop();

    std::printf("e2e queries: best of %d rounds of %d transactions, %d failed\n", kRounds,
                kTransactions, failures);
    std::printf("  query transactions: %8.1f us each\n", querySeconds * 1e6 / kTransactions);
    std::printf("  TCP ping-pong:      %8.1f us each (%zu + %zu bytes)\n",
                pingSeconds * 1e6 / kTransactions, 12 + sizeof query, answerSize);
    // The exit code depends only on failures, not on whether the ratio meets its target.
    std::printf("  ratio: %.2f (target at most 1.30)\n", querySeconds / pingSeconds);
    return failures == 0 ? 0 : 1;
}
