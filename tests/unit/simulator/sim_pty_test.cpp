// The device on a pseudo-terminal, the stand-in for a USB bridge's serial line.
#include "platform/serial_speed.h"
#include "simulator/sim_serial_wire.h"
#include "support/wait_until.h"
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <thread>

namespace qcx::sim::test {
namespace {

class SimPtyTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        std::string error;
        ASSERT_TRUE(server_.startPty(error)) << error;
        ASSERT_FALSE(server_.ptyPath().empty());
        tty_ = open(server_.ptyPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(tty_, 0);
    }
    void TearDown() override { close(tty_); }

    void ttySend(std::string_view bytes) {
        ASSERT_EQ(write(tty_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    void ttySpeed(uint32_t bitsPerSecond) {
        ASSERT_TRUE(platform::setArbitrarySpeed(tty_, bitsPerSecond));
    }

    std::optional<std::string> ttyFrame(std::chrono::milliseconds bound = kWait) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        std::string frame;
        while (frame.empty() || frame.back() != '\r') {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd pfd{tty_, POLLIN, 0};
            char c = 0;
            if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0 ||
                read(tty_, &c, 1) != 1) {
                return std::nullopt;
            }
            frame.push_back(c);
        }
        return frame;
    }

    int tty_ = -1;
};

TEST_F(SimPtyTest, TheDialoutGroupMayOpenTheTerminal) {
    const group* dialout = getgrnam("dialout");
    if (dialout == nullptr) {
        GTEST_SKIP() << "no dialout group here";
    }
    struct stat info {};
    ASSERT_EQ(stat(server_.ptyPath().c_str(), &info), 0);
    if (getuid() != 0 && info.st_gid != dialout->gr_gid) {
        GTEST_SKIP() << "this user may not give the terminal to dialout";
    }
    EXPECT_EQ(info.st_gid, dialout->gr_gid);
    EXPECT_EQ(info.st_mode & 0060, 0060u);
}

TEST_F(SimPtyTest, AnswersOnTheTerminalWithoutLineEndTranslation) {
    ttySend("%000002?VI66AD\r");
    const auto frame = ttyFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, "!00000200730001BA4E\r") << "version 1.15, build 1";
    EXPECT_TRUE(parseAnswer(*frame).crcValid);
}

// Each transport has a receiver of its own: half a frame on the socket must not swallow a
// frame that arrives meanwhile on the terminal, nor be spoiled by it.
TEST_F(SimPtyTest, FramesOfTwoTransportsDoNotMix) {
    const std::string onSocket = service(1, "?IF");
    client().send(std::string_view(onSocket).substr(0, 6));
    ASSERT_TRUE(
        device().waitForStats([](const SimStats& s) { return s.bytesReceived >= 6; }, kWait));
    ttySend(service(2, "?DS"));
    const auto ttyAnswer = ttyFrame();
    ASSERT_TRUE(ttyAnswer.has_value());
    EXPECT_EQ(parseAnswer(*ttyAnswer).sequence, 2);

    client().send(std::string_view(onSocket).substr(6));
    const Answer socketAnswer = client().ask(service(3, "?DS"));
    EXPECT_EQ(socketAnswer.sequence, 1);
    EXPECT_EQ(socketAnswer.payload, "5917-QCX-720X G1    ");
}

TEST_F(SimPtyTest, StartsAtTheInitialSpeedAndPacesEveryByte) {
    EXPECT_EQ(platform::terminalSpeed(tty_), 57600u) << "the line starts at the device's speed";
    const std::string request = "%000002?VI66AD\r";
    const auto start = std::chrono::steady_clock::now();
    ttySend(request);
    const auto frame = ttyFrame();
    ASSERT_TRUE(frame.has_value());
    // Request and answer each take ten bit times per byte on the wire.
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              serialWireTime(request.size() + frame->size(), 57600));
    EXPECT_EQ(server_.ptyStats().bytesToDevice, request.size());
    EXPECT_EQ(server_.ptyStats().bytesToProgram, frame->size());
}

// After a "CS" broadcast the device listens at the new speed only: a request at the old speed
// arrives as garbage, one at the new speed is answered at the new speed.
TEST_F(SimPtyTest, SpeedSwitchBroadcastMovesTheDeviceToTheNewSpeed) {
    ttySend(service(1, "CS000F4240", 255));
    ASSERT_TRUE(
        device().waitForStats([](const SimStats& s) { return s.requestsSeen >= 1; }, kWait));
    EXPECT_EQ(device().lineSpeed(), 1000000u);

    const std::string query = service(2, "?DS");
    ttySend(query);
    ASSERT_TRUE(device().waitForStats(
        [&](const SimStats& s) { return s.bytesReceived >= 10 + 12 + query.size(); }, kWait));
    EXPECT_EQ(server_.ptyStats().bytesGarbled, query.size());
    EXPECT_EQ(device().stats().requestsSeen, 1u) << "the garbled query is no request";

    ttySpeed(1000000);
    ttySend(service(3, "?DS"));
    const auto frame = ttyFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(parseAnswer(*frame).sequence, 3);
    EXPECT_EQ(server_.ptyStats().bytesGarbled, query.size());
}

