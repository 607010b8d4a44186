/*
 * Drives a Linux tty as a raw serial line through termios and ioctl calls on the one descriptor in
 * fd_. open must succeed before the setters, counters and transfers, which act on fd_ directly.
 * Each setter reads the current settings, changes only its own flags and writes them back at once,
 * so speed, framing and flow control can be set in any order. Reads never block; write and
 * waitReadable bound their waits with poll against a steady-clock deadline. Failures fill a
 * SerialError with errno and the step's name.
 */
#include "platform/serial_port.h"

#include "platform/serial_speed.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace qcx::platform {
namespace {

struct StandardRate {
    uint32_t bitsPerSecond;
    speed_t code;
};

// Rates with their own termios constant; setSpeed tries these first and hands any other rate to
// termios2.
constexpr StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool fail(SerialError& error, const char* step) {
    error.code = errno;
    error.text = std::string(step) + ": " + std::strerror(errno);
    return false;
}

using SteadyClock = std::chrono::steady_clock;

// Milliseconds from now to `deadline`, rounded up so that a wait never ends early; 0 once due.
int msUntil(SteadyClock::time_point deadline) {
    // Rounding up matters: 0.2 ms left gives 1, so poll still waits instead of returning at once.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return static_cast<int>(std::max<int64_t>(left, 0));
}

} // namespace

bool SerialPort::open(const std::string& path, SerialError& error) {
    close();
    // O_NONBLOCK stays set for the port's life; it is what lets read return at once and write wait
    // through poll.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return fail(error, "open");
    }
    // Stored before the checks so each failure path can release the descriptor through close().
    fd_ = fd;
    termios settings{};
    if (!isatty(fd)) {
        errno = ENOTTY;
        // fail runs before close, so the errno set here is recorded before close's own calls can
        // change it.
        fail(error, "not a terminal");
        close();
        return false;
    }
    // TIOCEXCL keeps later opens out (except a privileged one); the lock also stops a second
    // program that opens the port before us but takes the same lock, and a privileged one.
    if (ioctl(fd, TIOCEXCL) != 0) {
        fail(error, "exclusive mode");
        close();
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A lock held elsewhere reports EWOULDBLOCK, which is turned into the EBUSY the header
        // promises.
        const int code = errno == EWOULDBLOCK ? EBUSY : errno;
        errno = code;
        fail(error, "held by another program");
        close();
        return false;
    }
    if (tcgetattr(fd, &settings) != 0) {
        fail(error, "line settings");
        close();
        return false;
    }
    // cfmakeraw leaves CSTOPB and CRTSCTS as they were and does not set CLOCAL or CREAD, so the
    // next lines pin 8N1, no hardware flow control, and a receiver that ignores the modem lines.
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // VMIN 0 and VTIME 0 make read return whatever is buffered at once, even nothing.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        fail(error, "line settings");
        close();
        return false;
    }
    return true;
}

bool SerialPort::setSpeed(uint32_t bitsPerSecond, SerialError& error) {
    for (const StandardRate& rate : kStandardRates) {
        if (rate.bitsPerSecond != bitsPerSecond) {
            continue;
        }
        termios settings{};
        if (tcgetattr(fd_, &settings) != 0 || cfsetspeed(&settings, rate.code) != 0 ||
            tcsetattr(fd_, TCSANOW, &settings) != 0) {
            return fail(error, "speed");
        }
        return true;
    }
    // A rate of 0 fails with EINVAL; any other unlisted rate goes to setArbitrarySpeed, whose
    // failing ioctl leaves the errno for the message.
    if (bitsPerSecond == 0 || !setArbitrarySpeed(fd_, bitsPerSecond)) {
        if (bitsPerSecond == 0) {
            errno = EINVAL;
        }
        return fail(error, "speed");
    }
    return true;
}

