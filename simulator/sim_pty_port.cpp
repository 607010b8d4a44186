#include "simulator/sim_pty_port.h"

#include "simulator/sim_stream_pump.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace qcx::sim {
namespace {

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
    fcntl(masterFd_, F_SETFL, fcntl(masterFd_, F_GETFL) | O_NONBLOCK);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        error = systemError("eventfd");
        closeFd(holdFd_);
        closeFd(masterFd_);
        return false;
    }
    path_ = name;
    thread_ = std::thread([this] { run(); });
    return true;
}

void SimPtyPort::run() {
    SimStreamPump pump(device_, false);
    for (;;) {
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {masterFd_, pump.pollEvents(), 0}};
        if (poll(fds, 2, pump.pollTimeoutMs()) < 0 && errno != EINTR) {
            return;
        }
        if (fds[0].revents != 0) {
            return;
        }
        if (!pump.service(masterFd_, fds[1].revents)) {
            pump.reset(); // a read error on the master; the held side keeps it from repeating
        }
    }
}

void SimPtyPort::stop() {
    if (!thread_.joinable()) {
        return;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    thread_.join();
    closeFd(wakeFd_);
    closeFd(holdFd_);
    closeFd(masterFd_);
    path_.clear();
}

} // namespace qcx::sim
