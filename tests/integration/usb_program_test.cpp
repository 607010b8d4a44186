// qcx-service as an operator starts it for a USB device: headless, against qcx-sim's
// pseudo-terminal or the simulated device it starts itself, through either driver.
#include "support/child_program.h"
#include "support/occurrences.h"
#include "support/simulator_child.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace qcx {
namespace {

using test::ChildProgram;
using test::occurrences;

// Every folder above `path` can be searched, and the file run, by any user.
bool runnableByEveryone(const std::string& path) {
    for (std::string at = path; !at.empty(); at = at.substr(0, at.find_last_of('/'))) {
        struct stat info {};
        if (stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
            return false;
        }
    }
    return true;
}

bool statusLine(ChildProgram& program, const std::string& text) {
    return program.waitForOutput(" " + text + "\n");
}

TEST(UsbProgram, ReachesConnectedOnTheSimulatorsPseudoTerminal) {
    test::SimulatorChild simulator;
    ASSERT_FALSE(simulator.ptyPath().empty());
    ChildProgram service(
        {QCX_SERVICE_BINARY, "--headless", "--serial-port", simulator.ptyPath(), "/NoUSBDelay"});
    EXPECT_TRUE(statusLine(service, "Scanning USB: 1/1 Current Device 5917-QCX-720X G1       OK"))
        << service.output;
    EXPECT_TRUE(statusLine(service, "Connected")) << service.output;
    const int status = service.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(UsbProgram, SimulatedUsbDeviceOfItsOwn) {
    ChildProgram service({QCX_SERVICE_BINARY, "--headless", "--simulate-usb", "/NoUSBDelay"});
    EXPECT_TRUE(statusLine(service, "Connected")) << service.output << service.errors;
}

TEST(UsbProgram, VendorLibraryThroughTheCommandLine) {
    test::SimulatorChild simulator;
    ASSERT_FALSE(simulator.ptyPath().empty());
    ChildProgram service({QCX_SERVICE_BINARY, "--headless", "--usb-driver", "d2xx",
                          "--usb-driver-library", QCX_FAKE_D2XX_LIBRARY, "/NoUSBDelay"},
                         {"QCX_FAKE_D2XX_DEVICES=" + simulator.ptyPath()});
    EXPECT_TRUE(statusLine(service, "Connected")) << service.output << service.errors;
}

TEST(UsbProgram, MissingVendorLibraryIsReportedAndTheScanRepeats) {
    const std::string missing =
        "Cannot open the FTDI driver. Please Install the driver or connect over ethernet.";
    ChildProgram service({QCX_SERVICE_BINARY, "--headless", "--usb-driver", "d2xx",
                          "--usb-driver-library", "/nonexistent/libftd2xx.so", "/NoUSBDelay"});
    EXPECT_TRUE(service.waitFor([&](const std::string& out, const std::string&) {
        return occurrences(out, " " + missing + "\n") >= 3;
    })) << service.output;
}

// A port the user may not open: the status text stays as it is, and one line on standard
// error says what to do, however often the scan repeats.
TEST(UsbProgram, PortWithoutPermissionIsExplainedOnce) {
    test::SimulatorChild simulator;
    ASSERT_FALSE(simulator.ptyPath().empty());
    std::vector<std::string> command = {QCX_SERVICE_BINARY, "--headless", "--serial-port",
                                        simulator.ptyPath(), "/NoUSBDelay"};
    if (geteuid() == 0) {
        // As root every port opens: run the program as an unprivileged user instead.
        if (!runnableByEveryone(QCX_SERVICE_BINARY)) {
            GTEST_SKIP() << "an unprivileged user cannot run " << QCX_SERVICE_BINARY;
        }
        command.insert(command.begin(),
                       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    } else {
        ASSERT_EQ(chmod(simulator.ptyPath().c_str(), 0), 0);
    }
    ChildProgram service(command);
    EXPECT_TRUE(service.waitFor([](const std::string& out, const std::string&) {
        return occurrences(out, " No compatible device free\n") >= 3;
    })) << service.output
        << service.errors;
    EXPECT_NE(service.output.find(" Scanning USB: 1/1 Device not free\n"), std::string::npos);
    EXPECT_EQ(occurrences(service.errors, "No permission to open " + simulator.ptyPath() +
                                              ": join the dialout group"),
              1u)
        << service.errors;
    EXPECT_NE(service.errors.find("udev rule"), std::string::npos) << service.errors;
}

} // namespace
} // namespace qcx
