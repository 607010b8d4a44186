// The program over the USB link: the simulated device on its pseudo-terminal, reached through
// the serial backend (listed in a fake sysfs tree) and through the vendor library's stand-in.
#include "platform/dynamic_library.h"
#include "support/core_internals.h"
#include "support/fake_d2xx/fake_d2xx_control.h"
#include "support/fake_sysfs.h"
#include "support/occurrences.h"
#include "support/port_holder.h"
#include "support/simulated_program.h"
#include "unit/files/temp_folder.h"
#include "unit/remote/line_client.h"

#include <gtest/gtest.h>

namespace qcx {
namespace {

using test::SimulatedProgram;

class UsbConnection : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(program.simulator.startPty(error)) << error;
        sysfs.addPort("ttyUSB0", 1, "0403", program.simulator.ptyPath());
    }

    void start(app::ProgramOptions options = {}) {
        if (options.deviceArgs.empty()) {
            options.deviceArgs = {"qcx-service", "/NoUSBDelay"};
        }
        options.usbDriver.serial.roots = sysfs.roots();
        program.startWith(std::move(options));
    }

    std::string status() {
        return program.onCore([](test::CoreInternals& c) { return c.fields.text("label_status"); });
    }
    bool printedLine(const std::string& text) {
        return test::waitUntil(
            [&] { return program.printed().find(" " + text + "\n") != std::string::npos; });
    }

    SimulatedProgram program;
    test::TempFolder folder;
    test::FakeSysfs sysfs{folder.path()};
};

TEST_F(UsbConnection, SerialBackendReachesConnectedAtTheHighSpeed) {
    start();
    ASSERT_TRUE(program.waitForStatus("Connected"));
    EXPECT_EQ(
        program.onCore([](test::CoreInternals& c) { return c.fields.text("label_uc_Version"); }),
        "1.15");
    EXPECT_EQ(
        program.onCore([](test::CoreInternals& c) { return c.fields.text("label_UniqueId"); }),
        "0012-ABCD-0034-EF56-0078-AB9C");
    EXPECT_EQ(program.simulator.device().lineSpeed(), 1000000u);
    EXPECT_EQ(program.simulator.ptyStats().bytesGarbled, 0u);
    EXPECT_TRUE(printedLine("Scanning USB: 1/1 Current Device 5917-QCX-720X G1       OK"));
}

TEST_F(UsbConnection, RemoteInterfaceIsServedOverUsb) {
    app::ProgramOptions options;
    options.deviceArgs = {"qcx-service", "/NoUSBDelay", "/SeSoTCP_Interface", "0"};
    start(options);
    ASSERT_TRUE(program.waitFor([](test::CoreInternals& c) {
        return c.conn.gbServiceComOK && c.remoteServer.listeningPort() != 0;
    }));
    test::LineClient client;
    ASSERT_TRUE(client.connect(
        program.onCore([](test::CoreInternals& c) { return c.remoteServer.listeningPort(); })));
    EXPECT_EQ(client.ask(">Is Connected<Read Config\r"), ">OK<OK\r\n");
}

TEST_F(UsbConnection, VendorLibraryBackendReachesConnected) {
    platform::DynamicLibrary controls;
    std::string error;
    ASSERT_TRUE(controls.open(QCX_FAKE_D2XX_LIBRARY, error)) << error;
    const std::string pty = program.simulator.ptyPath();
    const char* devices[] = {pty.c_str()};
    reinterpret_cast<test::fake_d2xx::SetDevices>(controls.symbol("fake_d2xx_set_devices"))(devices,
                                                                                            1);
    reinterpret_cast<test::fake_d2xx::SetHeld>(controls.symbol("fake_d2xx_set_held"))(-1);

    app::ProgramOptions options;
    options.usbDriver.kind = link::UsbDriverKind::D2xx;
    options.usbDriver.library = QCX_FAKE_D2XX_LIBRARY;
    start(options);
    ASSERT_TRUE(program.waitForStatus("Connected"));
    EXPECT_EQ(program.simulator.device().lineSpeed(), 1000000u);
}

// Cable pulled: the failing transaction runs the communication-error handler, the scan finds
// no bridge, and the device is taken up again when it is back.
TEST_F(UsbConnection, PulledCableIsReportedAndRecovered) {
    start();
    ASSERT_TRUE(program.waitForStatus("Connected"));
    program.simulator.stopPty();
    sysfs.unplug("ttyUSB0");
    EXPECT_TRUE(printedLine("Communication error with Device"));
    ASSERT_TRUE(program.waitForStatus("No compatible USB device connected"));
    EXPECT_FALSE(program.onCore([](test::CoreInternals& c) { return c.conn.FTDI_Connected; }));

    std::string error;
    ASSERT_TRUE(program.simulator.startPty(error)) << error;
    sysfs.addPort("ttyUSB0", 1, "0403", program.simulator.ptyPath());
    ASSERT_TRUE(program.waitForStatus("Connected"));
}

// Address-setting mode: with its switch on, the opened device is not identified; the button
// sends the address broadcast through the open port in the next cycle.
TEST_F(UsbConnection, AddressSettingModeBroadcastsThroughTheOpenPort) {
    {
        // The port stays busy until the switch is on, so that no identification comes first.
        test::PortHolder holder(program.simulator.ptyPath());
        ASSERT_TRUE(holder.held());
        start();
        ASSERT_TRUE(printedLine("Scanning USB: 1/1 Device not free"));
        test::runWithCore(*program.app, [](test::CoreInternals& c) {
            c.fields.setChecked("checkBox_Enable_SetAddress", true);
        });
    }
    ASSERT_TRUE(program.waitForStatus(
        "Connected to FTDI: Service functions disabled! Restart Service SW to re Enable!"));
    test::runWithCore(*program.app, [](test::CoreInternals& c) {
        c.fields.setText("textBox_SetAddress_DevType", "2");
        c.fields.setText("textBox_SetAddress_SN", "300");
        c.fields.setText("textBox_SetAddress_Option", "0");
        c.fields.setText("textBox_SetAddress_NewAddress", "5");
        c.commands.button_SetAddress_Set_Click();
    });
    EXPECT_TRUE(test::waitUntil([&] { return program.simulator.device().address() == 5; }));
    EXPECT_EQ(program.recentRequests("?IF"), 0u);
    EXPECT_FALSE(program.onCore([](test::CoreInternals& c) { return c.conn.gbServiceComOK; }));
}

// A port another program holds is passed over with its reason in the debug output, and taken
// once it is free.
TEST_F(UsbConnection, PortHeldByAnotherProgramIsNotFree) {
    {
        test::PortHolder holder(program.simulator.ptyPath());
        ASSERT_TRUE(holder.held());
        start();
        EXPECT_TRUE(printedLine("Scanning USB: 1/1 Device not free"));
        EXPECT_TRUE(printedLine("No compatible device free"));
        EXPECT_TRUE(program.waitFor([](test::CoreInternals& c) {
            return c.fields.text("textBox_debug").find("ttyUSB0: held by another program") !=
                   std::string::npos;
        }));
    }
    ASSERT_TRUE(program.waitForStatus("Connected"));
}

} // namespace
} // namespace qcx
