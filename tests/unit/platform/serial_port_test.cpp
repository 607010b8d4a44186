// The serial port on the Linux terminal driver, against a real pseudo-terminal pair: the test
// holds the master end, as the device would.
#include "platform/serial_port.h"
#include "platform/serial_speed.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace qcx::platform {
namespace {

// Owns the master end of a pseudo-terminal; path_ stays empty when any setup step fails, which
// SetUp checks before it opens the port.
class PseudoTerminal {
public:
    PseudoTerminal() {
        // O_NOCTTY keeps the pair from becoming the test process's controlling terminal, and
        // O_CLOEXEC keeps the descriptor out of any child process.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        // The steps run in order and stop at the first failure; the slave path is only usable once
        // grantpt and unlockpt have both succeeded.
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0 &&
            ptsname_r(master_, name, sizeof name) == 0) {
            path_ = name;
        }
    }
    ~PseudoTerminal() { hangUp(); }
    // Copying is deleted, since two copies would close the same descriptor.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& path() const { return path_; }
    int master() const { return master_; }
    void send(const std::string& bytes) const {
        // A fatal assertion in a void helper ends only the helper, though it still fails the test.
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads one byte at a time until count bytes have arrived, stopping early when nothing comes
    // within 5 seconds or a read fails, so a short result shows up as a mismatch instead of a
    // hang.
    std::string receive(size_t count) const {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd pfd{master_, POLLIN, 0};
            char c = 0;
            if (poll(&pfd, 1, 5000) <= 0 || ::read(master_, &c, 1) != 1) {
                break;
            }
            bytes.push_back(c);
        }
        return bytes;
    }
    // The device end goes away, as a bridge that is unplugged.
    void hangUp() {
        // The check and the reset to -1 let a test hang up and the destructor call this again
        // while the descriptor is closed only once.
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

private:
    int master_ = -1;
    std::string path_;
};

class SerialPortTest : public ::testing::Test {
protected:
    // The port opens the slave end, the side a program sees as the device.
    void SetUp() override {
        ASSERT_FALSE(pty_.path().empty());
        SerialError error;
        ASSERT_TRUE(port_.open(pty_.path(), error)) << error.text;
    }

    // Polls bytesWaiting with 50 ms waits until count bytes are queued or 5 seconds have passed; a
    // -1 from a failed count keeps it waiting until the deadline.
    bool waitForBytes(int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (port_.bytesWaiting() < count) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            port_.waitReadable(50);
        }
        return true;
    }

    // Declared before port_, so the port is destroyed first and closes before the master end hangs
    // up.
    PseudoTerminal pty_;
    SerialPort port_;
};

TEST_F(SerialPortTest, CarriesBytesUnchangedInBothDirections) {
    // Raw mode: no echo, no CR/LF translation, no special characters.
    const std::string fromDevice = std::string("!0000\r\n\x03\x11\x13\x7f", 11) + '\0';
    pty_.send(fromDevice);
    ASSERT_TRUE(waitForBytes(static_cast<int>(fromDevice.size())));
    EXPECT_EQ(port_.bytesWaiting(), static_cast<int>(fromDevice.size()));
    uint8_t buffer[64] = {};
    ASSERT_EQ(port_.read(buffer, sizeof buffer), static_cast<ssize_t>(fromDevice.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), fromDevice.size()), fromDevice);
    EXPECT_EQ(port_.read(buffer, sizeof buffer), 0) << "nothing more waits: no blocking";

    const std::string toDevice = "%000002?VI66AD\r\n";
    SerialError error;
    // Every one of the 16 bytes must be reported written and must arrive at the master end
    // unchanged.
    EXPECT_EQ(
        port_.write(reinterpret_cast<const uint8_t*>(toDevice.data()), toDevice.size(), 100, error),
        toDevice.size());
    EXPECT_EQ(pty_.receive(toDevice.size()), toDevice);
}

TEST_F(SerialPortTest, SetsStandardAndOtherSpeeds) {
    // Mixes common rates with uncommon ones such as 123457, reading each back from the master end
    // with terminalSpeed; a speed of 0 must be refused.
    for (const uint32_t speed : {57600u, 1000000u, 250000u, 123457u, 9600u}) {
        SerialError error;
        ASSERT_TRUE(port_.setSpeed(speed, error)) << speed << ": " << error.text;
        EXPECT_EQ(terminalSpeed(pty_.master()), speed);
    }
    SerialError error;
    EXPECT_FALSE(port_.setSpeed(0, error));
}

