// The USB link finds its device again after letting go of it, for both ways a device may treat
// its line meanwhile: it is back at the initial speed once the port was let go of or plugged in
// again, or it keeps the high speed of the last "CS" until a reset. The device sits on a
// pseudo-terminal, listed through a fake sysfs tree and reached through the serial backend.
#include "link/transactions.h"
#include "link/usb/serial_ft_driver.h"
#include "link/usb/usb_link.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "support/fake_sysfs.h"
#include "support/recording_link_host.h"
#include "support/wait_until.h"
#include "unit/files/temp_folder.h"
#include "unit/link/scripted_channel.h"
#include "unit/link/usb_link_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qcx::link {
namespace {

// One run of the program, as far as its USB link goes.
struct ProgramRun {
    explicit ProgramRun(const platform::UsbSerialScanRoots& roots)
        : serial(SerialDriverConfig{roots, {}}, diagnostics) {}

    // Runs service cycles until the device has been connected `times` times in all.
    bool connected(int times) {
        return test::stepUntil(
            [&] {
                return host.initialisations == times && usb.stateConnection == UsbState::Connected;
            },
            [&] { usb.FTDI_ComManagement(); });
    }
    // What the communication-error handler does with the link.
    void commError() {
        conn.FTDI_Connected = conn.gbServiceComOK = conn.gbBootloaderComOK = false;
        usb.FTDI_CommError();
    }
    bool query(const std::string& payload) {
        return tx.Service_Query(0, static_cast<uint32_t>(payload.size()),
                                reinterpret_cast<const uint8_t*>(payload.data()));
    }
    bool hasStatus(const std::string& text) const {
        return std::find(host.statuses.begin(), host.statuses.end(), text) != host.statuses.end();
    }
    bool hasDebugLine(const std::string& text) const {
        return std::find(host.debug.begin(), host.debug.end(), text) != host.debug.end();
    }

    IgnoredDiagnostics diagnostics;
    SerialFtDriver serial;
    UsbLinkStack stack{serial, &serial};
    ConnectionState& conn = stack.conn;
    test::RecordingLinkHost& host = stack.host;
    Transactions& tx = stack.tx;
    UsbLink& usb = stack.usb;
};

struct DeviceModel {
    const char* name;
    bool keepsHighSpeed;
};

constexpr DeviceModel kModels[] = {{"BackAtTheInitialSpeed", false}, {"KeepsTheHighSpeed", true}};

class UsbLinkRecovery : public ::testing::TestWithParam<DeviceModel> {
protected:
    void SetUp() override {
        sim::SimConfig config;
        config.keepsHighSpeed = GetParam().keepsHighSpeed;
        device_.device().setConfig(config);
        plugIn();
    }

    void plugIn() {
        std::string error;
        ASSERT_TRUE(device_.startPty(error)) << error;
        sysfs_.addPort("ttyUSB0", 1, "0403", device_.ptyPath());
    }
    void pullOut() {
        device_.stopPty();
        sysfs_.unplug("ttyUSB0");
    }
    bool keepsItsSpeed() const { return GetParam().keepsHighSpeed; }

    // A device that kept its speed is found at the high speed and needs no second "CS"; one
    // that fell back is identified at the initial speed and switched again.
    void expectFoundAgain(ProgramRun& run) {
        EXPECT_EQ(device_.device().stats().speedSwitches, keepsItsSpeed() ? 1u : 2u);
        const std::string highSpeedStep =
            "Scanning USB: 1/1 No answer at 57600 bit/s, asking at 1000000 bit/s";
        EXPECT_EQ(run.hasDebugLine(highSpeedStep), keepsItsSpeed());
        EXPECT_FALSE(run.hasStatus(highSpeedStep)) << "a step of the scan, not its outcome";
        EXPECT_TRUE(run.hasStatus("Scanning USB: 1/1 Current Device 5917-QCX-720X G1       OK"));
        EXPECT_EQ(run.host.firmwareVersion, "1.15") << "the version is checked again";
        EXPECT_TRUE(run.conn.gbServiceComOK && run.conn.gbBootloaderComOK);
        EXPECT_EQ(device_.device().lineSpeed(), 1000000u);
        EXPECT_EQ(run.tx.FTDI_NrOfTries, 3u);
        EXPECT_FALSE(run.query("?DS")) << "both ends at one speed";
    }

    sim::SimulatorServer device_;
    test::TempFolder folder_;
    test::FakeSysfs sysfs_{folder_.path()};
};

// The page's defaults of "Read Parameter" ask for a parameter the device does not have: its
// error answer fails the transaction, and the handler closes the port.
TEST_P(UsbLinkRecovery, AfterAnErrorAnswer) {
    ProgramRun run(sysfs_.roots());
    ASSERT_TRUE(run.connected(1));
    EXPECT_TRUE(run.query("?PR000003E801"));
    run.commError();
    ASSERT_TRUE(run.connected(2));
    expectFoundAgain(run);
}

TEST_P(UsbLinkRecovery, AfterThePortWasPulledAndPluggedInAgain) {
    ProgramRun run(sysfs_.roots());
    ASSERT_TRUE(run.connected(1));
    pullOut();
    EXPECT_TRUE(run.query("?DS"));
    run.commError();
    ASSERT_TRUE(test::stepUntil([&] { return run.hasStatus("No compatible USB device connected"); },
                                [&] { run.usb.FTDI_ComManagement(); }));
    plugIn();
    ASSERT_TRUE(run.connected(2));
    expectFoundAgain(run);
}

TEST_P(UsbLinkRecovery, InASecondRunOfTheProgram) {
    {
        ProgramRun first(sysfs_.roots());
        ASSERT_TRUE(first.connected(1));
        first.usb.FTDI_CommError(); // closing the program lets go of the device
    }
    ProgramRun second(sysfs_.roots());
    ASSERT_TRUE(second.connected(1));
    expectFoundAgain(second);
}

INSTANTIATE_TEST_SUITE_P(DeviceModels, UsbLinkRecovery, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

// A device that answers at neither speed is still passed over after one attempt at each.
TEST(UsbLinkHighSpeedAttempt, ADeviceSilentAtBothSpeedsIsPassedOver) {
    sim::SimulatorServer device;
    sim::SimConfig config;
    config.address = 7; // hears none of the program's requests
    device.device().setConfig(config);
    std::string error;
    ASSERT_TRUE(device.startPty(error)) << error;
    test::TempFolder folder;
    test::FakeSysfs sysfs(folder.path());
    sysfs.addPort("ttyUSB0", 1, "0403", device.ptyPath());

    ProgramRun run(sysfs.roots());
    ASSERT_TRUE(test::stepUntil([&] { return run.hasStatus("No compatible device free"); },
                                [&] { run.usb.FTDI_ComManagement(); }));
    EXPECT_TRUE(run.hasStatus("Scanning USB: 1/1 Current Device:  No Answer! (Device Address "
                              "does not match or device is powered off)"));
    EXPECT_EQ(device.device().stats().framesForOthers, 1u) << "heard at its own speed only";
    EXPECT_GT(device.ptyStats().bytesGarbled, 0u) << "the high-speed attempt reached it garbled";
    EXPECT_FALSE(run.conn.FTDI_Connected);
    EXPECT_FALSE(run.usb.deviceOpen());
}

} // namespace
} // namespace qcx::link
