// The USB link's state machine against a scripted bridge driver on a manual clock: the driver
// statuses, the calls made on a freshly opened device, the waits and the attempts, without
// waiting in real time.
#include "link/transactions.h"
#include "link/usb/usb_link.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "support/recording_link_host.h"
#include "unit/link/scripted_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qcx::link {
namespace {

// A bridge with `devices` attached devices, each one answering through `respond`: the answer
// payload to a request payload, or nothing for silence. Every driver call is logged.
class ScriptedBridge final : public FtDriver {
public:
    // Reports `devices` as attached and returns createStatus, so a test can fail the counting step
    // on its own.
    FtStatus FT_CreateDeviceInfoList(uint32_t& n) override {
        log.push_back("CreateDeviceInfoList");
        n = devices;
        return createStatus;
    }
    // The info span is left untouched; only the count and listStatus reach the link.
    FtStatus FT_GetDeviceInfoList(std::span<FtDeviceInfo>, uint32_t& n) override {
        log.push_back("GetDeviceInfoList");
        n = devices;
        return listStatus;
    }
    // Every open succeeds with the bridge itself as the handle, whatever the index.
    FtStatus FT_Open(int i, FtHandle& h) override {
        log.push_back("Open " + std::to_string(i));
        h = this;
        return kFtOk;
    }
    FtStatus FT_SetBaudRate(FtHandle, uint32_t b) override {
        log.push_back("SetBaudRate " + std::to_string(b));
        return kFtOk;
    }
    FtStatus FT_SetDataCharacteristics(FtHandle, uint8_t w, uint8_t s, uint8_t p) override {
        log.push_back("SetDataCharacteristics " + std::to_string(w) + " " + std::to_string(s) +
                      " " + std::to_string(p));
        return kFtOk;
    }
    FtStatus FT_SetFlowControl(FtHandle, uint16_t f, uint8_t x, uint8_t y) override {
        log.push_back("SetFlowControl " + std::to_string(f) + " " + std::to_string(x) + " " +
                      std::to_string(y));
        return kFtOk;
    }
    FtStatus FT_SetTimeouts(FtHandle, uint32_t r, uint32_t w) override {
        log.push_back("SetTimeouts " + std::to_string(r) + " " + std::to_string(w));
        return kFtOk;
    }
    FtStatus FT_Purge(FtHandle, uint32_t m) override {
        log.push_back("Purge " + std::to_string(m));
        return kFtOk;
    }
    FtStatus FT_SetResetPipeRetryCount(FtHandle, uint32_t c) override {
        log.push_back("SetResetPipeRetryCount " + std::to_string(c));
        return kFtOk;
    }
    FtStatus FT_SetDeadmanTimeout(FtHandle, uint32_t t) override {
        log.push_back("SetDeadmanTimeout " + std::to_string(t));
        return kFtOk;
    }
    FtStatus FT_SetLatencyTimer(FtHandle, uint8_t l) override {
        log.push_back("SetLatencyTimer " + std::to_string(l));
        return kFtOk;
    }
    // Reports the queued answer bytes as the receive count, so the link's poll sees pending
    // answers; nothing is queued for transmit and no events.
    FtStatus FT_GetStatus(FtHandle, uint32_t& r, uint32_t& t, uint32_t& e) override {
        r = static_cast<uint32_t>(pending.size());
        t = 0;
        e = 0;
        return kFtOk;
    }
    // Hands out at most n queued bytes and drops them from the queue, so an answer may be read in
    // pieces.
    FtStatus FT_Read(FtHandle, uint8_t* b, uint32_t n, uint32_t& got) override {
        got = std::min<uint32_t>(n, static_cast<uint32_t>(pending.size()));
        std::copy_n(pending.begin(), got, b);
        pending.erase(0, got);
        return kFtOk;
    }
    // Frame: start character, address (2), sequence number (4), payload, CRC (4), CR.
    FtStatus FT_Write(FtHandle, const uint8_t* b, uint32_t n, uint32_t& sent) override {
        const std::string frame(reinterpret_cast<const char*>(b), n);
        // The payload sits between the 7-character header and the 5 trailing characters (CRC and
        // CR): a 15-character "?IF" frame gives substr(7, 3).
        const std::string payload = frame.substr(7, frame.size() - 12);
        requests.push_back(payload);
        // Address and sequence are parsed as hex so the answer can echo them and match the
        // request.
        const auto adress = static_cast<uint8_t>(std::stoul(frame.substr(1, 2), nullptr, 16));
        const auto sequence = static_cast<uint16_t>(std::stoul(frame.substr(3, 4), nullptr, 16));
        // A frame to 255 never gets an answer, and a null respond keeps the device silent.
        if (respond && adress != 255) {
            if (const auto answer = respond(payload)) {
                pending += testing::dataAnswer(adress, sequence, *answer);
            }
        }
        // Every byte counts as written.
        sent = n;
        return kFtOk;
    }
    FtStatus FT_ResetPort(FtHandle) override {
        log.push_back("ResetPort");
        return kFtOk;
    }
    FtStatus FT_Close(FtHandle) override {
        log.push_back("Close");
        return kFtOk;
    }

