// The driver calls on the kernel's serial driver, against the simulated device's
// pseudo-terminal, listed through a fake sysfs tree or given by path.
#include "link/usb/serial_ft_driver.h"
#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "support/fake_sysfs.h"
#include "support/ft_exchange.h"
#include "support/port_holder.h"
#include "unit/files/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace qcx::link {
namespace {

// Keeps each message on the channel the driver used: debug lines carry system error text, reasons
// state the problem in words a user acts on, and advice is kept separate, so tests can check which
// channel a message reached.
class RecordingDiagnostics final : public FtDiagnostics {
public:
    void debug(const std::string& text) override { debugLines.push_back(text); }
    void advise(const std::string& text) override { advice.push_back(text); }
    void portProblem(const std::string& reason) override { reasons.push_back(reason); }
    std::vector<std::string> debugLines;
    std::vector<std::string> reasons;
    std::vector<std::string> advice;
};

class SerialFtDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Every test talks to the pseudo-terminal, so a failed start stops the test here.
        ASSERT_TRUE(simulator_.startPty(error)) << error;
        // The pseudo-terminal is listed as the bridge port ttyUSB0 of the fake sysfs tree.
        sysfs_.addPort("ttyUSB0", 1, "0403", simulator_.ptyPath());
    }

    SerialDriverConfig config(std::vector<std::string> extraPorts = {}) const {
        // The driver scans the fake sysfs roots and then adds the paths given in extraPorts.
        return SerialDriverConfig{sysfs_.roots(), std::move(extraPorts)};
    }

    // Opens device `index` of a fresh list and configures it as the link does.
    FtHandle openAndConfigure(SerialFtDriver& driver, int index) {
        uint32_t count = 0;
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
        // function; a failed open leaves the handle null for the caller to check.
        EXPECT_EQ(driver.FT_CreateDeviceInfoList(count), kFtOk);
        FtHandle handle = nullptr;
        EXPECT_EQ(driver.FT_Open(index, handle), kFtOk);
        test::configureAsTheLinkDoes(driver, handle);
        return handle;
    }

    sim::SimulatorServer simulator_;
    test::TempFolder folder_;
    // folder_ is declared before sysfs_, so it is constructed first and its path is ready here.
    test::FakeSysfs sysfs_{folder_.path()};
    RecordingDiagnostics diagnostics_;
};

TEST_F(SerialFtDriverTest, ListsBridgePortsThenGivenPortsOnce) {
    test::TempFolder::write(folder_.file("plain"), "");
    // The pseudo-terminal itself is ttyUSB0 already: naming it again adds nothing.
    SerialFtDriver driver(config({simulator_.ptyPath(), folder_.file("plain"), "/dev/absent"}),
                          diagnostics_);
    uint32_t count = 0;
    ASSERT_EQ(driver.FT_CreateDeviceInfoList(count), kFtOk);
    // The count is 3: ttyUSB0 from the scan, the plain file and /dev/absent. The pseudo-terminal's
    // own path resolves to ttyUSB0 and is not listed twice.
    EXPECT_EQ(count, 3u);

    std::array<FtDeviceInfo, 3> records{};
    // Presetting the third record shows whether the driver writes beyond the two records it is
    // given.
    records[2].LocId = 77;
    uint32_t listed = 0;
    ASSERT_EQ(driver.FT_GetDeviceInfoList(std::span(records).first(2), listed), kFtOk);
    EXPECT_EQ(listed, 3u) << "the count of devices, not of records copied";
    EXPECT_STREQ(records[0].Description, "USB serial bridge");
    EXPECT_EQ(std::string(records[1].Description), folder_.file("plain"));
    EXPECT_EQ(records[2].LocId, 77u) << "a record beyond the list's room is not written";
}

