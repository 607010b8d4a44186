// Failure modes, switched on while the device runs.
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace qcx::sim::test {
namespace {

// Fixture over SimulatorTest whose burst helper sends many requests in one write and reads back
// only as many answers as the device reports sending, so that tests can count what went missing or
// came back spoiled.
class SimFaultTest : public SimulatorTest {
protected:
    // Sends `count` status queries (sequence 1 to count) in one write and returns the answers
    // that came, once the device has dealt with every one of them.
    std::vector<Answer> burst(uint16_t count) {
        // The stats are read before sending so that both the wait and the answer count refer to
        // this burst only, not to earlier bursts in the same test.
        const SimStats before = device().stats();
        std::string frames;
        for (uint16_t seq = 1; seq <= count; ++seq) {
            // Every query is the same "?DS" with its own sequence number, and after drops the
            // sequence is the only thing that tells the answers apart.
            frames += service(seq, "?DS");
        }
        client().send(frames);
        // The wait is on requestsSeen rather than on answers, because dropped answers never arrive
        // at all.
        EXPECT_TRUE(device().waitForStats(
            [&](const SimStats& s) { return s.requestsSeen >= before.requestsSeen + count; },
            kWait));
        // Only the growth of answersSent is read. For example, with dropEvery 3 and seven requests
        // this is 5, so readFrame is called five times.
        const uint64_t sent = device().stats().answersSent - before.answersSent;
        std::vector<Answer> answers;
        for (uint64_t i = 0; i < sent; ++i) {
            const auto frame = client().readFrame();
            // A missing frame is recorded as a failure but does not end the loop, so the returned
            // vector can be shorter than `sent`.
            EXPECT_TRUE(frame.has_value());
            if (frame) {
                answers.push_back(parseAnswer(*frame));
            }
        }
        return answers;
    }

    // Reduces the answers to their sequence numbers, which is the form the drop tests compare.
    static std::vector<uint16_t> sequences(const std::vector<Answer>& answers) {
        std::vector<uint16_t> out;
        for (const Answer& a : answers) {
            out.push_back(a.sequence);
        }
        return out;
    }
};

// With dropEvery 3, the third and sixth of seven answers go missing. Sequences 3 and 6 are
// therefore absent and answersDropped is 2.
TEST_F(SimFaultTest, DropsEveryNthAnswer) {
    SimFaults faults;
    faults.dropEvery = 3;
    device().setFaults(faults);
    EXPECT_EQ(sequences(burst(7)), (std::vector<uint16_t>{1, 2, 4, 5, 7}));
    EXPECT_EQ(device().stats().answersDropped, 2u);
}

TEST_F(SimFaultTest, RandomDropsRepeatWithTheSameSeed) {
    SimFaults faults;
    faults.dropProbability = 0.5;
    faults.dropSeed = 42;
    device().setFaults(faults);
    const std::vector<uint16_t> first = sequences(burst(40));
    // Setting the same faults again must restart the random draws, because the second burst is
    // expected to lose exactly the same sequences as the first.
    device().setFaults(faults);
    const std::vector<uint16_t> second = sequences(burst(40));
    EXPECT_EQ(first, second);
    // With probability 0.5 over forty answers, the device may neither drop all of them nor drop
    // none.
    EXPECT_GT(first.size(), 0u);
    EXPECT_LT(first.size(), 40u);

    faults.dropSeed = 7;
    device().setFaults(faults);
    EXPECT_NE(sequences(burst(40)), first);
}

// With corruptEvery 2, answers 2 and 4 of four are spoiled. The client sees this as a failed CRC
// check and still receives all four frames.
TEST_F(SimFaultTest, CorruptsOneByteOfEveryNthAnswer) {
    SimFaults faults;
    faults.corruptEvery = 2;
    device().setFaults(faults);
    const std::vector<Answer> answers = burst(4);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_TRUE(answers[0].crcValid);
    EXPECT_FALSE(answers[1].crcValid);
    EXPECT_TRUE(answers[2].crcValid);
    EXPECT_FALSE(answers[3].crcValid);

    // An acknowledge is corrupted in its echo, so it no longer matches the request.
    device().setFaults(faults);
    // The last five characters of this request are its four CRC digits and the CR, and substr
    // below takes the four digits that an acknowledge echoes.
    const std::string set = service(9, "PS000101070140000000");
    // Setting the faults again restarts the count, so this first answer arrives intact and the
    // acknowledge that follows is the second, corrupted one.
    ASSERT_TRUE(client().ask(service(8, "?DS")).crcValid);
    const Answer ack = client().ask(set);
    ASSERT_TRUE(ack.acknowledge);
    EXPECT_NE(ack.crcEcho, set.substr(set.size() - 5, 4));
    // Three corrupted answers in all: two from the burst and the acknowledge.
    EXPECT_EQ(device().stats().answersCorrupted, 3u);
}

TEST_F(SimFaultTest, DelayedAnswersArriveLateAndInOrder) {
    SimFaults faults;
    faults.delayMs = 100;
    device().setFaults(faults);
    const auto start = std::chrono::steady_clock::now();
    client().send(service(1, "?IF"));
    // The first answer is counted as sent, though held back, before the faults are cleared. The
    // second request is then undelayed, yet it must come after the first.
    ASSERT_TRUE(device().waitForStats([](const SimStats& s) { return s.answersSent >= 1; }, kWait));
    // An undelayed answer to a later request must not overtake the delayed one.
    device().setFaults(SimFaults{});
    client().send(service(2, "?IF"));
    const auto first = client().readFrame();
    // Elapsed time runs from before the first send until its answer arrives, so it covers the
    // whole 100 ms delay.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto second = client().readFrame();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(parseAnswer(*first).sequence, 1);
    EXPECT_EQ(parseAnswer(*second).sequence, 2);
    EXPECT_GE(elapsed, std::chrono::milliseconds(100));
}

// A forced error 0x42 answers "+42" without executing the set. The broadcast copy on address 255
// is neither executed nor answered.
TEST_F(SimFaultTest, ForcedErrorRefusesWithoutExecuting) {
    SimFaults faults;
    faults.forcedErrorCode = 0x42;
    device().setFaults(faults);
    EXPECT_EQ(client().ask(service(1, "PS000101070140000000")).payload, "+42");
    client().send(service(2, "PS000101070140000000", 255));
    // The parameter must not hold the written bits from either the addressed write or the
    // broadcast write.
    EXPECT_NE(device().parameter(0x00010107, 1), 0x40000000u);
    device().setFaults(SimFaults{});
    expectNothingBeforeProbe(); // the broadcast stayed unanswered
}

// A silent device counts both requests as ignored. The "RS" is not executed either, so resets
// stays 0.
TEST_F(SimFaultTest, SilentDeviceAnswersNothingUntilSwitchedBack) {
    SimFaults faults;
    faults.silent = true;
    device().setFaults(faults);
    client().send(service(1, "?IF"));
    client().send(service(2, "RS"));
    ASSERT_TRUE(
        device().waitForStats([](const SimStats& s) { return s.requestsIgnored >= 2; }, kWait));
    device().setFaults(SimFaults{});
    expectNothingBeforeProbe();
    EXPECT_EQ(device().stats().resets, 0u);
}

// Forty reads alternate between instances 01 and 02, because hex(seq % 2 + 1, 2) gives "01" for
// even and "02" for odd sequences. The history holds only kPayloadHistory entries, and its newest
// entry is sequence 39, which is instance 02.
TEST_F(SimFaultTest, RemembersTheLastRequestPayloads) {
    for (uint16_t seq = 0; seq < 40; ++seq) {
        client().ask(service(seq, "?PR010100F0" + hex(seq % 2 + 1, 2)));
    }
    const SimStats stats = device().stats();
    EXPECT_EQ(stats.requestsSeen, 40u);
    ASSERT_EQ(stats.lastPayloads.size(), SimStats::kPayloadHistory);
    EXPECT_EQ(stats.lastPayloads.back(), "?PR010100F002");
}

} // namespace
} // namespace qcx::sim::test
