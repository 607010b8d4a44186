// The device on a pseudo-terminal, the stand-in for a USB bridge's serial line.
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <fcntl.h>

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

    std::optional<std::string> ttyFrame() {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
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

TEST_F(SimPtyTest, StopClosesTheTerminal) {
    const std::string path = server_.ptyPath();
    server_.stop();
    EXPECT_TRUE(server_.ptyPath().empty());
    EXPECT_LT(open(path.c_str(), O_RDWR | O_NOCTTY), 0);
}

} // namespace
} // namespace qcx::sim::test
