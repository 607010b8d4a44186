/*
 * Serves one simulated device over TCP, and optionally over a pseudo-terminal, each from a thread
 * of its own. start() opens the listener and a wake eventfd, then runs Impl::run, which polls the
 * wake descriptor, the listener and the one current client, and hands the client's readiness to a
 * SimStreamPump. stop() first stops the pseudo-terminal. It then sets stopping and writes the
 * eventfd so the thread leaves its loop, joins the thread, and only then closes the descriptors
 * that thread used. Both paths drive the same SimDevice held in Impl.
 */
#include "simulator/sim_server.h"

#include "simulator/sim_device.h"
#include "simulator/sim_pty_port.h"
#include "simulator/sim_stream_pump.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qcx::sim {
namespace {

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Opens a listening socket on host:port; returns -1 and fills error on failure.
int openListener(const std::string& host, uint16_t port, std::string& error) {
    // AI_PASSIVE with a null host (an empty string) yields the wildcard address, so the listener
    // takes every interface; AF_UNSPEC lets the name resolve to IPv4 or IPv6.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int rc =
        getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    // Tries each resolved address in order and keeps the first that both binds and listens; error
    // keeps the reason of the last failure and matters only when -1 comes back.
    for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
        fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
        if (fd < 0) {
            error = systemError("socket");
            continue;
        }
        const int on = 1;
        // Lets a restarted server bind the port again while earlier connections are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && listen(fd, 4) == 0) {
            break;
        }
        error = systemError(("cannot listen on " + host + ":" + service).c_str());
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    return fd;
}

// Reads back the port the kernel actually bound, which is how a requested port 0 becomes a real
// number for port(); 0 when getsockname fails.
uint16_t boundPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

} // namespace

// device is declared before pty, so it is constructed first and destroyed last; pty holds a
// reference to it.
struct SimulatorServer::Impl {
    SimDevice device;
    SimPtyPort pty{device};
    int listenFd = -1;
    int wakeFd = -1;
    std::atomic<bool> stopping{false};
    uint16_t port = 0;
    std::thread thread;

    void run();
};

// One client at a time; a newly accepted client replaces the old one.
void SimulatorServer::Impl::run() {
    SimStreamPump pump(device, true);
    int client = -1;
    // Also runs with no client, so pump.reset() always happens and the next client starts with a
    // fresh pump.
    auto dropClient = [&] {
        if (client >= 0) {
            if (pump.resetRequested()) {
                const linger abortive{1, 0}; // close with a reset, not a farewell
                setsockopt(client, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            }
            close(client);
            client = -1;
        }
        pump.reset();
    };
    // While the client keeps talking, the server waits for its next request in the read
    // itself: one system call per request instead of a poll and a read. The client socket
    // blocks with a short timeout, after which the loop looks at stop requests and new clients.
    bool waitInRead = false;
    for (;;) {
        // Only while the pump reports idle and no stop is pending: a blocking read of up to 20 ms
        // (SO_RCVTIMEO set on accept) then takes the place of the poll.
        if (client >= 0 && waitInRead && pump.idle() && !stopping) {
            if (!pump.service(client, POLLIN)) {
                dropClient();
                waitInRead = false;
                continue;
            }
            // Bytes arrived, so the client is still talking and the loop goes straight into the
            // next read; a read that timed out empty falls through to the poll, which sees stops
            // and new connections.
            if (pump.lastReadBytes() > 0) {
                continue;
            }
            waitInRead = false;
        }
        // With no client only the first two entries are polled.
        pollfd fds[3] = {{wakeFd, POLLIN, 0}, {listenFd, POLLIN, 0}, {client, 0, 0}};
        if (client >= 0) {
            fds[2].events = pump.pollEvents();
        }
        timespec wait{};
        // The pump supplies the timeout, using wait as its storage.
        if (ppoll(fds, client >= 0 ? 3 : 2, pump.pollTimeout(wait), nullptr) < 0 &&
            errno != EINTR) {
            break;
        }
        // Any event on the eventfd means stop() has been called.
        if (fds[0].revents != 0) {
            break;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            // The current client is dropped before the new one is taken, so only one client is
            // ever served.
            const int accepted = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (accepted >= 0) {
                dropClient();
                const int on = 1;
                // Each small answer goes out at once instead of being held back to merge with
                // later data.
                setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                // The client socket blocks but with 20 ms receive and send timeouts, so neither
                // the read in waitInRead mode nor a write can hang the loop for long.
                fcntl(accepted, F_SETFL, fcntl(accepted, F_GETFL) & ~O_NONBLOCK);
                const timeval pause{0, 20'000};
                setsockopt(accepted, SOL_SOCKET, SO_RCVTIMEO, &pause, sizeof pause);
                setsockopt(accepted, SOL_SOCKET, SO_SNDTIMEO, &pause, sizeof pause);
                client = accepted;
                waitInRead = false;
                continue;
            }
        }
        if (client >= 0 && !pump.service(client, fds[2].revents)) {
            dropClient();
        }
        // After any poll round with a client, the next pass tries the blocking read again.
        waitInRead = client >= 0;
    }
    dropClient();
}

SimulatorServer::SimulatorServer() : impl_(std::make_unique<Impl>()) {}

SimulatorServer::~SimulatorServer() {
    stop();
}

bool SimulatorServer::start(const std::string& host, uint16_t port, std::string& error) {
    if (impl_->thread.joinable()) {
        error = "already running";
        return false;
    }
    const int listenFd = openListener(host, port, error);
    if (listenFd < 0) {
        return false;
    }
    const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        error = systemError("eventfd");
        close(listenFd);
        return false;
    }
    impl_->listenFd = listenFd;
    impl_->wakeFd = wakeFd;
    impl_->port = boundPort(listenFd);
    // Cleared so that a server stopped earlier can be started again.
    impl_->stopping = false;
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
    return true;
}

uint16_t SimulatorServer::port() const {
    return impl_->port;
}

bool SimulatorServer::startPty(std::string& error) {
    return impl_->pty.start(error);
}

std::string SimulatorServer::ptyPath() const {
    return impl_->pty.path();
}

SimLineStats SimulatorServer::ptyStats() const {
    return impl_->pty.stats();
}

void SimulatorServer::stopPty() {
    impl_->pty.stop();
}

void SimulatorServer::stop() {
    // The pseudo-terminal is stopped even when the socket thread never ran.
    impl_->pty.stop();
    if (!impl_->thread.joinable()) {
        return;
    }
    impl_->stopping = true;
    const uint64_t one = 1;
    // Wakes the thread's ppoll; with stopping set, the next pass skips the blocking read and
    // reaches the poll, at most one 20 ms read timeout later.
    [[maybe_unused]] const ssize_t written = write(impl_->wakeFd, &one, sizeof one);
    impl_->thread.join();
    // Closed only after the join, since the thread polls these descriptors until it ends.
    close(impl_->listenFd);
    close(impl_->wakeFd);
    impl_->listenFd = -1;
    impl_->wakeFd = -1;
}

SimDevice& SimulatorServer::device() {
    return impl_->device;
}

} // namespace qcx::sim
