// The program takes its USB device up again after a communication error and in a second run,
// whether the device keeps the high speed meanwhile or falls back to its initial speed.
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
    uint32_t lineIdleResetMs; // 0: keeps its speed until a reset
};

constexpr DeviceModel kModels[] = {{"KeepsItsSpeed", 0}, {"FallsBackWhenIdle", 200}};

std::string modelName(const ::testing::TestParamInfo<DeviceModel>& info) {
    return info.param.name;
}

class UsbRecovery : public ::testing::TestWithParam<DeviceModel> {
protected:
    void SetUp() override {
        sim::SimConfig config;
        config.lineIdleResetMs = GetParam().lineIdleResetMs;
        program.simulator.device().setConfig(config);
        std::string error;
        ASSERT_TRUE(program.simulator.startPty(error)) << error;
        sysfs.addPort("ttyUSB0", 1, "0403", program.simulator.ptyPath());
    }

    size_t printedCount(const std::string& text) {
        return occurrences(program.printed(), " " + text + "\n");
    }

    test::SimulatedProgram program;
    test::TempFolder folder;
    test::FakeSysfs sysfs{folder.path()};
};

// "Read Parameter" with the Control page's defaults asks for a parameter the device does not
// have: the error answer takes the connection down, and the link finds the device again.
TEST_P(UsbRecovery, ReadParameterRefusedByTheDeviceIsFollowedByAReconnection) {
    app::ProgramOptions options;
    options.deviceArgs = {"qcx-service", "/NoUSBDelay"};
    options.usbDriver.serial.roots = sysfs.roots();
    program.startWith(std::move(options));
    ASSERT_TRUE(program.waitForStatus("Connected"));
    test::runWithCore(*program.app,
                      [](test::CoreInternals& c) { c.controlTools.button_ParRead_Click(); });
    ASSERT_TRUE(test::waitUntil([&] {
        return printedCount("Communication error with Device") == 1;
    })) << program.printed();
    EXPECT_TRUE(test::waitUntil([&] { return printedCount("Connected") >= 2; }))
        << program.printed();
    EXPECT_TRUE(program.waitFor([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
    if (GetParam().lineIdleResetMs == 0) {
        EXPECT_EQ(printedCount("Scanning USB: 1/1 No answer at 57600 bit/s, asking at 1000000 "
                               "bit/s"),
                  1u)
            << "found at the high speed";
    }
    EXPECT_EQ(program.simulator.device().lineSpeed(), 1000000u);
}

INSTANTIATE_TEST_SUITE_P(DeviceModels, UsbRecovery, ::testing::ValuesIn(kModels), modelName);

class UsbSecondRun : public ::testing::TestWithParam<DeviceModel> {};

// The first run leaves the device at the high speed; the second one takes it up all the same.
TEST_P(UsbSecondRun, FindsTheDeviceTheFirstRunSwitched) {
    test::SimulatorChild simulator(
        {"--line-idle-reset", std::to_string(GetParam().lineIdleResetMs)});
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
