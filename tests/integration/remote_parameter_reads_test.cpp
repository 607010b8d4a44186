/*
 * Tests the Read ZrComParameter remote command on a core wired to a simulated device. The helper
 * reply() opens a transmit message, runs one request through the dispatcher, and completes the
 * message with the core's link and version flags to give the reply line. Values are planted in the
 * simulator by full id and read back by control-channel id, which controlId() derives and checks
 * against the simulator's table.
 */
#include "remote/dispatcher.h"
#include "remote/parameter_handlers.h"

#include "simulator/sim_parameter_table.h"
#include "support/simulated_core.h"

#include <gtest/gtest.h>

namespace qcx::remote {
namespace {

// Remote commands that read from a connected device.
class ParameterHandlersTest : public ::testing::Test {
protected:
    // The request goes in without the leading ">" or the final CR, and complete() adds ">" and
    // CRLF to the answers.
    std::string reply(std::string_view request) {
        TxMessage tx;
        tx.begin();
        ProcessMessage(s.core.remoteContext, request, tx);
        return tx.complete(s.core.conn.gbServiceComOK, s.core.conn.gbWrongVersionConnected);
    }
    test::SimulatedCore s;
};

// The control-channel id of a parameter: its low 16 bits, when no earlier row shares them.
uint32_t controlId(uint32_t fullId) {
    // The first table row that shares the low 16 bits must be the parameter itself. Otherwise the
    // simulator would answer for another row. The id is returned either way.
    for (const sim::SimParameterDefinition& row : sim::simParameterTable()) {
        if ((row.id & 0xFFFFu) == (fullId & 0xFFFFu)) {
            EXPECT_EQ(row.id, fullId) << "the simulator resolves this control id elsewhere";
            break;
        }
    }
    return fullId & 0xFFFFu;
}

TEST_F(ParameterHandlersTest, ReadZrComParameterFormatsTheValueByItsType) {
    s.connect();
    constexpr uint32_t kKp = 0x00010107;          // float
    constexpr uint32_t kErrorNumber = 0x01010020; // integer
    const std::string kp = std::to_string(controlId(kKp));
    const std::string errorNumber = std::to_string(controlId(kErrorNumber));

    ASSERT_TRUE(s.sim.device().setParameter(kKp, 1, 0x3E800000)); // 0.25
    EXPECT_EQ(reply("Read ZrComParameter|" + kp + "|1"), ">2.500000E-01\r\n");
    // 65536 + 263 keeps the same low 16 bits, and 257 is 0x101, whose low byte is 1, so this reads
    // the same value as the request above.
    EXPECT_EQ(reply("Read ZrComParameter|" + std::to_string(65536 + controlId(kKp)) + "|257"),
              ">2.500000E-01\r\n")
        << "only the low 16 bits of the id and the low 8 bits of the instance are sent";

    ASSERT_TRUE(s.sim.device().setParameter(kErrorNumber, 1, 0xFFFFFFFF));
    // 0xFFFFFFFF printed as -1 shows that integers are answered as signed 32-bit values.
    EXPECT_EQ(reply("Read ZrComParameter|" + errorNumber + "|1"), ">-1\r\n");
    ASSERT_TRUE(s.sim.device().setParameter(kErrorNumber, 1, 42));
    EXPECT_EQ(reply("Read ZrComParameter|" + errorNumber + "|1<Is Connected"), ">42<OK\r\n");
}

TEST_F(ParameterHandlersTest, AFailedReadZrComParameterAnswersErrorComAndDropsTheLink) {
    s.connect();
    // The failed read answers ERROR COM and also clears gbServiceComOK.
    EXPECT_EQ(reply("Read ZrComParameter|65000|9"), ">ERROR COM\r\n"); // unknown to the device
    EXPECT_FALSE(s.core.conn.gbServiceComOK);
    EXPECT_TRUE(s.waitConnected()) << "the link managers connect again";
}

} // namespace
} // namespace qcx::remote