TEST_F(SimPtyTest, AnswerReadAtAnotherSpeedIsGarbage) {
    SimFaults faults;
    faults.delayMs = 500;
    device().setFaults(faults);
    ttySend(service(1, "?DS"));
    ASSERT_TRUE(device().waitForStats([](const SimStats& s) { return s.answersSent >= 1; }, kWait));
    ttySpeed(115200); // the program changes its speed while the answer is held back
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (bytes.size() < 14 && std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{tty_, POLLIN, 0};
        char chunk[32];
        if (poll(&pfd, 1, 100) == 1) {
            const ssize_t n = read(tty_, chunk, sizeof chunk);
            bytes.append(chunk, static_cast<size_t>(std::max<ssize_t>(n, 0)));
        }
    }
    ASSERT_EQ(bytes.size(), 14u) << "one character for each of the answer's";
    EXPECT_EQ(bytes.find_first_of("!\r"), std::string::npos) << "no frame can be read from it";
}

TEST_F(SimPtyTest, ResetBringsTheLineBackToTheInitialSpeed) {
    SimConfig config = device().config();
    config.resetSilenceMs = 20;
    device().setConfig(config);
    ttySend(service(1, "CS000F4240", 255));
    ASSERT_TRUE(
        device().waitForStats([](const SimStats& s) { return s.requestsSeen >= 1; }, kWait));
    ttySpeed(1000000);
    ttySend(service(2, "RS"));
    const auto acknowledge = ttyFrame();
    ASSERT_TRUE(acknowledge.has_value());
    EXPECT_TRUE(parseAnswer(*acknowledge).acknowledge);

    qcx::test::waitUntil([&] { return device().lineSpeed() == 57600; }, kWait);
    EXPECT_EQ(device().lineSpeed(), 57600u);
    ttySpeed(57600);
    ttySend(service(3, "?DS"));
    const auto frame = ttyFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(parseAnswer(*frame).sequence, 3);
}

// By default the line starts anew at the initial speed once the last program that has the
// terminal open lets go of it, and when the device is plugged in again; a device that keeps
// its speed keeps the speed of the last "CS" through both. Another program that opens the
// terminal and closes it again while one still holds it changes nothing.
TEST_F(SimPtyTest, TheDeviceModelDecidesTheSpeedAfterAClosedPortAndAReplug) {
    const struct {
        bool keepsHighSpeed;
        uint32_t afterLettingGo;
        uint32_t afterReplug;
    } cases[] = {{false, 57600, 57600}, {true, 1000000, 1000000}};
    uint16_t sequence = 1;
    // Answered at `speed`: the device has seen every open and close before the request.
    const auto answeredAt = [&](uint32_t speed) {
        ttySpeed(speed);
        const uint16_t probe = sequence++;
        ttySend(service(probe, "?DS"));
        const auto frame = ttyFrame();
        return frame.has_value() && parseAnswer(*frame).sequence == probe;
    };
    // The program's end changes its speed only once the device has taken the "CS".
    const auto switchToHighSpeed = [&] {
        ttySpeed(device().lineSpeed());
        const uint64_t seen = device().stats().requestsSeen;
        ttySend(service(sequence++, "CS000F4240", 255));
        ASSERT_TRUE(
            device().waitForStats([&](const SimStats& s) { return s.requestsSeen > seen; }, kWait));
        ASSERT_EQ(device().lineSpeed(), 1000000u);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keepsHighSpeed);
        SimConfig config = device().config();
        config.keepsHighSpeed = c.keepsHighSpeed;
        device().setConfig(config);
        switchToHighSpeed();

        const int other = open(server_.ptyPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        close(other);
        EXPECT_TRUE(answeredAt(1000000)) << "the port is still held";

        close(tty_);
        tty_ = open(server_.ptyPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(tty_, 0);
        EXPECT_TRUE(answeredAt(c.afterLettingGo));
        EXPECT_EQ(device().lineSpeed(), c.afterLettingGo);

        switchToHighSpeed();
        close(tty_);
        server_.stopPty();
        std::string error;
        ASSERT_TRUE(server_.startPty(error)) << error;
        tty_ = open(server_.ptyPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(tty_, 0);
        EXPECT_EQ(device().lineSpeed(), c.afterReplug);
        // The new terminal starts at the device's speed, and the device understands it.
        EXPECT_EQ(platform::terminalSpeed(tty_), c.afterReplug);
        EXPECT_TRUE(answeredAt(c.afterReplug));
    }
}

TEST_F(SimPtyTest, StopClosesTheTerminal) {
    const std::string path = server_.ptyPath();
    server_.stop();
    EXPECT_TRUE(server_.ptyPath().empty());
    EXPECT_LT(open(path.c_str(), O_RDWR | O_NOCTTY), 0);
}

} // namespace
} // namespace qcx::sim::test
