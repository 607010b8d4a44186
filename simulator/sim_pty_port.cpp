#include "simulator/sim_pty_port.h"

#include "platform/serial_speed.h"
#include "simulator/sim_device.h"
#include "simulator/sim_frame_decoder.h"
#include "simulator/sim_poll_wait.h"
#include "simulator/sim_serial_wire.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace qcx::sim {
namespace {

using Clock = std::chrono::steady_clock;

// Answers reach the program in chunks of this many bytes at most, as a bridge hands them over
// in small packets; the end of an answer is handed over as soon as it has arrived.
constexpr size_t kChunkBytes = 64;
// While this much waits for a program that does not read, nothing more is read from it.
constexpr size_t kMaxBacklog = 1 << 20;
// A sleeping thread wakes tens of microseconds late (a virtual machine's idle processor most
// of all), a byte time at 1,000,000 bit/s is ten: the last stretch before a byte is due is
// waited for on the clock, so that bytes leave on time.
constexpr auto kSpinBefore = std::chrono::microseconds(100);

std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

void closeFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

SimPtyPort::SimPtyPort(SimDevice& device) : device_(device) {}

SimPtyPort::~SimPtyPort() {
    stop();
}

namespace {

// The terminal is opened as a bridge's serial port is, by the members of the dialout group: a
// service that runs as a user of its own then reaches a device that root or another user
// simulates. Left as it is where there is no such group or it cannot be given.
void shareWithDialout(int fd) {
    const group* dialout = getgrnam("dialout");
    if (dialout != nullptr && fchown(fd, static_cast<uid_t>(-1), dialout->gr_gid) == 0) {
        fchmod(fd, 0660);
    }
}

} // namespace

bool SimPtyPort::start(std::string& error) {
    if (thread_.joinable()) {
        error = "already running";
        return false;
    }
    masterFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (masterFd_ < 0) {
        error = systemError("posix_openpt");
        return false;
    }
    char name[128] = {};
    termios raw{};
    if (grantpt(masterFd_) != 0 || unlockpt(masterFd_) != 0 ||
        ptsname_r(masterFd_, name, sizeof name) != 0) {
        error = systemError("pseudo-terminal");
        closeFd(masterFd_);
        return false;
    }
    holdFd_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (holdFd_ < 0 || tcgetattr(holdFd_, &raw) != 0) {
        error = systemError(name);
        closeFd(holdFd_);
        closeFd(masterFd_);
        return false;
    }
    cfmakeraw(&raw);
    tcsetattr(holdFd_, TCSANOW, &raw);
    shareWithDialout(holdFd_);
    // The terminal starts at the device's speed, so that a client that sets none is understood
    // by a device that has just come up.
    device_.restartLine();
    platform::setArbitrarySpeed(holdFd_, device_.lineSpeed());
    fcntl(masterFd_, F_SETFL, fcntl(masterFd_, F_GETFL) | O_NONBLOCK);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Opens and closes of the terminal by others than ourselves (watched after our own open):
    // when the last of them lets go, the line starts anew.
    clientsFd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (wakeFd_ < 0 || clientsFd_ < 0 ||
        inotify_add_watch(clientsFd_, name, IN_OPEN | IN_CLOSE) < 0) {
        error = systemError(wakeFd_ < 0 ? "eventfd" : "inotify");
        closeFd(clientsFd_);
        closeFd(wakeFd_);
        closeFd(holdFd_);
        closeFd(masterFd_);
        return false;
    }
    clients_ = 0;
    path_ = name;
    thread_ = std::thread([this] { run(); });
    return true;
}

// The device takes a request as soon as the program has written it and answers at the time
// the request's last byte would have arrived on the wire (plus any delay it was told to add).
// Nothing observable on the line differs from running the command at that later time, and the
// thread wakes once per answer instead of twice.
void SimPtyPort::run() {
    prctl(PR_SET_TIMERSLACK, 1UL); // wake on the microsecond a byte is due
    SimFrameDecoder decoder;
    SimSerialWire toProgram;
    Clock::time_point requestWireFreeAt{};
    std::vector<SimOutgoing> answers;
    std::string unwritten; // arrived at the program's end, not yet taken by the terminal
    std::array<char, 16384> input{};
    for (;;) {
        bytesGarbled_ +=
            toProgram.receive(Clock::now(), platform::terminalSpeed(masterFd_), unwritten);
        while (!unwritten.empty()) {
            // Counted before the write, so that the count is whole once the program has read
            // the bytes; what the terminal does not take is taken back.
            bytesToProgram_ += unwritten.size();
            const ssize_t n = write(masterFd_, unwritten.data(), unwritten.size());
            const size_t taken = n > 0 ? static_cast<size_t>(n) : 0;
            bytesToProgram_ -= unwritten.size() - taken;
            if (taken == 0) {
                break; // the terminal's buffer is full (the program does not read): later
            }
            unwritten.erase(0, taken);
        }

        const auto due = toProgram.nextArrival(kChunkBytes);
        const bool readMore = toProgram.size() + unwritten.size() < kMaxBacklog;
        pollfd fds[3] = {
            {wakeFd_, POLLIN, 0},
            {masterFd_,
             static_cast<short>((readMore ? POLLIN : 0) | (unwritten.empty() ? 0 : POLLOUT)), 0},
            {clientsFd_, POLLIN, 0}};
        const timespec timeout = due ? pollWait(*due - Clock::now() - kSpinBefore) : timespec{};
        const int ready = ppoll(fds, 3, due ? &timeout : nullptr, nullptr);
        if (ready < 0 && errno != EINTR) {
            return;
        }
        if (ready == 0 && due) {
            while (Clock::now() < *due) {
            }
            continue;
        }
        if (fds[0].revents != 0) {
            return;
        }
        // Before the bytes: a program that let go and opened the port again has written them
        // after it let go, so they meet the line as it is after that.
        followClients();
        if ((fds[1].revents & POLLIN) == 0) {
            continue;
        }
        const ssize_t n = read(masterFd_, input.data(), input.size());
        if (n <= 0) {
            continue;
        }
        const auto now = Clock::now();
        std::string_view bytes(input.data(), static_cast<size_t>(n));
        const uint32_t programSpeed = platform::terminalSpeed(masterFd_);
        const uint32_t deviceSpeed = device_.lineSpeed();
        if (programSpeed != deviceSpeed) {
            std::transform(input.begin(), input.begin() + n, input.begin(), SimSerialWire::garbled);
            bytesGarbled_ += bytes.size();
        }
        requestWireFreeAt =
            std::max(now, requestWireFreeAt) + serialWireTime(bytes.size(), programSpeed);
        const auto began = Clock::now();
        device_.receive(bytes, answers, decoder);
        deviceNanos_ +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - began).count();
        bytesToDevice_ += bytes.size();
        // Answers leave at the speed the device had when it got the request; a speed change
        // takes effect after it.
        for (SimOutgoing& answer : answers) {
            toProgram.send(answer.bytes, deviceSpeed, requestWireFreeAt + answer.delay);
        }
        answers.clear();
    }
}

void SimPtyPort::followClients() {
    alignas(inotify_event) std::array<char, 4096> events{};
    for (;;) {
        const ssize_t n = read(clientsFd_, events.data(), events.size());
        if (n <= 0) {
            return;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events.data() + at);
            if ((event->mask & IN_OPEN) != 0) {
                ++clients_;
            } else if ((event->mask & IN_CLOSE) != 0 && clients_ > 0 && --clients_ == 0) {
                device_.restartLine();
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

SimLineStats SimPtyPort::stats() const {
    SimLineStats s;
    s.bytesToDevice = bytesToDevice_;
    s.bytesToProgram = bytesToProgram_;
    s.bytesGarbled = bytesGarbled_;
    s.deviceTime = std::chrono::nanoseconds(deviceNanos_.load());
    return s;
}

void SimPtyPort::stop() {
    if (!thread_.joinable()) {
        return;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    thread_.join();
    closeFd(clientsFd_);
    closeFd(wakeFd_);
    closeFd(holdFd_);
    closeFd(masterFd_);
    path_.clear();
}

} // namespace qcx::sim
