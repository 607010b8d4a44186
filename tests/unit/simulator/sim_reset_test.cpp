// Reset: acknowledged, then silent for the reset time, then like after power-up.
#include "support/wait_until.h"
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

namespace qcx::sim::test {
namespace {

using SimResetTest = SimulatorTest;

// Waits up to kWait for the device's count of ignored requests to reach count. A silent device
// sends nothing back, so this counter is what shows that a frame arrived and was dropped.
bool ignoredAtLeast(SimDevice& device, uint64_t count) {
    return device.waitForStats([count](const SimStats& s) { return s.requestsIgnored >= count; },
                               kWait);
}

TEST_F(SimResetTest, ResetAndBootloaderJumpSilenceTheDeviceForTheResetTime) {
    // Both commands run in the same fixture, one after the other. That is why the ignored baseline
    // is read again on each round and why the resets total is 2 at the end.
    for (const char* command : {"RS", "JB"}) {
        SCOPED_TRACE(command);
        ManualTime& time = manualTime();
        const uint64_t ignored = device().stats().requestsIgnored;
        ASSERT_TRUE(client().ask(service(1, "CS000F4240")).acknowledge);
        ASSERT_EQ(device().linkSpeed(), 1000000u);

        // The command is acknowledged first, and only then does the device go silent.
        EXPECT_TRUE(client().ask(service(2, command)).acknowledge);
        EXPECT_TRUE(device().restarting());
        client().send(service(3, "?IF"));
        ASSERT_TRUE(ignoredAtLeast(device(), ignored + 1));

        time.advance(std::chrono::milliseconds(999));
        client().send(service(4, "?IF"));
        ASSERT_TRUE(ignoredAtLeast(device(), ignored + 2));

        time.advance(std::chrono::milliseconds(1));
        // The next frame on the stream carries sequence 5. That proves frames 3 and 4 were never
        // answered late.
        EXPECT_EQ(client().ask(service(5, "?IF")).sequence, 5);
        EXPECT_FALSE(device().restarting());
        EXPECT_EQ(device().linkSpeed(), 0u) << "the line speed starts again after power-up";
    }
    EXPECT_EQ(device().stats().resets, 2u);
}

// The device sends no acknowledge to address 255. The following ?IF is dropped by the silence, and
// its ignored count marks the point where answersSent can be checked. The frozen manual clock
// keeps the silence from ending meanwhile.
TEST_F(SimResetTest, BroadcastResetIsExecutedWithoutAnswer) {
    manualTime();
    client().send(service(1, "RS", 255));
    client().send(service(2, "?IF"));
    ASSERT_TRUE(ignoredAtLeast(device(), 1));
    EXPECT_EQ(device().stats().answersSent, 0u);
    EXPECT_EQ(device().stats().resets, 1u);
}

// On the real clock: a short silence, waited out with a generous bound.
TEST_F(SimResetTest, AnswersAgainOnceAShortSilenceHasPassed) {
    SimConfig config = device().config();
    config.resetSilenceMs = 30;
    device().setConfig(config);
    ASSERT_TRUE(client().ask(service(1, "RS")).acknowledge);

    uint16_t seq = 2;
    std::optional<std::string> answer;
    // Each try sends a fresh sequence number (3, 4, ...) and waits 20 ms for an answer. Tries
    // inside the 30 ms silence get none, so the loop repeats until one is answered or kWait runs
    // out.
    qcx::test::waitUntil(
        [&] {
            client().send(service(++seq, "?IF"));
            answer = client().readFrame(std::chrono::milliseconds(20));
            return answer.has_value();
        },
        kWait);
    ASSERT_TRUE(answer.has_value()) << "still silent after " << kWait.count() << " s";
    EXPECT_EQ(parseAnswer(*answer).payload, "5917-QCX-720X G1    ");
}

// With zero silence the device answers at once, even though the manual clock never moves.
TEST_F(SimResetTest, ZeroSilenceAnswersAtOnce) {
    SimConfig config = device().config();
    config.resetSilenceMs = 0;
    device().setConfig(config);
    manualTime();
    ASSERT_TRUE(client().ask(service(1, "RS")).acknowledge);
    EXPECT_EQ(client().ask(service(2, "?DS")).sequence, 2);
}

} // namespace
} // namespace qcx::sim::test
