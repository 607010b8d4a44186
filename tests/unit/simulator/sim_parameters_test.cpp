// Number parameters of the simulated device: read, write, limits, bulk read, moving values.
#include "simulator/sim_parameter_table.h"
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

namespace qcx::sim::test {
namespace {

constexpr uint32_t kKp = 0x00010107;          // a float setting
constexpr uint32_t kCurrent = 0x010100F0;     // a moving float measurement
constexpr uint32_t kErrorNumber = 0x01010020; // an integer

// Builds the ten hex digits that follow a command: eight for the id and two for the instance. For
// example, address(0x00010107, 1) gives "0001010701".
std::string address(uint32_t id, uint8_t instance) {
    return hex(id, 8) + hex(instance, 2);
}

// The raw bits of the float, which is the form in which float values travel as eight hex digits.
uint32_t floatBits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// The tests take limits from the table, so that its values may change without them.
const SimParameterDefinition& definition(uint32_t id) {
    // Only instance 1 rows are looked up. On a miss the test fails but receives a static
    // default-constructed row, so the returned reference stays valid.
    for (const SimParameterDefinition& row : simParameterTable()) {
        if (row.id == id && row.instance == 1) {
            return row;
        }
    }
    ADD_FAILURE() << "no parameter " << hex(id, 8);
    static const SimParameterDefinition none{};
    return none;
}

// Integer limits are stored as doubles, so they go through int32 first and negative values become
// their two's-complement bits. For example, -1 gives 0xFFFFFFFF.
uint32_t intBits(double value) {
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

using SimParameterTest = SimulatorTest;

// Each write must be acknowledged with its own sequence number, and the read must return exactly
// the written eight hex digits, including values right at the limits.
TEST_F(SimParameterTest, WrittenValuesReadBackUnchanged) {
    const SimParameterDefinition& kp = definition(kKp);
    const SimParameterDefinition& error = definition(kErrorNumber);
    ASSERT_EQ(kp.type, SimParType::Float);
    ASSERT_EQ(error.type, SimParType::Int32);
    const struct {
        uint32_t id;
        uint32_t bits;
    } cases[] = {
        {kKp, floatBits(static_cast<float>((kp.minimum + kp.maximum) / 3))},
        {kKp, floatBits(static_cast<float>(kp.minimum))}, // the limits themselves
        {kKp, floatBits(static_cast<float>(kp.maximum))},
        {kErrorNumber, intBits(error.maximum)},
        {kErrorNumber, intBits(error.minimum)},
    };
    // Sequences start at 10 and advance by two per case: one for the write and one for the read.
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

// Each of the three refused writes answers "+04" and leaves the earlier in-range value in place.
TEST_F(SimParameterTest, RefusedWriteKeepsTheOldValue) {
    const SimParameterDefinition& kp = definition(kKp);
    const uint32_t inside = floatBits(static_cast<float>(kp.maximum));
    const struct {
        const char* name;
        uint32_t bits;
    } refused[] = {
        {"below the minimum", floatBits(static_cast<float>(kp.minimum - 1.0))},
        {"above the maximum", floatBits(static_cast<float>(kp.maximum + 1.0))},
        {"not a number", 0x7FC00000},
    };
    // A known value is written first so that the final read can tell a kept value apart from one
    // that was never set.
    ASSERT_TRUE(client().ask(service(1, "PS" + address(kKp, 1) + hex(inside, 8))).acknowledge);
    for (const auto& c : refused) {
        EXPECT_EQ(client().ask(service(2, "PS" + address(kKp, 1) + hex(c.bits, 8))).payload, "+04")
            << c.name;
    }
    EXPECT_EQ(client().ask(service(3, "?PR" + address(kKp, 1))).payload, hex(inside, 8));
}

// A "?PL" answer is a two-digit type code, "00" for the float and "01" for the integer. Minimum
// and maximum follow as eight hex digits each, in the same bit forms as the values.
TEST_F(SimParameterTest, LimitsCarryTypeMinimumAndMaximum) {
    const SimParameterDefinition& kp = definition(kKp);
    const SimParameterDefinition& error = definition(kErrorNumber);
    EXPECT_EQ(client().ask(service(1, "?PL" + address(kKp, 1))).payload,
              "00" + hex(floatBits(static_cast<float>(kp.minimum)), 8) +
                  hex(floatBits(static_cast<float>(kp.maximum)), 8));
    EXPECT_EQ(client().ask(service(2, "?PL" + address(kErrorNumber, 1))).payload,
              "01" + hex(intBits(error.minimum), 8) + hex(intBits(error.maximum), 8));
}

// Version, build and flash status set through setConfig must read back as their parameters.
// setFlashStatus alone must then change the flash status.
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
    // The error number is set to a known value first, so that the single reads and the bulk read
    // see the same value.
    ASSERT_TRUE(client().ask(service(1, "PS" + address(kErrorNumber, 1) + hex(7, 8))).acknowledge);
    const uint32_t ids[] = {kErrorNumber, kKp, kParFlashStatus};
    // The count is two hex digits, so hex(50, 2) is "32", the highest count the device accepts.
    std::string payload = "?PX" + hex(50, 2);
    std::string expected;
    for (int k = 0; k < 50; ++k) {
        // Fifty entries cycle through three ids. The expected payload is the concatenation of
        // single reads of the same entries, in the same order.
        const uint32_t id = ids[k % 3];
        payload += address(id, 1);
        expected += client().ask(service(2, "?PR" + address(id, 1))).payload;
    }
    const Answer answer = client().ask(service(3, payload));
    EXPECT_TRUE(answer.crcValid);
    EXPECT_EQ(answer.payload, expected);
}

// A count of zero or above 50, a count that disagrees with the entries either way, and a non-hex
// count are all malformed, "+02". An unknown id inside an otherwise well-formed list answers
// "+03".
TEST_F(SimParameterTest, BulkReadRefusesBadCountsAndUnknownEntries) {
    const std::string one = address(kKp, 1);
    // Fifty-one entries match their count exactly, so only the limit of 50 makes this request
    // fail.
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
// A moving value drifts by at most 1 % of its range around its centre.
double driftBound(const SimParameterDefinition& row) {
    // One percent of the range, widened by 0.1 % so that float rounding right at the bound does
    // not fail the check. For example, a range of 0 to 100 gives 1.001.
    return 0.01 * (row.maximum - row.minimum) * 1.001;
}

TEST_F(SimParameterTest, MonitorValuesMoveWithinTheirLimits) {
    const SimParameterDefinition& current = definition(kCurrent);
    ASSERT_TRUE(current.moving);
    const double drift = driftBound(current);
    // The device's values follow this clock, which the loop advances by hand, so the movement
    // depends only on the 250 ms steps.
    ManualTime& time = manualTime();
    float first = 0.0f;
    bool moved = false;
    for (int step = 0; step < 40; ++step) {
        const Answer answer = client().ask(service(1, "?PR" + address(kCurrent, 1)));
        const float value =
            std::bit_cast<float>(static_cast<uint32_t>(std::stoul(answer.payload, nullptr, 16)));
        EXPECT_GE(value, current.minimum);
        EXPECT_LE(value, current.maximum);
        EXPECT_NEAR(value, current.start, drift);
        if (step == 0) {
            first = value;
        } else if (value != first) {
            moved = true;
        }
        time.advance(std::chrono::milliseconds(250));
    }
    // A value that never changes across forty steps would stay within the drift bound, so movement
    // is checked separately.
    EXPECT_TRUE(moved);
}

// A write to a moving value is accepted and becomes its new centre: the next read must lie within
// the drift bound of the written value at 60 % of the range, not of start.
TEST_F(SimParameterTest, WritingAMonitorValueMovesItsCentre) {
    const SimParameterDefinition& current = definition(kCurrent);
    const float centre =
        static_cast<float>(current.minimum + 0.6 * (current.maximum - current.minimum));
    // Called only to put the device on the manual clock, so no time passes between the write and
    // the read.
    manualTime();
    ASSERT_TRUE(client()
                    .ask(service(1, "PS" + address(kCurrent, 1) + hex(floatBits(centre), 8)))
                    .acknowledge);
    const Answer answer = client().ask(service(2, "?PR" + address(kCurrent, 1)));
    const float value =
        std::bit_cast<float>(static_cast<uint32_t>(std::stoul(answer.payload, nullptr, 16)));
    EXPECT_NEAR(value, centre, driftBound(current));
}

} // namespace
} // namespace qcx::sim::test
