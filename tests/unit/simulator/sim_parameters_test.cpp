// Number parameters of the simulated device: read, write, limits, bulk read, moving values.
#include "simulator/sim_parameter_table.h"
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

namespace qcx::sim::test {
namespace {

constexpr uint32_t kKp = 0x00010107;          // float 0 .. 10
constexpr uint32_t kCurrent = 0x010100F0;     // moving float 0 .. 30
constexpr uint32_t kErrorNumber = 0x01010020; // int 0 .. 255

std::string address(uint32_t id, uint8_t instance) {
    return hex(id, 8) + hex(instance, 2);
}

uint32_t floatBits(float value) {
    return std::bit_cast<uint32_t>(value);
}

using SimParameterTest = SimulatorTest;

TEST_F(SimParameterTest, WrittenValuesReadBackUnchanged) {
    const struct {
        uint32_t id;
        uint32_t bits;
    } cases[] = {
        {kKp, floatBits(2.5f)}, {kKp, floatBits(0.0f)}, {kKp, floatBits(10.0f)}, // maximum itself
        {kErrorNumber, 255},    {kErrorNumber, 0},
    };
    uint16_t seq = 10;
    for (const auto& c : cases) {
        const Answer ack = client().ask(service(seq, "PS" + address(c.id, 1) + hex(c.bits, 8)));
        EXPECT_TRUE(ack.acknowledge) << hex(c.bits, 8);
        EXPECT_EQ(ack.sequence, seq);
        ++seq;
        const Answer value = client().ask(service(seq++, "?PR" + address(c.id, 1)));
        EXPECT_EQ(value.payload, hex(c.bits, 8));
    }
}

TEST_F(SimParameterTest, RefusedWriteKeepsTheOldValue) {
    ASSERT_TRUE(
        client().ask(service(1, "PS" + address(kKp, 1) + hex(floatBits(3.0f), 8))).acknowledge);
    EXPECT_EQ(client().ask(service(2, "PS" + address(kKp, 1) + hex(floatBits(-1.0f), 8))).payload,
              "+04");
    EXPECT_EQ(client().ask(service(3, "?PR" + address(kKp, 1))).payload, hex(floatBits(3.0f), 8));
}

TEST_F(SimParameterTest, LimitsCarryTypeMinimumAndMaximum) {
    EXPECT_EQ(client().ask(service(1, "?PL" + address(kKp, 1))).payload,
              "00" + hex(floatBits(0.0f), 8) + hex(floatBits(10.0f), 8));
    EXPECT_EQ(client().ask(service(2, "?PL" + address(kErrorNumber, 1))).payload, "01"
                                                                                  "00000000"
                                                                                  "000000FF");
}

TEST_F(SimParameterTest, ConfiguredValuesShowInTheirParameters) {
    SimConfig config = device().config();
    config.version = 112;
    config.build = 4711;
    config.flashStatus = 1;
    device().setConfig(config);
    EXPECT_EQ(client().ask(service(1, "?PR" + address(kParFirmwareVersion, 1))).payload,
              hex(112, 8));
    EXPECT_EQ(client().ask(service(2, "?PR" + address(kParBuildNumber, 1))).payload, hex(4711, 8));
    EXPECT_EQ(client().ask(service(3, "?PR" + address(kParFlashStatus, 1))).payload, hex(1, 8));
    device().setFlashStatus(0);
    EXPECT_EQ(client().ask(service(4, "?PR" + address(kParFlashStatus, 1))).payload, hex(0, 8));
}

TEST_F(SimParameterTest, BulkReadAnswersEveryEntryInOrder) {
    ASSERT_TRUE(client().ask(service(1, "PS" + address(kErrorNumber, 1) + hex(7, 8))).acknowledge);
    const uint32_t ids[] = {kErrorNumber, kKp, kParFlashStatus};
    std::string payload = "?PX" + hex(50, 2);
    std::string expected;
    for (int k = 0; k < 50; ++k) {
        const uint32_t id = ids[k % 3];
        payload += address(id, 1);
        expected += client().ask(service(2, "?PR" + address(id, 1))).payload;
    }
    const Answer answer = client().ask(service(3, payload));
    EXPECT_TRUE(answer.crcValid);
    EXPECT_EQ(answer.payload, expected);
}

TEST_F(SimParameterTest, BulkReadRefusesBadCountsAndUnknownEntries) {
    const std::string one = address(kKp, 1);
    std::string fiftyOne = "?PX" + hex(51, 2);
    for (int k = 0; k < 51; ++k) {
        fiftyOne += one;
    }
    const struct {
        const char* name;
        std::string payload;
        const char* error;
    } cases[] = {
        {"count zero", "?PX00", "+02"},
        {"count above 50", fiftyOne, "+02"},
        {"fewer entries than counted", "?PX02" + one, "+02"},
        {"more entries than counted", "?PX01" + one + one, "+02"},
        {"count not hexadecimal", "?PXZ1" + one, "+02"},
        {"one unknown entry", "?PX02" + one + address(0x12345678, 1), "+03"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(client().ask(service(9, c.payload)).payload, c.error) << c.name;
    }
}

// Monitor values follow a clock; a manual one makes their movement testable.
TEST_F(SimParameterTest, MonitorValuesMoveWithinTheirLimits) {
    ManualTime& time = manualTime();
    float first = 0.0f;
    bool moved = false;
    for (int step = 0; step < 40; ++step) {
        const Answer answer = client().ask(service(1, "?PR" + address(kCurrent, 1)));
        const float value =
            std::bit_cast<float>(static_cast<uint32_t>(std::stoul(answer.payload, nullptr, 16)));
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 30.0f);
        EXPECT_NEAR(value, 12.5f, 0.31f);
        if (step == 0) {
            first = value;
        } else if (value != first) {
            moved = true;
        }
        time.advance(std::chrono::milliseconds(250));
    }
    EXPECT_TRUE(moved);
}

TEST_F(SimParameterTest, WritingAMonitorValueMovesItsCentre) {
    manualTime(); // the drift stays at its start
    ASSERT_TRUE(client()
                    .ask(service(1, "PS" + address(kCurrent, 1) + hex(floatBits(20.0f), 8)))
                    .acknowledge);
    const Answer answer = client().ask(service(2, "?PR" + address(kCurrent, 1)));
    const float value =
        std::bit_cast<float>(static_cast<uint32_t>(std::stoul(answer.payload, nullptr, 16)));
    EXPECT_NEAR(value, 20.0f, 0.31f);
}

} // namespace
} // namespace qcx::sim::test