// One program per device: a bridge port is listed only when named (here through a link, as
// a /dev/serial/by-id name is), and keeps what sysfs tells of it.
TEST_F(SerialFtDriverTest, WithoutTheScanListsOnlyTheNamedPorts) {
    test::TempFolder::write(folder_.file("other"), "");
    // A second bridge port exists, but with the scan off it must stay unlisted.
    sysfs_.addPort("ttyUSB1", 2, "0403", folder_.file("other"));
    const std::string byId = folder_.file("usb-bridge-if00-port0");
    // The by-id style link points at ttyUSB0 and is listed under that port's sysfs description.
    std::filesystem::create_symlink(folder_.path() + "/dev/ttyUSB0", byId);
    SerialDriverConfig named = config({byId, folder_.file("absent")});
    named.scanBridges = false;
    SerialFtDriver driver(named, diagnostics_);

    uint32_t count = 0;
    ASSERT_EQ(driver.FT_CreateDeviceInfoList(count), kFtOk);
    ASSERT_EQ(count, 2u) << "the other bridge port is not listed";
    std::array<FtDeviceInfo, 2> records{};
    ASSERT_EQ(driver.FT_GetDeviceInfoList(records, count), kFtOk);
    EXPECT_STREQ(records[0].Description, "USB serial bridge");
    // A named path is listed even though nothing exists there.
    EXPECT_EQ(std::string(records[1].Description), folder_.file("absent"));

    FtHandle handle = nullptr;
    ASSERT_EQ(driver.FT_Open(0, handle), kFtOk);
    test::configureAsTheLinkDoes(driver, handle);
    // Configuring writes the latency timer only for the opened port; ttyUSB1 keeps its 16.
    EXPECT_EQ(sysfs_.latencyTimer("ttyUSB0"), "1");
    EXPECT_EQ(sysfs_.latencyTimer("ttyUSB1"), "16");
    EXPECT_EQ(driver.FT_Close(handle), kFtOk);
}

