/*
 * Drives the Control page's parameter tools against a simulated device. Each test types the ID,
 * instance and value fields, raises requests by clicks or by setting their flags, and then calls
 * ControlEvents once, which serves the raised requests and adds result lines to
 * listBox_QueryResult. Results are checked on both sides: the list lines and the flags on the
 * core, and the payloads, request counts, resets and parameter store recorded by the device. SetUp
 * connects the core before each test.
 */
#include "tools/control_tools.h"

#include "simulator/sim_parameter_table.h"
#include "support/simulated_core.h"

#include <gtest/gtest.h>

namespace qcx::tools {
namespace {

// 0x00010107 & 0xFFFF = 0x0107 = 263, the ID that the tests type.
constexpr uint32_t kKp = 0x00010107; // float parameter, limits 0 to 10

// The Control page of a core connected to the simulated device; the test runs ControlEvents
// itself so that no other request comes between.
class ControlToolsTest : public ::testing::Test {
protected:
    void SetUp() override { s.connect(); }

    // All three fields are written every time; reads still get a value text, and it is not
    // checked.
    void enter(const std::string& id, const std::string& instance, const std::string& value) {
        s.core.fields.setText("textBox_PramID", id);
        s.core.fields.setText("textBox_ParInst", instance);
        s.core.fields.setText("textBox_ParValue", value);
    }
    // Each call copies the list's items, so a test can compare counts from before and after.
    std::vector<std::string> lines() { return s.core.fields.get("listBox_QueryResult").items; }
    // Empty while the device has not recorded any payload.
    std::string lastPayload() {
        const auto stats = s.sim.device().stats();
        return stats.lastPayloads.empty() ? "" : stats.lastPayloads.back();
    }
    // The refusal test uses this count to show that nothing reached the device.
    uint64_t requestsSeen() { return s.sim.device().stats().requestsSeen; }

    ControlTools& tools() { return s.core.controlTools; }
    test::SimulatedCore s;
};

TEST_F(ControlToolsTest, ReadParameterAndReadLimitGiveTwoLinesInOneStepParameterFirst) {
    // 0x3E800000 is the float32 pattern of 0.25: exponent field 125, so 2^(125-127) = 0.25, with
    // no mantissa bits.
    ASSERT_TRUE(s.sim.device().setParameter(kKp, 1, 0x3E800000)); // 0.25
    enter(std::to_string(kKp & 0xFFFF), "1", "0");
    // The limit is clicked before the read, yet the read's line is expected first: ControlEvents
    // serves the requests in its own order, not in click order.
    tools().button_ZrParCom_ReadLimit_Click();
    tools().button_ParRead_Click();
    tools().ControlEvents();
    // The read line shows the stored bits both as a float and as an integer: 0x3E800000 = 1000 *
    // 2^20 = 1048576000. The limit line gives the limits 0 and 10.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Float: 2.500000E-01, Int: 1048576000",
                                                 "Float: 0.000000E+00, 1.000000E+01"}));
    EXPECT_FALSE(s.core.controlTools.gbButton_ReadParameter);
    EXPECT_FALSE(s.core.controlTools.gbButton_ReadLimit);
}

