// The program's own options and the device options they leave to the command line.
#include "app/command_line.h"
#include "app/program_options.h"

#include <gtest/gtest.h>

namespace qcx::app {
namespace {

TEST(ProgramOptions, LeavesTheDeviceOptionsInTheirOrderToTheCommandLine) {
    const ProgramOptions o = parseProgramOptions({"qcx-service", "/IP", "192.0.2.1", "--simulate",
                                                  "--remote-bind", "0.0.0.0", "/DevAddr", "3"});
    EXPECT_EQ(o.error, "");
    EXPECT_TRUE(o.simulate);
    EXPECT_EQ(o.remoteBind, "0.0.0.0");
    EXPECT_EQ(o.deviceArgs,
              (std::vector<std::string>{"qcx-service", "/IP", "192.0.2.1", "/DevAddr", "3"}));
    const CommandLine cl = parseCommandLine(o.deviceArgs);
    EXPECT_EQ(cl.ethernetAddress, "192.0.2.1");
    EXPECT_EQ(cl.deviceAddress, "3");
}

TEST(ProgramOptions, RefusesWhatItDoesNotKnowButStillSeesHelp) {
    EXPECT_EQ(parseProgramOptions({"p", "--remote-bind"}).error, "--remote-bind needs an address");
    const ProgramOptions o = parseProgramOptions({"p", "--verbose", "-h"});
    EXPECT_EQ(o.error, "unknown option --verbose (see --help)");
    EXPECT_TRUE(o.showHelp);
}

TEST(ProgramOptions, ConsoleRunsHeadlessAndTheMonitorLogNeedsAFile) {
    const ProgramOptions console =
        parseProgramOptions({"qcx-service", "--console", "--monitor-log", "/tmp/live.csv"});
    EXPECT_TRUE(console.console);
    EXPECT_TRUE(console.headless);
    EXPECT_EQ(console.monitorLogPath, "/tmp/live.csv");
    EXPECT_EQ(console.error, "");

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"qcx-service", "--monitor-log"},
          std::vector<std::string>{"qcx-service", "--monitor-log", ""}}) {
        EXPECT_EQ(parseProgramOptions(args).error, "--monitor-log needs a file name");
    }
}

TEST(ProgramOptions, UsbDriverAndItsPorts) {
    const ProgramOptions o = parseProgramOptions(
        {"qcx-service", "--usb-driver", "d2xx", "--serial-port", "/dev/pts/3", "--serial-port",
         "/dev/serial/by-id/usb-bridge-if00-port0", "--usb-driver-library", "/opt/lib/d2xx.so",
         "--simulate-usb", "--no-bridge-scan", "/NoUSBDelay"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.usbDriver.kind, link::UsbDriverKind::D2xx);
    EXPECT_EQ(o.usbDriver.serial.extraPorts,
              (std::vector<std::string>{"/dev/pts/3", "/dev/serial/by-id/usb-bridge-if00-port0"}));
    EXPECT_EQ(o.usbDriver.library, "/opt/lib/d2xx.so");
    EXPECT_FALSE(o.usbDriver.serial.scanBridges);
    EXPECT_TRUE(o.simulateUsb);
    EXPECT_EQ(o.deviceArgs, (std::vector<std::string>{"qcx-service", "/NoUSBDelay"}));

    const ProgramOptions defaults = parseProgramOptions({"qcx-service"});
    EXPECT_EQ(defaults.usbDriver.kind, link::UsbDriverKind::Serial);
    EXPECT_EQ(defaults.usbDriver.library, "libftd2xx.so");
    EXPECT_TRUE(defaults.usbDriver.serial.scanBridges);
    EXPECT_EQ(defaults.usbDriver.serial.roots.sysfs, "/sys");

    const struct {
        std::vector<std::string> args;
        const char* error;
    } refused[] = {
        {{"p", "--usb-driver", "ftdi"}, "--usb-driver needs serial or d2xx"},
        {{"p", "--usb-driver"}, "--usb-driver needs serial or d2xx"},
        {{"p", "--serial-port", ""}, "--serial-port needs a path"},
        {{"p", "--usb-driver-library"}, "--usb-driver-library needs a path"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(parseProgramOptions(c.args).error, c.error) << c.args[1];
    }
}

} // namespace
} // namespace qcx::app