TEST_F(SerialFtDriverTest, ExchangesFramesWithTheSimulatedDevice) {
    SerialFtDriver driver(config(), diagnostics_);
    const FtHandle handle = openAndConfigure(driver, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(sysfs_.latencyTimer("ttyUSB0"), "1") << "the latency timer attribute is written";

    // The request is the "?VI" frame from the frame builder test; the simulated device answers
    // with a data frame whose CRC checks.
    EXPECT_EQ(test::exchangeFrame(driver, handle, "%000002?VI66AD\r", &driver),
              "!00000200730001BA4E\r");
    // The simulator saw no garbled byte.
    EXPECT_EQ(simulator_.ptyStats().bytesGarbled, 0u);
    EXPECT_EQ(driver.FT_ResetPort(handle), kFtOk);
    EXPECT_EQ(driver.FT_Close(handle), kFtOk);
}

TEST_F(SerialFtDriverTest, PortHeldByAnotherProgramIsNotFree) {
    // While another holder keeps the pty open, FT_Open fails and leaves the handle null.
    test::PortHolder holder(simulator_.ptyPath());
    ASSERT_TRUE(holder.held());
    SerialFtDriver driver(config(), diagnostics_);
    uint32_t count = 0;
    ASSERT_EQ(driver.FT_CreateDeviceInfoList(count), kFtOk);
    FtHandle handle = nullptr;
    EXPECT_EQ(driver.FT_Open(0, handle), kFtDeviceNotOpened);
    EXPECT_EQ(handle, nullptr);
    ASSERT_EQ(diagnostics_.debugLines.size(), 1u);
    EXPECT_NE(diagnostics_.debugLines[0].find(folder_.path() + "/dev/ttyUSB0: "), std::string::npos)
        << diagnostics_.debugLines[0];
    EXPECT_TRUE(diagnostics_.advice.empty()) << "a busy port is no permission problem";
    // The reason names the device path, not the sysfs name.
    EXPECT_EQ(diagnostics_.reasons,
              std::vector<std::string>{folder_.path() + "/dev/ttyUSB0: held by another program"});
}

TEST_F(SerialFtDriverTest, GivenPathsThatAreNoPortsAreNotFree) {
    test::TempFolder::write(folder_.file("plain"), "");
    SerialFtDriver driver(config({folder_.file("absent"), folder_.file("plain")}), diagnostics_);
    uint32_t count = 0;
    ASSERT_EQ(driver.FT_CreateDeviceInfoList(count), kFtOk);
    // The count is 3: ttyUSB0 and the two given paths; index 3 and -1 fall outside the list.
    ASSERT_EQ(count, 3u);
    FtHandle handle = nullptr;
    EXPECT_EQ(driver.FT_Open(1, handle), kFtDeviceNotOpened);
    EXPECT_EQ(driver.FT_Open(2, handle), kFtDeviceNotOpened);
    EXPECT_EQ(driver.FT_Open(3, handle), kFtDeviceNotFound);
    EXPECT_EQ(driver.FT_Open(-1, handle), kFtDeviceNotFound);
    // Only indices 1 and 2 leave debug lines; indices outside the list return kFtDeviceNotFound
    // without one.
    ASSERT_EQ(diagnostics_.debugLines.size(), 2u);
    EXPECT_NE(diagnostics_.debugLines[0].find("absent: open: No such file or directory"),
              std::string::npos)
        << diagnostics_.debugLines[0];
    EXPECT_NE(diagnostics_.debugLines[1].find("plain: not a terminal"), std::string::npos)
        << diagnostics_.debugLines[1];
    // The same reasons in the words a user acts on.
    EXPECT_EQ(diagnostics_.reasons,
              (std::vector<std::string>{folder_.file("absent") + ": no such file",
                                        folder_.file("plain") + ": not a serial port"}));
}

TEST_F(SerialFtDriverTest, ArgumentsWithoutTerminalEquivalentAreRefused) {
    SerialFtDriver driver(config(), diagnostics_);
    const FtHandle handle = openAndConfigure(driver, 0);
    // Each call carries one argument the terminal interface has no setting for and is refused; a
    // baud rate of 0 has its own error.
    EXPECT_EQ(driver.FT_SetDataCharacteristics(handle, kFtBits8, kFtStopBits1, 3),
              kFtInvalidParameter)
        << "mark parity";
    EXPECT_EQ(driver.FT_SetDataCharacteristics(handle, kFtBits8, 1, kFtParityNone),
              kFtInvalidParameter)
        << "1.5 stop bits";
    EXPECT_EQ(driver.FT_SetFlowControl(handle, 0x0200, 0, 0), kFtInvalidParameter)
        << "DTR/DSR handshake";
    EXPECT_EQ(driver.FT_SetBaudRate(handle, 0), kFtInvalidBaudRate);
}

// A handle that was closed must not reach a port again: every call refuses it.
TEST_F(SerialFtDriverTest, ClosedHandleIsRefused) {
    SerialFtDriver driver(config(), diagnostics_);
    const FtHandle handle = openAndConfigure(driver, 0);
    // After close, every call on the handle, a second close included, returns kFtInvalidHandle.
    ASSERT_EQ(driver.FT_Close(handle), kFtOk);
    uint8_t byte = 0;
    uint32_t n = 0;
    uint32_t m = 0;
    uint32_t e = 0;
    EXPECT_EQ(driver.FT_SetBaudRate(handle, 57600), kFtInvalidHandle);
    EXPECT_EQ(driver.FT_SetLatencyTimer(handle, 1), kFtInvalidHandle);
    EXPECT_EQ(driver.FT_GetStatus(handle, n, m, e), kFtInvalidHandle);
    EXPECT_EQ(driver.FT_Read(handle, &byte, 1, n), kFtInvalidHandle);
    EXPECT_EQ(driver.FT_Write(handle, &byte, 1, n), kFtInvalidHandle);
    EXPECT_EQ(driver.FT_ResetPort(handle), kFtInvalidHandle);
    EXPECT_EQ(driver.FT_Close(handle), kFtInvalidHandle);
}

// Cable pulled: status, read and write report an I/O error, and waiting for input takes its
// time instead of returning at once.
TEST_F(SerialFtDriverTest, UnpluggedDeviceGivesIoErrors) {
    SerialFtDriver driver(config(), diagnostics_);
    const FtHandle handle = openAndConfigure(driver, 0);
    // Stopping the pty removes the port under a handle that is still open.
    simulator_.stopPty();
    uint8_t bytes[4] = {'%', '0', '0', '\r'};
    uint32_t n = 0;
    uint32_t m = 0;
    uint32_t e = 0;
    EXPECT_EQ(driver.FT_GetStatus(handle, n, m, e), kFtIoError);
    // The status call is the first to fail and reports the port as gone.
    EXPECT_EQ(diagnostics_.reasons,
              std::vector<std::string>{folder_.path() + "/dev/ttyUSB0: the port is gone"});
    EXPECT_EQ(driver.FT_Read(handle, bytes, sizeof bytes, n), kFtIoError);
    // A failed read reports zero bytes read.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(driver.FT_Write(handle, bytes, sizeof bytes, n), kFtIoError);
    // The time is taken on the steady clock, so a change of system time cannot affect the check.
    const auto start = std::chrono::steady_clock::now();
    driver.waitForInput(handle, 20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    // Closing still succeeds on a port that is gone, and the handle is released.
    EXPECT_EQ(driver.FT_Close(handle), kFtOk);
}

} // namespace
} // namespace qcx::link
