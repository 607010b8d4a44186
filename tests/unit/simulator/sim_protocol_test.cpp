// Frame-level rules of the simulated device over a real loopback socket.
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <cctype>

namespace qcx::sim::test {
namespace {

using SimProtocolTest = SimulatorTest;

// The request is '%', two address digits, four sequence digits, "?VI", four CRC digits and CR. The
// answer is '!', the same address and sequence, version and build as four hex digits each (0070
// and 0005), its own CRC and CR.
TEST_F(SimProtocolTest, AnswersTheWorkedVersionQueryByteForByte) {
    SimConfig config = device().config();
    config.version = 0x70;
    config.build = 5;
    device().setConfig(config);
    EXPECT_EQ(client().exchange("%000002?VI66AD\r"), "!000002007000051418\r");
}

// An acknowledge carries no payload, only the address, the sequence and the request's own CRC
// digits, here 5E54.
TEST_F(SimProtocolTest, AcknowledgesTheWorkedResetByteForByte) {
    EXPECT_EQ(client().exchange("%000003RS5E54\r"), "!0000035E54\r");
}

// A forced error of 5 is answered as "+05" after the address and sequence, followed by the
// answer's own CRC.
TEST_F(SimProtocolTest, ForcedErrorGivesTheWorkedErrorAnswer) {
    SimFaults faults;
    faults.forcedErrorCode = 5;
    device().setFaults(faults);
    EXPECT_EQ(client().exchange(service(4, "?IF")), "!000004+056D35\r");
}

TEST_F(SimProtocolTest, AcknowledgeEchoesTheRequestCrcDigitsAsReceived) {
    std::string frame = service(0x1234, "PS000101070140000000");
    // The indices from size - 5 to size - 2 cover the four CRC digits before the CR. The device
    // must still accept them in lowercase and echo them exactly as they came.
    for (size_t i = frame.size() - 5; i < frame.size() - 1; ++i) {
        frame[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(frame[i])));
    }
    const std::string ack = client().exchange(frame);
    ASSERT_EQ(ack.size(), 12u) << ack; // 11 characters and CR
    EXPECT_EQ(ack.substr(0, 7), "!001234");
    EXPECT_EQ(ack.substr(7, 4), frame.substr(frame.size() - 5, 4));
}

// With address 0x2A, a service frame and a control frame addressed to it must both be answered
// from 0x2A with a valid CRC and the identification.
TEST_F(SimProtocolTest, AnswersFromItsOwnAddressOnBothChannels) {
    SimConfig config = device().config();
    config.address = 0x2A;
    device().setConfig(config);
    for (const std::string& frame : {service(7, "?IF", 0x2A), control(8, "?IF", 0x2A)}) {
        const Answer answer = client().ask(frame);
        EXPECT_EQ(answer.address, 0x2A);
        EXPECT_TRUE(answer.crcValid);
        EXPECT_EQ(answer.payload, "5917-QCX-720X G1    ");
    }
}

// "!" and CR would end or restart the answer on the program's side, and an empty answer would
// read as an acknowledge.
TEST_F(SimProtocolTest, IdentificationNeverBreaksTheAnswerFrame) {
    const struct {
        const char* configured;
        const char* answered;
    } cases[] = {{"A!B\rC", "A?B?C"}, {"", " "}};
    for (const auto& c : cases) {
        SimConfig config = device().config();
        config.identification = c.configured;
        device().setConfig(config);
        const std::string raw = client().exchange(service(1, "?IF"));
        // The search starts at index 1 to skip the frame's own leading '!'.
        EXPECT_EQ(raw.find('!', 1), std::string::npos);
        const Answer answer = parseAnswer(raw);
        EXPECT_FALSE(answer.acknowledge);
        EXPECT_TRUE(answer.crcValid);
        EXPECT_EQ(answer.payload, c.answered);
    }
}

// Frames for address 3 are only counted in framesForOthers. The set is not executed, so the
// parameter keeps its old bits.
TEST_F(SimProtocolTest, FramesForAnotherAddressGetNoAnswer) {
    client().send(service(1, "?IF", 3));
    client().send(service(2, "PS000101070140000000", 3));
    expectNothingBeforeProbe();
    EXPECT_EQ(device().stats().framesForOthers, 2u);
    EXPECT_NE(device().parameter(0x00010107, 1), 0x40000000u);
}

// Address 255 is a broadcast: the set and the speed switch take effect, here to a link speed of
// 1000000, but not even "?IF" gets an answer.
TEST_F(SimProtocolTest, BroadcastsAreExecutedWithoutAnswer) {
    client().send(service(1, "PS000101070140000000", 255));
    client().send(service(2, "CS000F4240", 255));
    client().send(service(3, "?IF", 255));
    expectNothingBeforeProbe();
    EXPECT_EQ(device().parameter(0x00010107, 1), 0x40000000u);
    EXPECT_EQ(device().linkSpeed(), 1000000u);
}

TEST_F(SimProtocolTest, CorruptedAndTruncatedRequestsAreIgnored) {
    std::string corrupted = service(1, "PS000101070140000000");
    // Index 10 lies inside the parameter id, so the CRC no longer matches. "%0000\r" is too short
    // to be a frame. Both are counted in framesRejected, and neither is executed or answered.
    corrupted[10] = '9';
    client().send(corrupted);
    client().send("%0000\r");
    expectNothingBeforeProbe();
    EXPECT_EQ(device().stats().framesRejected, 2u);
    EXPECT_NE(device().parameter(0x00010107, 1), 0x40000000u);
}

// Twenty requests in one write must come back as twenty separate frames, in sequence order from
// 100 to 119.
TEST_F(SimProtocolTest, ManyRequestsInOneWriteAreAnsweredInOrder) {
    std::string burst;
    for (uint16_t seq = 100; seq < 120; ++seq) {
        burst += service(seq, "?DS");
    }
    client().send(burst);
    for (uint16_t seq = 100; seq < 120; ++seq) {
        const auto frame = client().readFrame();
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(parseAnswer(*frame).sequence, seq);
    }
}

// "?BI" is counted by branchIdQueries, yet no answer frame comes.
TEST_F(SimProtocolTest, BranchIdQueryIsNeverAnswered) {
    client().send(service(0, "?BI"));
    expectNothingBeforeProbe();
    EXPECT_EQ(device().branchIdQueries(), 1u);
}

// One refusal case: a name for failure messages, the frame's start character, the payload and the
// expected error answer.
struct ErrorCase {
    const char* name;
    char start;
    const char* payload;
    const char* error;
};

// Error codes: 01 unknown command, 02 malformed payload, 03 unknown parameter, 04 out of range.
TEST_F(SimProtocolTest, RefusesBadRequestsWithTheirErrorCode) {
    // Every row starts with '%'. An empty payload and "?VB" on this channel both count as unknown
    // commands, while a well-formed request with an out-of-range value answers "+04".
    const ErrorCase cases[] = {
        {"unknown command", '%', "?XX", "+01"},
        {"empty payload", '%', "", "+01"},
        {"text read on the service channel", '%', "?VB1788010000000000E8", "+01"},
        {"read with a short id", '%', "?PR01010001", "+02"},
        {"read with a letter in the id", '%', "?PR01010G0001", "+02"},
        {"status with extra characters", '%', "?DSX", "+02"},
        {"set without value digits", '%', "PS0001010701", "+02"},
        {"unknown id", '%', "?PR1234567801", "+03"},
        {"known id, unknown instance", '%', "?PL0001010702", "+03"},
        {"set of an unknown id", '%', "PS123456780100000000", "+03"},
        {"integer above its maximum", '%', "PS010100A60100000002", "+04"},
        {"integer below its minimum", '%', "PS010100A601FFFFFFFF", "+04"},
        {"speed zero", '%', "CS00000000", "+04"},
    };
    // Sequences count up from 1, so each answer is matched to its row by sequence number.
    uint16_t seq = 1;
    for (const ErrorCase& c : cases) {
        // The frame is built from the row's start character, address 0, the running sequence and
        // the payload.
        const Answer answer = client().ask(request(c.start, 0, seq, c.payload));
        EXPECT_EQ(answer.sequence, seq) << c.name;
        EXPECT_EQ(answer.payload, c.error) << c.name;
        ++seq;
    }
}

} // namespace
} // namespace qcx::sim::test