TEST_F(ControlToolsTest, IdAndInstanceAreSentAsTheirLowBits) {
    // 65536 * 3 + 263 keeps 263 = 0x0107 in the low 16 bits, and 257 = 0x101 keeps 0x01 in its low
    // byte; the payload "?VR010701" carries only these.
    enter(std::to_string(65536 * 3 + (kKp & 0xFFFF)), "257", "0");
    tools().button_ParRead_Click();
    tools().ControlEvents();
    EXPECT_EQ(lastPayload(), "?VR010701");
    // The cut-off bits cause no refusal: the read adds its one line.
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(ControlToolsTest, FloatAndIntegerSetsOfTheSameTextSendDifferentBits) {
    // The value text "2" stays in the field for both sets below.
    enter(std::to_string(kKp & 0xFFFF), "1", "2");
    tools().button_SetAsFloat32Param_Click();
    tools().ControlEvents();
    // 0x40000000 is 2.0 as float32: exponent field 128, so 2^1.
    EXPECT_EQ(lastPayload(), "VS01070140000000");
    EXPECT_EQ(s.sim.device().parameter(kKp, 1), 0x40000000u);

    tools().button_SetAsint32Param_Click();
    tools().ControlEvents();
    EXPECT_EQ(lastPayload(), "VS01070100000002");
    EXPECT_EQ(s.sim.device().parameter(kKp, 1), 2u);
    EXPECT_TRUE(lines().empty()) << "sets add no line";
}

TEST_F(ControlToolsTest, TheFloatValueIsARegionalNumberWithGroups) {
    const struct {
        platform::NumberFormat format;
        const char* value;
        const char* payload;
    } cases[] = {
        {platform::NumberFormat(',', '.'), "1,5", "VS0107013FC00000"},
        {platform::NumberFormat('.', ','), "1,000.5", "VS010701447A2000"},
        {platform::NumberFormat(',', '.'), "1.000,5", "VS010701447A2000"},
    };
    for (const auto& c : cases) {
        // The format is set on the core before each case, and ControlEvents reads the value under
        // it.
        s.core.numberFormat = c.format;
        enter(std::to_string(kKp & 0xFFFF), "1", c.value);
        tools().button_SetAsFloat32Param_Click();
        tools().ControlEvents();
        EXPECT_EQ(lastPayload(), c.payload) << c.value;
    }
}

TEST_F(ControlToolsTest, AnEntryThatIsNoNumberIsRefusedWithALineAndNothingIsSent) {
    struct Case {
        const char* id;
        const char* instance;
        const char* value;
        // A pointer to the request flag, so each case raises its request directly instead of
        // through a click.
        bool ControlTools::*flag;
        const char* line;
    };
    // 4294967296 is 2^32, one beyond the 32-bit range. Integer entries take no group separators,
    // although a float value does. 1e39 lies beyond the FLOAT32 maximum of about 3.4e38, and an
    // empty value is no number.
    const Case cases[] = {
        {"abc", "1", "0", &ControlTools::gbButton_ReadParameter,
         "Error: Parameter ID is not a 32-bit integer"},
        {"263", "", "0", &ControlTools::gbButton_ReadLimit,
         "Error: Parameter Instance is not a 32-bit integer"},
        {"263", "1", "1.5", &ControlTools::gbButton_SetAsintParameter,
         "Error: Parameter Value is not a 32-bit integer"},
        {"263", "1", "4294967296", &ControlTools::gbButton_SetAsintParameter,
         "Error: Parameter Value is not a 32-bit integer"},
        {"1,000", "1", "0", &ControlTools::gbButton_ReadParameter,
         "Error: Parameter ID is not a 32-bit integer"}, // no group separators
        {"263", "1,5", "0", &ControlTools::gbButton_ReadLimit,
         "Error: Parameter Instance is not a 32-bit integer"},
        {"263", "1", "2,000", &ControlTools::gbButton_SetAsintParameter,
         "Error: Parameter Value is not a 32-bit integer"},
        {"263", "1", "1e39", &ControlTools::gbButton_SetAsFloatParameter,
         "Error: Parameter Value is not a number in the FLOAT32 range"},
        {"263", "1", "", &ControlTools::gbButton_SetAsFloatParameter,
         "Error: Parameter Value is not a number in the FLOAT32 range"},
    };
    for (const Case& c : cases) {
        enter(c.id, c.instance, c.value);
        const uint64_t before = requestsSeen();
        const size_t linesBefore = lines().size();
        s.core.controlTools.*c.flag = true;
        tools().ControlEvents();
        // The unchanged request count shows that a refused entry sends nothing.
        EXPECT_EQ(requestsSeen(), before) << c.line;
        ASSERT_EQ(lines().size(), linesBefore + 1) << c.line;
        EXPECT_EQ(lines().back(), c.line);
        // The flag is cleared, so a refused request is not tried again in a later cycle.
        EXPECT_FALSE(s.core.controlTools.*c.flag) << "a refused request is served";
        // A refusal leaves the link open, unlike the failed read of the next test.
        EXPECT_TRUE(s.core.conn.gbServiceComOK);
    }
}

TEST_F(ControlToolsTest, AFailedReadEndsTheStepAndTheRestFollowsAfterReconnecting) {
    enter("65000", "9", "0"); // a parameter the device does not know
    tools().button_ParRead_Click();
    tools().button_ZrParCom_ReadLimit_Click();
    // The unknown parameter makes the read fail, and that failure ends the step before the limit
    // request is served.
    tools().ControlEvents();
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(s.core.conn.gbServiceComOK) << "the failure closed the link";
    EXPECT_FALSE(s.core.controlTools.gbButton_ReadParameter);
    EXPECT_TRUE(s.core.controlTools.gbButton_ReadLimit) << "left for a later cycle";

    // The entries are replaced before reconnecting, so the pending limit request is served with
    // the known ID.
    enter(std::to_string(kKp & 0xFFFF), "1", "0");
    ASSERT_TRUE(s.waitConnected());
    // Whole service cycles run until the pending limit request has been served.
    test::stepUntil([this] { return !s.core.controlTools.gbButton_ReadLimit; },
                    [this] { s.core.cycle.CommunicationManagement(); });
    // Only the limit line appears; the failed read added none.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Float: 0.000000E+00, 1.000000E+01"}));
}

TEST_F(ControlToolsTest, ResetSendsTwoCharactersAndAddsNoLine) {
    tools().button_ResetDevice_Click();
    tools().ControlEvents();
    EXPECT_EQ(lastPayload(), "RS");
    // The simulator counts the reset as well as recording its payload.
    EXPECT_EQ(s.sim.device().stats().resets, 1u);
    EXPECT_TRUE(lines().empty());
}

TEST_F(ControlToolsTest, MetaDataIsCopiedUpToTheAskedLength) {
    ASSERT_TRUE(s.sim.device().setParameter(kKp, 1, 0x3E800000));
    // 39 bytes: 38 answer characters and a zero. The '#' fill shows any byte the call left
    // untouched.
    char answer[39];
    std::fill(std::begin(answer), std::end(answer), '#');
    // The test expects false from this read, which fills the buffer checked below.
    ASSERT_FALSE(tools().Control_ReadMetaData(kKp & 0xFFFF, 1, answer, sizeof answer));
    EXPECT_EQ(lastPayload(), "?VM010701");
    EXPECT_EQ(std::string(answer, 2), "00");
    // Characters 30 to 37 carry the value 0x3E800000 set above.
    EXPECT_EQ(std::string(answer + 30, 8), "3E800000");
    EXPECT_EQ(answer[38], '\0') << "zero behind the 38 characters of the answer";
}

} // namespace
} // namespace qcx::tools
