/*
 * Builds a ServiceCore on a manual clock with a recording operator and reaches its parts through
 * CoreInternals, then checks what start-up and the connection handling leave behind. Each test
 * first runs Form1_Load with a command line, which fills the title, the argument echo, the
 * connection fields and timer_com. The later tests call the supervisor's
 * ChangeServiceCommunication and CommError on flags that the test sets by hand, and read the
 * effect back from the field model, the connection flags and the timer.
 */
#include "app/service_core.h"
#include "platform/clock.h"
#include "support/core_internals.h"
#include "support/recording_operator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qcx::app {
namespace {

class ConnectionSettings : public testing::Test {
protected:
    // Puts the program path in front as argv[0], so a test passes only its options. Form1_Load
    // must run before the other calls, because the fields and timer_com it sets are what they
    // check.
    void load(std::vector<std::string> args) {
        args.insert(args.begin(), "/opt/qcx/bin/qcx-service");
        core.Form1_Load(args);
    }
    const std::string& text(std::string_view name) { return core.fields.text(name); }

    // Time moves only when a test advances it, so the tests check timer_com's interval and running
    // state, never elapsed time.
    platform::ManualClock clock;
    test::RecordingOperator op;
    // Declared before core, so member order builds the ServiceCore before CoreInternals wraps it.
    app::ServiceCore serviceCore{clock, op, "/opt/qcx/bin/qcx-service"};
    test::CoreInternals core{serviceCore};
};

// With no options the title ends at the version, the connection is USB with address 0, and
// timer_com runs with interval 500.
TEST_F(ConnectionSettings, UsbAtAddressZeroTitleAndArguments) {
    load({});
    EXPECT_EQ(text("Form1"), "QCX-720x Service Software           V 1.10");
    EXPECT_EQ(text("textBox_ApplicationArguments"), "qcx-service");
    EXPECT_EQ(text("label_ServiceSoftware_Connection"), "USB");
    EXPECT_EQ(text("label_status"), "Scanning USB: ...");
    EXPECT_FALSE(core.conn.ConETH);
    EXPECT_EQ(core.timer_com.interval(), 500u);
    EXPECT_TRUE(core.timer_com.running());
}

TEST_F(ConnectionSettings, UsbWithAddressTitle) {
    load({"/DevAddr", "3"});
    // A non-zero address adds "USB:   #3" to the title and "/DevAddr 3" to the argument echo.
    EXPECT_EQ(text("Form1"), "QCX-720x Service Software           V 1.10          USB:   #3");
    EXPECT_EQ(text("textBox_ApplicationArguments"), "qcx-service /DevAddr 3");
}

TEST_F(ConnectionSettings, EthernetWithAddress) {
    // /IP turns on ConETH and /DevAddr sets ServiceSWAddress. The echo keeps the options in the
    // order given, and the title shows both host and address.
    load({"/IP", "10.1.2.3", "/DevAddr", "3"});
    EXPECT_TRUE(core.conn.ConETH);
    EXPECT_EQ(core.conn.ServiceSWAddress, 3);
    EXPECT_EQ(text("label_Ethernet_IP"), "10.1.2.3");
    EXPECT_EQ(text("label_ServiceSoftware_Connection"), "Ethernet");
    EXPECT_EQ(text("label_status"), "Connecting Ehernet: ...");
    EXPECT_EQ(text("textBox_ApplicationArguments"), "qcx-service /IP 10.1.2.3 /DevAddr 3");
    EXPECT_EQ(text("Form1"),
              "QCX-720x Service Software           V 1.10          Ethernet:   10.1.2.3   #3");
}

// Entries are clamped to 0..255, so 300 gives 255 and -5 gives 0. Text that is not a number, empty
// text, group separators ("1,000") and 2147483648 (past int32) give 0 instead of being clamped.
// Surrounding spaces and a '+' sign are accepted, so " +9 " gives 9.
TEST_F(ConnectionSettings, AddressEntriesAreCorrected) {
    struct Case {
        const char* entry;
        int32_t address;
    } cases[] = {{"300", 255},     {"-5", 0},   {"abc", 0}, {"", 0},      {"7", 7},
                 {"255", 255},     {" +9 ", 9}, {"1,5", 0}, {"1,000", 0}, // no group separators
                 {"2147483648", 0}};
    load({});
    for (const auto& c : cases) {
        core.fields.setText("textBox_DeviceAddressForServiceCom", c.entry);
        core.button_SetDeviceAddressForServiceCom_Click();
        EXPECT_EQ(core.conn.ServiceSWAddress, c.address) << c.entry;
        EXPECT_EQ(text("label_DeviceAddressForServiceCom"), std::to_string(c.address)) << c.entry;
        // Address 0 counts as no address: the argument echo drops " /DevAddr " and the title drops
        // "   #".
        const bool withAddress = c.address != 0;
        EXPECT_EQ(text("textBox_ApplicationArguments").find(" /DevAddr ") != std::string::npos,
                  withAddress)
            << c.entry;
        EXPECT_EQ(text("Form1").find("   #") != std::string::npos, withAddress) << c.entry;
    }
}

// Drops the four connection flags and paints panel_connect red. The pending-reset flag keeps its
// value.
TEST_F(ConnectionSettings, ApplyingSettingsTakesTheConnectionDown) {
    load({});
    core.conn.FTDI_Connected = core.conn.gbServiceComOK = core.conn.gbBootloaderComOK = true;
    core.conn.gbWrongVersionConnected = true;
    core.conn.SeSoTCP_ResetIsPending = true;
    core.fields.setBackColor("panel_connect", model::colors::Lime);
    core.supervisor.ChangeServiceCommunication();
    EXPECT_FALSE(core.conn.FTDI_Connected);
    EXPECT_FALSE(core.conn.gbServiceComOK);
    EXPECT_FALSE(core.conn.gbBootloaderComOK);
    EXPECT_FALSE(core.conn.gbWrongVersionConnected);
    EXPECT_TRUE(core.conn.SeSoTCP_ResetIsPending); // not touched
    EXPECT_EQ(core.fields.get("panel_connect").backColor, model::colors::Red);
}

// The first CommError on a live link sets the status text, paints the panel red, clears the flags
// and restarts timer_com with interval 2000.
TEST_F(ConnectionSettings, CommErrorReportsOncePerLoss) {
    load({"/IP", "127.0.0.1"});
    core.conn.FTDI_Connected = core.conn.gbServiceComOK = core.conn.gbBootloaderComOK = true;
    core.fields.setText("label_status", "Connected");
    core.supervisor.CommError();
    EXPECT_EQ(text("label_status"), "Communication error with Device");
    EXPECT_EQ(core.fields.get("panel_connect").backColor, model::colors::Red);
    EXPECT_FALSE(core.conn.FTDI_Connected || core.conn.gbServiceComOK ||
                 core.conn.gbBootloaderComOK);
    EXPECT_EQ(core.timer_com.interval(), 2000u);
    EXPECT_TRUE(core.timer_com.running());

    // A second failure in the same cycle adds nothing.
    core.fields.setText("label_status", "something else");
    core.timer_com.setInterval(123);
    core.supervisor.CommError();
    EXPECT_EQ(text("label_status"), "something else");
    EXPECT_EQ(core.timer_com.interval(), 123u);
}

TEST_F(ConnectionSettings, CommErrorWaitIsShortWithNoUsbDelay) {
    // /NoUSBDelay makes the retry interval 1. FTDI_Connected alone is enough to count as a loss.
    load({"/NoUSBDelay"});
    core.conn.FTDI_Connected = true;
    core.supervisor.CommError();
    EXPECT_EQ(core.timer_com.interval(), 1u);
}

// With a reset pending, CommError clears the four flags but leaves the status text, the panel
// colour and the timer interval as they were.
TEST_F(ConnectionSettings, CommErrorWithPendingResetOnlyClearsFlags) {
    load({"/IP", "127.0.0.1"});
    core.conn.FTDI_Connected = core.conn.gbServiceComOK = core.conn.gbBootloaderComOK = true;
    core.conn.gbWrongVersionConnected = true;
    core.conn.SeSoTCP_ResetIsPending = true;
    core.fields.setText("label_status", "Connected");
    core.fields.setBackColor("panel_connect", model::colors::Lime);
    core.timer_com.setInterval(100);
    core.supervisor.CommError();
    EXPECT_FALSE(core.conn.FTDI_Connected || core.conn.gbServiceComOK ||
                 core.conn.gbBootloaderComOK || core.conn.gbWrongVersionConnected);
    EXPECT_EQ(text("label_status"), "Connected");
    EXPECT_EQ(core.fields.get("panel_connect").backColor, model::colors::Lime);
    EXPECT_EQ(core.timer_com.interval(), 100u);
}

// /IP with a host name selects index 1 of the connection box and fills the entries. The three
// service pages are gone from tabControl1 while the Monitor page stays.
TEST_F(ConnectionSettings, StartUpHidesServiceTabsAndSelectsEthernetForIp) {
    load({"/IP", "host.example", "/DevAddr", "5"});
    EXPECT_EQ(core.fields.get("comboBox_ServiceSoftware_Connection").selectedIndex, 1);
    EXPECT_EQ(text("textBox_Ethernet_IP"), "host.example");
    EXPECT_EQ(text("textBox_DeviceAddressForServiceCom"), "5");
    const auto& pages = core.fields.get("tabControl1").items;
    for (const char* hidden : {"tabPage_Debug", "tabPage_ZR", "tabPage_Control"}) {
        EXPECT_EQ(std::find(pages.begin(), pages.end(), hidden), pages.end()) << hidden;
    }
    EXPECT_NE(std::find(pages.begin(), pages.end(), "tabPage_Monitor"), pages.end());
}

// Debug output is on after load, and each message ends in CRLF. Unchecking the box drops every
// later message.
TEST_F(ConnectionSettings, DebugOutputFollowsItsSwitch) {
    load({});
    core.supervisor.DebugMsg("first");
    core.fields.setChecked("checkBox_EnableDebugOutput", false);
    core.supervisor.DebugMsg("second");
    EXPECT_EQ(text("textBox_debug"), "first\r\n");
}

} // namespace
} // namespace qcx::app