    // Counts how many times one payload was requested, to count attempts.
    size_t count(const std::string& payload) const {
        return static_cast<size_t>(std::count(requests.begin(), requests.end(), payload));
    }

    uint32_t devices = 1;
    FtStatus createStatus = kFtOk;
    FtStatus listStatus = kFtOk;
    // Payload-to-answer script; std::nullopt means silence.
    std::function<std::optional<std::string>(const std::string&)> respond;
    std::vector<std::string> log;
    std::vector<std::string> requests;
    // Answer bytes queued by FT_Write and drained by FT_Read.
    std::string pending;
};

// A device of a compatible firmware, version 1.15.
std::optional<std::string> compatibleDevice(const std::string& payload) {
    // Only identification and version get an answer; any other payload meets silence.
    if (payload == "?IF") {
        return "5917-QCX-720X G1    ";
    }
    if (payload == "?VI") {
        return "00730001";
    }
    return std::nullopt;
}

class UsbLinkScriptTest : public ::testing::Test {
protected:
    // A fixed calendar time makes the seed drawn at each scan predictable.
    UsbLinkScriptTest() { clock.setCalendarSeconds(1'700'000'123); }

    void cycles(int n) {
        for (int i = 0; i < n; ++i) {
            usb.FTDI_ComManagement();
        }
    }
    // Installs the compatible answers and runs up to 10 cycles until Connected; the test stops
    // with a fatal failure if the link never gets there.
    void connect() {
        bridge.respond = compatibleDevice;
        for (int i = 0; i < 10 && usb.stateConnection != UsbState::Connected; ++i) {
            usb.FTDI_ComManagement();
        }
        ASSERT_EQ(usb.stateConnection, UsbState::Connected);
    }

    ScriptedBridge bridge;
    ConnectionState conn;
    ReceiveState rx;
    test::RecordingLinkHost host;
    platform::ManualClock clock;
    platform::PseudoRandom random;
    platform::NumberFormat numberFormat = platform::NumberFormat::invariant();
    LinkOptions options;
    testing::SilentChannel eth;
    Transactions tx{conn, rx, usb, eth, host, [this](int64_t ms) { clock.sleepMs(ms); }};
    UsbLink usb{{conn, rx, tx, clock, host, random, numberFormat, options}, bridge, nullptr};
};

// Each case gives the scan status, then its own message, a red lamp and a 2000 ms interval, and
// leaves the link in Scan for the next cycle.
TEST_F(UsbLinkScriptTest, DriverFailuresWhileScanningAreShownInRedAndScannedAgain) {
    const struct {
        uint32_t devices;
        FtStatus createStatus;
        FtStatus listStatus;
        const char* text;
    } cases[] = {
        {1, kFtIoError, kFtOk, "Error while searching number of connected USB devices"},
        {0, kFtOk, kFtOk, "No compatible USB device connected"},
        {2, kFtOk, kFtIoError, "Error while searching devices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bridge.devices = c.devices;
        bridge.createStatus = c.createStatus;
        bridge.listStatus = c.listStatus;
        // A fresh host per case, so each case checks only its own statuses.
        host = test::RecordingLinkHost{};
        usb.FTDI_ComManagement();
        EXPECT_EQ(host.statuses, (std::vector<std::string>{"Scanning USB: ...", c.text}));
        EXPECT_EQ(host.lamps, std::vector<model::Color>{model::colors::Red});
        EXPECT_EQ(host.interval, 2000u);
        EXPECT_EQ(usb.stateConnection, UsbState::Scan);
    }
}

// Every scan seeds the generator with the calendar time plus the device address, so that two
// programs started together on one bus draw different waits.
TEST_F(UsbLinkScriptTest, ScanSeedsTheRandomWaitWithTimeAndAddress) {
    for (const int32_t address : {0, 7, 200}) {
        SCOPED_TRACE(address);
        conn.ServiceSWAddress = address;
        random.seed(12345); // whatever came before the scan does not count
        usb.stateConnection = UsbState::Scan;
        usb.FTDI_ComManagement();
        platform::PseudoRandom expected;
        expected.seed(1'700'000'123u + static_cast<uint32_t>(address));
        // The interval is 100 ms plus the first draw mod 100, so 100 to 199 ms, from a generator
        // seeded with the calendar seconds plus the address.
        EXPECT_EQ(host.interval, 100u + static_cast<uint32_t>(expected.next() % 100));
        EXPECT_EQ(usb.stateConnection, UsbState::Open);
    }
}

TEST_F(UsbLinkScriptTest, OpenedDeviceIsConfiguredInOrder) {
    // The first cycle scans and the second opens; clearing the log between them isolates the open
    // step.
    cycles(1); // scan
    bridge.log.clear();
    cycles(1); // open
    EXPECT_EQ(bridge.log,
              (std::vector<std::string>{
                  "Open 0", "SetBaudRate 57600", "SetDataCharacteristics 8 0 0",
                  "SetFlowControl 0 0 0", "SetTimeouts 2500 100", "Purge 1", "Purge 2",
                  "SetResetPipeRetryCount 300", "SetDeadmanTimeout 6000", "SetLatencyTimer 1"}));
    EXPECT_EQ(usb.stateConnection, UsbState::Identify);
    EXPECT_TRUE(conn.FTDI_Connected);
    // After opening, an attempt is 100 polls, the identification class.
    EXPECT_EQ(tx.FTDI_QueryTimeout, 100u) << "identification polls";
}

// A silent device: one attempt of 100 ms after opening, then one more at the high speed, which a
// device that kept it from an earlier connection would answer; that step goes to the debug
// output only. After a requested reset the device is at its initial speed by design: six
// attempts of 300 ms there, and none at the high speed, before the device counts as lost.
TEST_F(UsbLinkScriptTest, IdentificationAttemptsAfterOpeningAndAfterAReset) {
    cycles(2); // scan, open
    bridge.log.clear();
    int64_t start = clock.steadyMs();
    cycles(1);
    // Two "?IF" requests, one at 57600 bit/s and one after switching to 1000000, each lasting 100
    // ms.
    EXPECT_EQ(bridge.count("?IF"), 2u);
    EXPECT_EQ(clock.steadyMs() - start, 2 * 100);
    EXPECT_EQ(std::count(bridge.log.begin(), bridge.log.end(), "SetBaudRate 1000000"), 1);
    const std::string highSpeedStep =
        "Scanning USB: 1/1 No answer at 57600 bit/s, asking at 1000000 bit/s";
    EXPECT_NE(std::find(host.debug.begin(), host.debug.end(), highSpeedStep), host.debug.end());
    EXPECT_EQ(std::find(host.statuses.begin(), host.statuses.end(), highSpeedStep),
              host.statuses.end());
    EXPECT_EQ(host.lastStatus(), "Scanning USB: 1/1 Current Device:  No Answer! (Device Address "
                                 "does not match or device is powered off)");
    // The no-answer outcome goes to both the status and the debug output.
    EXPECT_EQ(host.debug.back(), host.lastStatus());
    EXPECT_EQ(usb.stateConnection, UsbState::NextDevice);
    EXPECT_FALSE(conn.FTDI_Connected);
    // After the failed identification the tries count is back at 3.
    EXPECT_EQ(tx.FTDI_NrOfTries, 3u);

    usb.stateConnection = UsbState::Scan;
    connect();
    bridge.requests.clear();
    bridge.log.clear();
    bridge.respond = nullptr; // the device restarts and stays silent
    conn.SeSoTCP_ResetIsPending = true;
    conn.gbServiceComOK = conn.gbBootloaderComOK = conn.FTDI_Connected = false;
    cycles(1); // supervision sees the reset
    // The pending reset only sets the line back to the initial speed and returns to Identify,
    // without reopening the device.
    EXPECT_EQ(bridge.log, std::vector<std::string>{"SetBaudRate 57600"});
    EXPECT_EQ(usb.stateConnection, UsbState::Identify);
    EXPECT_TRUE(conn.FTDI_Connected);
    start = clock.steadyMs();
    cycles(1);
    // Six attempts of 300 ms, all at 57600 bit/s. Afterwards the pending reset is cleared and the
    // link moves on to the next device.
    EXPECT_EQ(bridge.count("?IF"), 6u);
    EXPECT_EQ(clock.steadyMs() - start, 6 * 300);
    EXPECT_EQ(std::count(bridge.log.begin(), bridge.log.end(), "SetBaudRate 1000000"), 0);
    EXPECT_EQ(usb.stateConnection, UsbState::NextDevice);
    EXPECT_FALSE(conn.SeSoTCP_ResetIsPending);
    EXPECT_EQ(tx.FTDI_NrOfTries, 3u);
}

TEST_F(UsbLinkScriptTest, LostConnectionReopensTheDeviceAfterItsWait) {
    const struct {
        uint16_t version;
        UsbState supervising;
        bool clearService;
        bool clearBootloader;
        uint32_t interval;
    } cases[] = {
        {0x0073, UsbState::Connected, true, false, 300},
        {0x0073, UsbState::Connected, false, true, 300},
        {0x006D, UsbState::UpdateOnly, false, true, 500},
    };
    // Version 0x0073 reaches Connected and 0x006D only UpdateOnly. Clearing the service flag or
    // the bootloader flag while supervising sends the link back to Open, with a wait of 300 or 500
    // ms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        // State reset and a new scan per case, so no connection carries over between cases.
        conn = ConnectionState{};
        usb.stateConnection = UsbState::Scan;
        bridge.respond = [&c](const std::string& payload) -> std::optional<std::string> {
            char version[9];
            // Writes the version as four hex digits followed by "0001", in the layout of
            // compatibleDevice's answer.
            std::snprintf(version, sizeof version, "%04X0001", c.version);
            return payload == "?VI" ? std::optional<std::string>(version)
                                    : compatibleDevice(payload);
        };
        for (int i = 0; i < 10 && usb.stateConnection != c.supervising; ++i) {
            usb.FTDI_ComManagement();
        }
        ASSERT_EQ(usb.stateConnection, c.supervising);
        cycles(1);
        EXPECT_EQ(usb.stateConnection, c.supervising) << "nothing happens while the flags hold";
        if (c.clearService) {
            conn.gbServiceComOK = false;
        }
        if (c.clearBootloader) {
            conn.gbBootloaderComOK = false;
        }
        cycles(1);
        EXPECT_EQ(usb.stateConnection, UsbState::Open);
        EXPECT_EQ(host.interval, c.interval);
    }
}

} // namespace
} // namespace qcx::link