bool SerialPort::setFraming(int dataBits, int stopBits, SerialParity parity, SerialError& error) {
    constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    termios settings{};
    // Checked before indexing kSizes: 7 data bits select entry 2, CS7.
    if (dataBits < 5 || dataBits > 8 || (stopBits != 1 && stopBits != 2)) {
        errno = EINVAL;
        return fail(error, "framing");
    }
    if (tcgetattr(fd_, &settings) != 0) {
        return fail(error, "framing");
    }
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD);
    settings.c_cflag |= kSizes[dataBits - 5];
    if (stopBits == 2) {
        settings.c_cflag |= CSTOPB;
    }
    // Even parity is PARENB alone; Odd adds PARODD.
    if (parity != SerialParity::None) {
        settings.c_cflag |= PARENB;
    }
    if (parity == SerialParity::Odd) {
        settings.c_cflag |= PARODD;
    }
    if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
        return fail(error, "framing");
    }
    return true;
}

bool SerialPort::setFlowControl(SerialFlowControl flow, char xon, char xoff, SerialError& error) {
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) {
        return fail(error, "flow control");
    }
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // IXANY stays cleared, so after a stop only the xon character resumes output.
    if (flow == SerialFlowControl::RtsCts) {
        settings.c_cflag |= CRTSCTS;
    } else if (flow == SerialFlowControl::XonXoff) {
        settings.c_iflag |= IXON | IXOFF;
        settings.c_cc[VSTART] = static_cast<cc_t>(xon);
        settings.c_cc[VSTOP] = static_cast<cc_t>(xoff);
    }
    if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
        return fail(error, "flow control");
    }
    return true;
}

bool SerialPort::setLowLatency(bool on) {
    serial_struct serial{};
    // Read, modify and write back, so the other serial_struct fields stay as the driver had them.
    if (ioctl(fd_, TIOCGSERIAL, &serial) != 0) {
        return false;
    }
    if (on) {
        serial.flags |= ASYNC_LOW_LATENCY;
    } else {
        serial.flags &= ~ASYNC_LOW_LATENCY;
    }
    return ioctl(fd_, TIOCSSERIAL, &serial) == 0;
}

int SerialPort::bytesWaiting() const {
    int count = 0;
    return ioctl(fd_, FIONREAD, &count) == 0 ? count : -1;
}

int SerialPort::bytesQueued() const {
    int count = 0;
    return ioctl(fd_, TIOCOUTQ, &count) == 0 ? count : -1;
}

ssize_t SerialPort::read(uint8_t* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) {
            // A terminal whose device has gone reads as the end of the file.
            if (n == 0 && size > 0 && bytesWaiting() < 0) {
                errno = EIO;
                return -1;
            }
            return n;
        }
        if (errno == EINTR) {
            continue;
        }
        // EAGAIN means nothing is waiting, the same as an idle read.
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

size_t SerialPort::write(const uint8_t* data, size_t size, int timeoutMs, SerialError& error) {
    // One deadline covers the whole transfer, not each chunk.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd_, data + written, size - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(error, "write");
            break;
        }
        // Reached when nothing could be written: wait for room in the output queue until the
        // deadline.
        const int left = msUntil(deadline);
        pollfd pfd{fd_, POLLOUT, 0};
        if (left <= 0 || poll(&pfd, 1, left) <= 0 ||
            (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            errno = left <= 0 ? ETIMEDOUT : EIO;
            fail(error, "write");
            break;
        }
    }
    // Bytes written before a failure stay counted, so the caller learns how far the transfer got.
    return written;
}

bool SerialPort::waitReadable(int timeoutMs) const {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd pfd{fd_, POLLIN, 0};
    int ready = 0;
    do {
        // EINTR restarts poll with only the time still left, so signals do not lengthen the wait.
        ready = poll(&pfd, 1, msUntil(deadline));
    } while (ready < 0 && errno == EINTR);
    // A terminal that has hung up also reports itself readable.
    const bool failed = (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
    if (ready > 0 && !failed) {
        return true;
    }
    if (ready > 0) {
        std::this_thread::sleep_until(deadline);
    }
    return false;
}

void SerialPort::flushInput() {
    // Discards received bytes not yet read; flushOutput discards written bytes not yet sent.
    tcflush(fd_, TCIFLUSH);
}

void SerialPort::flushOutput() {
    tcflush(fd_, TCOFLUSH);
}

void SerialPort::close() {
    if (fd_ < 0) {
        return;
    }
    // Exclusive mode is cleared before closing; the early return lets open and the destructor call
    // close on a closed port.
    ioctl(fd_, TIOCNXCL);
    ::close(fd_); // also releases the lock
    fd_ = -1;
}

} // namespace qcx::platform
