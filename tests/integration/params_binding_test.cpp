/*
 * Integration tests that start the program against the simulated device, run work on the core
 * thread through runWithCore and compare the form's fields with what the device holds. The fixture
 * freezes the device clock so moving values match, and it reads the device's request counter
 * before and after a task to pick out the payloads sent during that task. The tests cover a full
 * read checked against every binding-table row, the request counts of a read and of a monitor
 * refresh, a write with clamping, rejected texts and cleared entries, a write with nothing
 * entered, and failed writes and reads that must leave the link-failure status. The last test uses
 * no fixture, so the clock runs and monitor values must change.
 */
#include "params/binding_table.h"
#include "params/value_codec.h"
#include "simulator/sim_parameter_table.h"
#include "support/core_internals.h"
#include "support/simulated_program.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

// The binding pass against the simulated device: reading every bound field, the requests of a
// read and of a monitor refresh, writing entries and a write that fails.
namespace qcx {
namespace {

using test::SimulatedProgram;

// Finds the simulator's type for a parameter by a linear scan on both id and instance.
sim::SimParType simType(uint32_t id, uint8_t inst) {
    for (const sim::SimParameterDefinition& p : sim::simParameterTable()) {
        if (p.id == id && p.instance == inst) {
            return p.type;
        }
    }
    // ADD_FAILURE records a failure without leaving the test, so the Int32 fallback lets the
    // caller's loop go on to the remaining rows.
    ADD_FAILURE() << std::hex << id << " is not in the simulator";
    return sim::SimParType::Int32;
}

class ParamsBinding : public ::testing::Test {
protected:
    void SetUp() override {
        // Moving values stand still, so what the device holds is what the fields must show.
        const auto frozen = std::chrono::steady_clock::now();
        // The lambda captures one time point by value, so every reading of the device clock
        // returns that same instant.
        program.simulator.device().setClock([frozen] { return frozen; });
        // An ASSERT failing in SetUp ends the test before its body runs.
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitForStatus("Connected"));
    }

    sim::SimDevice& device() { return program.simulator.device(); }

    // Runs `task` on the core thread and returns the payloads the device saw meanwhile.
    std::vector<std::string> requestsDuring(const std::function<void(test::CoreInternals&)>& task) {
        std::vector<std::string> seen;
        test::runWithCore(*program.app, [&](test::CoreInternals& core) {
            // The counter is read inside the same core-thread call as the task, and the difference
            // gives how many requests the task caused.
            const uint64_t before = device().stats().requestsSeen;
            task(core);
            const sim::SimStats after = device().stats();
            // For example, a counter going from 10 to 26 gives n = 16, and the last 16 entries of
            // the payload history are the task's requests, oldest first.
            const auto n = static_cast<size_t>(after.requestsSeen - before);
            // The device's payload history has to hold at least n entries for the slice to cover
            // the whole task.
            EXPECT_LE(n, after.lastPayloads.size());
            seen.assign(after.lastPayloads.end() - static_cast<std::ptrdiff_t>(n),
                        after.lastPayloads.end());
        });
        return seen;
    }

