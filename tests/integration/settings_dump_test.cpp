// A settings dump taken from the window's "New" values while connected to the simulated device,
// and its lines sent back one at a time: the device takes each sealed line and refuses an
// altered one.

#include "app/service_core.h"
#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "support/core_internals.h"
#include "support/recording_operator.h"
#include "support/wait_until.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace qcx::files {
namespace {

using test::TempFolder;

class SettingsDumpRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim.start("127.0.0.1", 0, error)) << error;
        core.Form1_Load({"qcx-service", "/IP", "127.0.0.1:" + std::to_string(sim.port())});
        ASSERT_TRUE(cycleUntil([this] { return core.conn.gbServiceComOK; }))
            << core.fields.text("label_status");
    }
    void TearDown() override { sim.stop(); }

    bool cycleUntil(const std::function<bool()>& done) {
        return test::stepUntil(done, [this] { core.cycle.CommunicationManagement(); });
    }
    void type(std::string_view field, std::string_view text) {
        ASSERT_EQ(core.actions.type(core.fields.id(field), text), app::FrontEndToCore::Result::Done)
            << field;
    }
    void press(std::string_view button) {
        ASSERT_EQ(core.actions.press(core.fields.id(button)), app::FrontEndToCore::Result::Done)
            << button;
    }
    // Sends one line and returns the box that answers it.
    std::pair<std::string, std::string> sendLine(const std::string& line) {
        ui.boxes.clear();
        type("textBox_Send_zrpar_FileString", line);
        press("button_Send_zrpar_String");
        if (!cycleUntil([this] { return !ui.boxes.empty(); })) {
            return {};
        }
        return ui.boxes.front();
    }

    platform::SystemClock clock;
    test::RecordingOperator ui;
    app::ServiceCore serviceCore{clock, ui, "/opt/qcx/qcx-service"};
    test::CoreInternals core{serviceCore};
    sim::SimulatorServer sim;
    TempFolder dir;
};

TEST_F(SettingsDumpRoundTrip, DumpsTheEntriesInTableOrderAndTheDeviceTakesEveryLine) {
    // Entered out of table order; one entry that is no number is left out.
    type("textBox_PAR_CONECT_WATCH_DOG", "5"); // integer, shown x 0.1: 50
    type("textBox_PAR_QCX_PID_TI", "abc");
    type("textBox_RS485_CH1_BaudRate", "115200");
    type("textBox_PAR_QCX_PID_KP", "2.5"); // float, shown x 100: 0.025
    ASSERT_EQ(core.actions.choose(core.fields.id("comboBox_PAR_QCX_ENABLE_SOURCE"), 3),
              app::FrontEndToCore::Result::Done);

    ui.saveAnswer = dir.file("device.zrpar");
    press("button_create_zrparFile");
    // Lines computed by hand for the simulated device (version 1.15, build 1).
    const std::vector<std::string> lines = {
        "0001010601000000022F2048D3", // choice item 3, offset 0: value 2
        "00010107013CCCCCCDBA57C109",
        "000300C0020001C200BD9D0CDC",
        "000100AE0100000032FF5FBE71",
    };
    std::string expected;
    for (const std::string& line : lines) {
        expected += line + "\r\n";
    }
    EXPECT_EQ(TempFolder::read(*ui.saveAnswer), expected);
    EXPECT_TRUE(ui.boxes.empty());

    // The dump changed nothing in the window.
    EXPECT_EQ(core.fields.text("textBox_PAR_QCX_PID_KP"), "2.5");
    EXPECT_EQ(core.fields.get("comboBox_PAR_QCX_ENABLE_SOURCE").selectedIndex, 3);

    const std::pair<std::string, std::string> accepted{"Send zrpar String", "String accepted"};
    for (const std::string& line : lines) {
        EXPECT_EQ(sendLine(line), accepted) << line;
    }
    EXPECT_EQ(sim.device().parameter(0x00010107, 1), std::bit_cast<uint32_t>(0.025f));
    EXPECT_EQ(sim.device().parameter(0x000100AE, 1), 50u);

    std::string altered = lines[1];
    altered[17] = 'E'; // the last digit of the value
    const auto refused = sendLine(altered);
    EXPECT_EQ(refused.first, "Send zrpar String");
    EXPECT_TRUE(refused.second.starts_with("CRC wrong: Possible causes:")) << refused.second;
    EXPECT_EQ(sim.device().parameter(0x00010107, 1), std::bit_cast<uint32_t>(0.025f));
    EXPECT_TRUE(core.conn.gbServiceComOK);
}

TEST_F(SettingsDumpRoundTrip, AnEmptyLineSendsTheCommandAlone) {
    const auto answer = sendLine("");
    const auto sent = sim.device().stats().lastPayloads;
    EXPECT_NE(std::find(sent.begin(), sent.end(), "?SD"), sent.end());
    EXPECT_EQ(answer.second, "Unknown feedback from microcontroller");
    EXPECT_TRUE(core.conn.gbServiceComOK);
}

TEST_F(SettingsDumpRoundTrip, CreateFileStaysEnabledAfterTheDeviceIsGone) {
    EXPECT_TRUE(core.fields.enabled("button_create_zrparFile"));
    EXPECT_TRUE(core.fields.enabled("button_Send_zrpar_String"));

    sim.stop();
    ASSERT_TRUE(cycleUntil([this] { return !core.conn.gbServiceComOK; }));
    core.cycle.CommunicationManagement(); // the cycle that follows applies the enable rules
    EXPECT_FALSE(core.fields.enabled("button_Send_zrpar_String"));
    // A dump needs only the firmware the last device reported, so it can still be made.
    EXPECT_TRUE(core.fields.enabled("button_create_zrparFile"));
    type("textBox_PAR_CONECT_WATCH_DOG", "5");
    ui.saveAnswer = dir.file("offline.zrpar");
    press("button_create_zrparFile");
    EXPECT_EQ(TempFolder::read(*ui.saveAnswer), "000100AE0100000032FF5FBE71\r\n");
}

} // namespace
} // namespace qcx::files