// A pseudo-terminal always carries 8 data bits without parity; stop bits and flow control it
// keeps as set.
TEST_F(SerialPortTest, SetsFramingAndFlowControl) {
    SerialError error;
    termios settings{};
    // Two stop bits and software flow control with the given start and stop characters; the
    // settings are read back from the port's own descriptor.
    ASSERT_TRUE(port_.setFraming(8, 2, SerialParity::None, error));
    ASSERT_TRUE(port_.setFlowControl(SerialFlowControl::XonXoff, 0x11, 0x13, error));
    ASSERT_EQ(tcgetattr(port_.fd(), &settings), 0);
    EXPECT_NE(settings.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(settings.c_cc[VSTART], 0x11);

    ASSERT_TRUE(port_.setFraming(8, 1, SerialParity::None, error));
    ASSERT_TRUE(port_.setFlowControl(SerialFlowControl::None, 0x11, 0x13, error));
    ASSERT_EQ(tcgetattr(port_.fd(), &settings), 0);
    // Going back to one stop bit and no flow control must clear CSTOPB, PARENB and CRTSCTS,
    // leaving CS8 as the only bits set among these.
    EXPECT_EQ(settings.c_cflag & (CSIZE | CSTOPB | PARENB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | IXANY), 0u);

    // Nine data bits and three stop bits are both refused.
    EXPECT_FALSE(port_.setFraming(9, 1, SerialParity::None, error));
    EXPECT_FALSE(port_.setFraming(8, 3, SerialParity::None, error));
}

TEST_F(SerialPortTest, FlushDropsWaitingInput) {
    pty_.send("stale bytes");
    ASSERT_TRUE(waitForBytes(11));
    // The 11 stale bytes are queued by now, so an empty count afterwards shows that the flush
    // dropped them.
    port_.flushInput();
    EXPECT_EQ(port_.bytesWaiting(), 0);
}

TEST_F(SerialPortTest, SecondOpenOfAHeldPortFails) {
    // The open in SetUp holds the port, so this second open fails with EBUSY until close releases
    // it.
    SerialPort second;
    SerialError error;
    EXPECT_FALSE(second.open(pty_.path(), error));
    EXPECT_EQ(error.code, EBUSY) << error.text;

    port_.close();
    EXPECT_TRUE(second.open(pty_.path(), error)) << "closing releases the port: " << error.text;
}

TEST(SerialPortOpen, PathsThatAreNoTerminalFail) {
    test::TempFolder folder;
    test::TempFolder::write(folder.file("plain"), "not a terminal");
    struct Case {
        std::string path;
        int code;
    };
    // Each path fails with its own errno, ENOTTY for a regular file, ENOENT for a missing one and
    // EISDIR for a folder, always with a message and with the port left closed.
    for (const Case& c : {Case{folder.file("plain"), ENOTTY}, Case{folder.file("absent"), ENOENT},
                          Case{folder.path(), EISDIR}}) {
        SerialPort port;
        SerialError error;
        EXPECT_FALSE(port.open(c.path, error)) << c.path;
        EXPECT_EQ(error.code, c.code) << c.path << ": " << error.text;
        EXPECT_FALSE(error.text.empty());
        EXPECT_FALSE(port.isOpen());
    }
}

// Unplugged: reads and the waiting count fail, and waiting for input still takes its time, so
// that a transaction polling a vanished device does not spin.
TEST_F(SerialPortTest, VanishedDeviceFailsWithoutSpinning) {
    // Only the master end is closed; the port's own descriptor stays open.
    pty_.hangUp();
    uint8_t buffer[16];
    EXPECT_EQ(port_.read(buffer, sizeof buffer), -1);
    EXPECT_EQ(port_.bytesWaiting(), -1);
    SerialError error;
    // A write after the hangup reports fewer than the 16 bytes and sets an error code.
    EXPECT_LT(port_.write(buffer, sizeof buffer, 50, error), sizeof buffer);
    EXPECT_NE(error.code, 0);

    // waitReadable(30) must return false, and only after at least 30 ms have passed.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(port_.waitReadable(30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

} // namespace
} // namespace qcx::platform
