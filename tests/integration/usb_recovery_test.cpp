// The program takes its USB device up again after a communication error, a requested reset and
// in a second run, whether the device is back at its initial speed meanwhile or keeps the high
// speed.
#include "support/child_program.h"
#include "support/core_internals.h"
#include "support/fake_sysfs.h"
#include "support/occurrences.h"
#include "support/simulated_program.h"
#include "support/simulator_child.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx {
namespace {

using test::ChildProgram;
using test::occurrences;

struct DeviceModel {
    const char* name;
    bool keepsHighSpeed; // through a closed port, until a reset
};

constexpr DeviceModel kModels[] = {{"BackAtTheInitialSpeed", false}, {"KeepsTheHighSpeed", true}};

std::string modelName(const ::testing::TestParamInfo<DeviceModel>& info) {
    return info.param.name;
}

class UsbRecovery : public ::testing::TestWithParam<DeviceModel> {
protected:
    void SetUp() override {
        sim::SimConfig config;
        config.keepsHighSpeed = GetParam().keepsHighSpeed;
        program.simulator.device().setConfig(config);
        std::string error;
        ASSERT_TRUE(program.simulator.startPty(error)) << error;
        sysfs.addPort("ttyUSB0", 1, "0403", program.simulator.ptyPath());
    }

    size_t printedCount(const std::string& text) {
        return occurrences(program.printed(), " " + text + "\n");
    }
    void start() {
        app::ProgramOptions options;
        options.deviceArgs = {"qcx-service", "/NoUSBDelay"};
        options.usbDriver.serial.roots = sysfs.roots();
        program.startWith(std::move(options));
    }
    uint64_t speedSwitches() { return program.simulator.device().stats().speedSwitches; }

    test::SimulatedProgram program;
    test::TempFolder folder;
    test::FakeSysfs sysfs{folder.path()};
};

// "Read Parameter" with the Control page's defaults asks for a parameter the device does not
// have: the error answer takes the connection down, and the link finds the device again.
TEST_P(UsbRecovery, ReadParameterRefusedByTheDeviceIsFollowedByAReconnection) {
    start();
    ASSERT_TRUE(program.waitForStatus("Connected"));
    test::runWithCore(*program.app,
                      [](test::CoreInternals& c) { c.controlTools.button_ParRead_Click(); });
    ASSERT_TRUE(test::waitUntil([&] {
        return printedCount("Communication error with Device") == 1;
    })) << program.printed();
    EXPECT_TRUE(test::waitUntil([&] { return printedCount("Connected") >= 2; }))
        << program.printed();
    EXPECT_TRUE(program.waitFor([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
    // A device back at the initial speed is switched again; one found at the high speed is not.
    EXPECT_EQ(speedSwitches(), GetParam().keepsHighSpeed ? 1u : 2u);
    EXPECT_EQ(program.simulator.device().lineSpeed(), 1000000u);
}

// A requested reset: the device falls silent and restarts at the initial speed, whatever it
// does with its line otherwise; the program keeps the port, identifies the device there and
// switches it to the high speed once more, without reporting a communication error.
TEST_P(UsbRecovery, RequestedResetIsFollowedOnTheOpenPort) {
    start();
    ASSERT_TRUE(program.waitForStatus("Connected"));
    test::runWithCore(*program.app,
                      [](test::CoreInternals& c) { c.requests.gbButton_Reset = true; });
    ASSERT_TRUE(program.waitFor([&](test::CoreInternals& c) {
        return program.simulator.device().stats().resets == 1 && c.conn.gbServiceComOK &&
               !c.conn.SeSoTCP_ResetIsPending;
    }));
    EXPECT_EQ(printedCount("Scanning USB: 1/1 Current Device 5917-QCX-720X G1       OK"), 2u)
        << program.printed();
    EXPECT_EQ(printedCount("Communication error with Device"), 0u) << program.printed();
    EXPECT_EQ(speedSwitches(), 2u);
    EXPECT_EQ(program.simulator.device().lineSpeed(), 1000000u);
    EXPECT_EQ(program.onCore([](test::CoreInternals& c) { return c.fields.text("label_status"); }),
              "Connected");
}

INSTANTIATE_TEST_SUITE_P(DeviceModels, UsbRecovery, ::testing::ValuesIn(kModels), modelName);

class UsbSecondRun : public ::testing::TestWithParam<DeviceModel> {};

// The first run leaves the device at the high speed; the second one takes it up all the same.
TEST_P(UsbSecondRun, FindsTheDeviceTheFirstRunSwitched) {
    test::SimulatorChild simulator(GetParam().keepsHighSpeed
                                       ? std::vector<std::string>{"--keeps-high-speed"}
                                       : std::vector<std::string>{});
    ASSERT_FALSE(simulator.ptyPath().empty());
    const std::vector<std::string> command = {QCX_SERVICE_BINARY, "--headless", "--serial-port",
                                              simulator.ptyPath(), "/NoUSBDelay"};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ChildProgram service(command);
        EXPECT_TRUE(service.waitForOutput(" Connected\n")) << service.output << service.errors;
        const int status = service.stop();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceModels, UsbSecondRun, ::testing::ValuesIn(kModels), modelName);

} // namespace
} // namespace qcx