    SimulatedProgram program;
};

TEST_F(ParamsBinding, EveryDisplayFieldShowsTheDeviceValue) {
    test::runWithCore(*program.app, [&](test::CoreInternals& core) {
        for (const params::BindingRow& row : params::bindingTable()) {
            // Names the row's display field in any failure inside this iteration.
            SCOPED_TRACE(std::string(row.display));
            const model::Field& display = core.fields.get(row.display);
            if (row.kind == params::RowKind::Text) {
                const auto text = device().text(static_cast<uint16_t>(row.id), row.inst);
                ASSERT_TRUE(text);
                // The device text is cut at its first NUL; with no NUL, find returns npos and
                // substr keeps the whole text.
                EXPECT_EQ(display.text, text->substr(0, text->find('\0')));
                continue;
            }
            const auto bits = device().parameter(row.id, row.inst);
            ASSERT_TRUE(bits);
            if (row.kind == params::RowKind::Choice) {
                const model::Field& combo = core.fields.get(row.entry);
                // Maps the raw value to a combo item by subtracting the row's offset and adding
                // one; with an offset of 1, a raw 3 gives item 3. A negative result wraps to a
                // huge size_t and fails the bound check below.
                const auto index =
                    static_cast<size_t>(static_cast<int32_t>(*bits) - row.decimalsOrOffset + 1);
                ASSERT_LT(index, combo.items.size());
                EXPECT_EQ(display.text, combo.items[index]);
                continue;
            }
            const bool isFloat = simType(row.id, row.inst) == sim::SimParType::Float;
            // Only the limit type comes from the simulator's type; the other two limit values are
            // left at zero.
            const params::sParLimits limits{
                isFloat ? params::kLimitTypeFloat : params::kLimitTypeInteger, 0, 0};
            // The expected text comes from the same codec the binding uses, so this loop checks
            // which value lands in which field; the literals below check the formatting itself.
            const params::DisplayValue expected = params::bulkNumberText(
                *bits, row.factor, row.decimalsOrOffset, limits, core.numberFormat);
            EXPECT_EQ(display.text, expected.text);
            EXPECT_EQ(display.tag, expected.tag);
        }
        // A few values spelt out, in the C locale of the test process.
        EXPECT_EQ(core.fields.text("label_PAR_QCX_PID_KP"), "25"); // 0.25 x 100
        EXPECT_EQ(core.fields.text("label_uc_Version"), "1.15");
        EXPECT_EQ(core.fields.text("label_PAR_QCX_NOM_CURRENT_RAM_VAL"), "12.50");
        EXPECT_EQ(core.fields.text("label_PAR_GPIO_CHANNEL1"), "Channel 1");
        EXPECT_EQ(core.fields.text("label_PAR_DISP_DEF_TEXT1"), "QCX-720X");
        EXPECT_EQ(core.fields.text("label_PAR_PBC_GPIO3_InputState"), "1");
        EXPECT_EQ(core.fields.text("label_ErrorDescription"), "No Error");
        EXPECT_EQ(core.fields.text("label_DriverStatus"), "Ready");
    });
}

TEST_F(ParamsBinding, AFullReadTakesFourRequestsAndARefreshTwo) {
    const std::vector<std::string> read = requestsDuring(
        [](test::CoreInternals& core) { core.binding.PAR_Config(params::PassMode::ReadAll); });
    // The read sends the bulk requests first and then one request for each of the twelve texts.
    ASSERT_EQ(read.size(), 4u + 12u) << "four read-many requests, then the twelve texts";
    EXPECT_EQ(read[0].substr(0, 5), "?PX32");
    EXPECT_EQ(read[1].substr(0, 5), "?PX32");
    EXPECT_EQ(read[2].substr(0, 5), "?PX32");
    EXPECT_EQ(read[3].substr(0, 5), "?PX15");
    // Each row takes a 10-character slot after the 5-character prefix, so slot k starts at 5 +
    // 10k; the device type shows up both in the first request and in the fourth.
    EXPECT_EQ(read[0].substr(5 + 12 * 10, 10), "0201000201") << "row 13: the device type";
    EXPECT_EQ(read[3].substr(5 + 13 * 10, 10), "0201000201") << "row 164: the device type";
    // Every request after the four bulk ones must be a text request.
    for (size_t i = 4; i < read.size(); ++i) {
        EXPECT_EQ(read[i].substr(0, 3), "?VB");
    }

    const std::vector<std::string> refresh = requestsDuring([](test::CoreInternals& core) {
        core.binding.PAR_Config(params::PassMode::RefreshMonitor);
    });
    // A monitor refresh sends two bulk requests and no texts.
    ASSERT_EQ(refresh.size(), 2u);
    EXPECT_EQ(refresh[0].substr(0, 5), "?PX32");
    EXPECT_EQ(refresh[1].substr(0, 5), "?PX05");
    // Slot 4 of the second refresh request carries the GPIO input bits.
    EXPECT_EQ(refresh[1].substr(5 + 4 * 10, 10), "010100AE01") << "the GPIO input bits last";
}

TEST_F(ParamsBinding, AWriteSendsClampsAndClearsTheEntries) {
    const std::vector<std::string> sent = requestsDuring([](test::CoreInternals& core) {
        // Entries are in display units; a factor of 100 turns 50 into 0.5 on the device.
        core.fields.setText("textBox_PAR_QCX_PID_KP", "50");       // 0.5 on the device
        core.fields.setText("textBox_PAR_RS485_1_ADDRESS", "300"); // limit 255
        core.fields.setText("textBox_PAR_UART_BAUDRATE1", "115200");
        core.fields.setText("textBox_PAR_QCX_DIODE_IMAX", "-4"); // limit 0
        // The literal is split so that the C is not read as part of the \xB0 hex escape; the entry
        // holds the UTF-8 degree sign.
        core.fields.setText("textBox_PAR_DISP_DEF_TEXT2", "{1000;1;3;6}\xC2\xB0"
                                                          "C");
        // This text has to be rejected and not sent.
        core.fields.setText("textBox_PAR_DISP_ALT_TEXT2", "{1000;1;3}");
        // One character longer than the 231 a text may hold.
        core.fields.setText("textBox_PAR_DISP_STARTUP_TEXT2", std::string(232, 'a')); // too long
        core.fields.setSelectedIndex("comboBox_PAR_GPIO_CHANNEL3", 5);
        core.binding.PAR_Config(params::PassMode::PassFrameOnly);
        core.binding.PAR_Config(params::PassMode::WriteEntries);
    });
    // Kp, address, baud rate, diode maximum and the GPIO channel make the five; of the three texts
    // only the first is sent.
    EXPECT_EQ(sent.size(), 6u) << "five numbers and choices, one text";

    EXPECT_EQ(std::bit_cast<float>(*device().parameter(0x00010107, 1)), 0.5f);
    EXPECT_EQ(*device().parameter(0x00010012, 1), 255u);
    EXPECT_EQ(*device().parameter(0x000300C0, 1), 115200u);
    EXPECT_EQ(std::bit_cast<float>(*device().parameter(0x0001010E, 1)), 0.0f);
    EXPECT_EQ(*device().parameter(0x000A00F5, 3), 5u);
    // The explicit length 14 keeps the single byte 0xB0 that the device stores for the degree
    // sign, and the device text ends with a NUL.
    EXPECT_EQ(*device().text(0x1788, 2), std::string("{1000;1;3;6}\xB0"
                                                     "C",
                                                     14) +
                                             '\0');
    EXPECT_EQ(*device().text(0x1789, 2), std::string(1, '\0')) << "a bad text is not sent";
    EXPECT_EQ(*device().text(0x178A, 2), std::string(1, '\0')) << "nor a text beyond 231";

    // After the write, labels show the values as clamped, sent entries are empty, the combo is
    // back at index 0 and the status still reads Connected.
    test::runWithCore(*program.app, [](test::CoreInternals& core) {
        EXPECT_EQ(core.fields.text("label_PAR_QCX_PID_KP"), "50");
        EXPECT_EQ(core.fields.text("label_PAR_RS485_1_ADDRESS"), "255");
        EXPECT_EQ(core.fields.text("label_PAR_QCX_DIODE_IMAX"), "0");
        EXPECT_EQ(core.fields.text("label_PAR_GPIO_CHANNEL3"), "Channel 5");
        EXPECT_EQ(core.fields.text("label_PAR_DISP_DEF_TEXT2"), "{1000;1;3;6}\xC2\xB0"
                                                                "C");
        for (const char* entry :
             {"textBox_PAR_QCX_PID_KP", "textBox_PAR_RS485_1_ADDRESS", "textBox_PAR_DISP_DEF_TEXT2",
              "textBox_PAR_DISP_ALT_TEXT2", "textBox_PAR_DISP_STARTUP_TEXT2"}) {
            EXPECT_EQ(core.fields.text(entry), "") << entry;
        }
        EXPECT_EQ(core.fields.get("comboBox_PAR_GPIO_CHANNEL3").selectedIndex, 0);
        EXPECT_EQ(core.fields.text("label_status"), "Connected");

        // Read back: the text's byte 0xB0 is the degree sign again.
        core.fields.setText("label_PAR_DISP_DEF_TEXT2", "");
        core.fields.setText("label_PAR_QCX_PID_KP", "");
        core.binding.PAR_Config(params::PassMode::ReadAll);
        EXPECT_EQ(core.fields.text("label_PAR_DISP_DEF_TEXT2"), "{1000;1;3;6}\xC2\xB0"
                                                                "C");
        EXPECT_EQ(core.fields.text("label_PAR_QCX_PID_KP"), "50");
        EXPECT_EQ(core.fields.text("label_PAR_RS485_1_ADDRESS"), "255");
    });
}

TEST_F(ParamsBinding, AWriteOfEmptyEntriesSendsNothingAndChangesNoField) {
    // The display texts are recorded in table order so that they can be compared row by row after
    // the passes.
    std::vector<std::string> before;
    test::runWithCore(*program.app, [&](test::CoreInternals& core) {
        for (const params::BindingRow& row : params::bindingTable()) {
            before.push_back(core.fields.text(row.display));
        }
    });
    const std::vector<std::string> sent = requestsDuring([](test::CoreInternals& core) {
        core.binding.PAR_Config(params::PassMode::PassFrameOnly);
        core.binding.PAR_Config(params::PassMode::WriteEntries);
        core.binding.PAR_Config(params::PassMode::Validate);
    });
    // With every entry empty, not even validation may reach the device.
    EXPECT_TRUE(sent.empty());
    test::runWithCore(*program.app, [&](test::CoreInternals& core) {
        size_t i = 0;
        for (const params::BindingRow& row : params::bindingTable()) {
            // The index walks the table in the same order as the recording loop above.
            EXPECT_EQ(core.fields.text(row.display), before[i++]) << row.display;
        }
    });
}

TEST_F(ParamsBinding, AFailedWriteStopsThePassWithTheLinkFailureStatus) {
    test::runWithCore(*program.app, [&](test::CoreInternals& core) {
        core.fields.setText("textBox_PAR_QCX_PID_KP", "50");     // row 48
        core.fields.setText("textBox_PAR_RS485_1_ADDRESS", "7"); // row 171
        core.fields.setText("textBox_PAR_DISP_DEF_TEXT1", "Hello");
        auto faults = device().faults();
        // Makes the device answer requests with error code 3.
        faults.forcedErrorCode = 3;
        device().setFaults(faults);
        // Kp is written before the RS485 address, so the failure at Kp ends the pass before the
        // address is ever sent.
        core.binding.PAR_Config(params::PassMode::WriteEntries);
        EXPECT_EQ(core.fields.text("label_status"), "Communication error with Device");
        EXPECT_FALSE(core.conn.gbServiceComOK);
        // Entries stay filled, since none of them was written successfully.
        EXPECT_EQ(core.fields.text("textBox_PAR_QCX_PID_KP"), "50") << "not shown as written";
        EXPECT_EQ(core.fields.text("textBox_PAR_RS485_1_ADDRESS"), "7");
        EXPECT_EQ(core.fields.text("textBox_PAR_DISP_DEF_TEXT1"), "Hello");
    });
    // The device keeps its address of 1, not the 7 that was entered.
    EXPECT_EQ(*device().parameter(0x00010012, 1), 1u);
}

// A read that fails in its bulk request must not put the status of a working connection back
// over the link-failure text: the connection is down, and the status line has to say so.
TEST_F(ParamsBinding, AFailedReadLeavesTheLinkFailureStatus) {
    // Two pass modes, given as raw enum values, each run with the same forced fault.
    for (int32_t mode : {4, 0}) {
        test::runWithCore(*program.app, [&](test::CoreInternals& core) {
            // Setting both connection flags first means only the pass can be what clears them.
            core.conn.FTDI_Connected = core.conn.gbServiceComOK = true;
            core.fields.setText("label_status", "Connected");
            auto faults = device().faults();
            faults.forcedErrorCode = 3;
            device().setFaults(faults);
            core.binding.PAR_Config(static_cast<params::PassMode>(mode));
            // The forced error is lifted again before the checks, so the device answers normally
            // in the next iteration and at teardown.
            faults.forcedErrorCode = -1;
            device().setFaults(faults);
            EXPECT_FALSE(core.conn.gbServiceComOK) << mode;
            EXPECT_EQ(core.fields.text("label_status"), "Communication error with Device") << mode;
        });
    }
}

TEST(ParamsMonitor, TheServiceCycleKeepsTheMonitorValuesMoving) {
    // No fixture here, so the device clock is not frozen and monitor readings change between
    // cycles.
    SimulatedProgram program;
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForStatus("Connected"));
    const std::string first = program.onCore(
        [](test::CoreInternals& c) { return c.fields.text("label_PAR_QCX_CURRENT_ACT_AVG"); });
    // Waits until a later service cycle shows an average current that differs from the first
    // reading.
    EXPECT_TRUE(program.waitFor([&](test::CoreInternals& c) {
        return c.fields.text("label_PAR_QCX_CURRENT_ACT_AVG") != first;
    })) << "still "
        << first;
}

} // namespace
} // namespace qcx
