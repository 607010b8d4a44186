// The USB link's state machine against simulated devices on pseudo-terminals, listed through
// a fake sysfs tree and reached through the serial backend.
#include "link/transactions.h"
#include "link/usb/d2xx_ft_driver.h"
#include "link/usb/serial_ft_driver.h"
#include "link/usb/usb_link.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/serial_speed.h"
#include "simulator/sim_device.h"
#include "simulator/sim_server.h"
#include "support/fake_sysfs.h"
#include "support/port_holder.h"
#include "support/recording_link_host.h"
#include "support/wait_until.h"
#include "unit/files/temp_folder.h"
#include "unit/link/scripted_channel.h"
#include "unit/link/usb_link_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>

namespace qcx::link {
namespace {

// The driver calls go to the serial backend; the test sees how much each read asked for and
// how many records each list fetch had room for.
class ObservedDriver final : public FtDriver, public FtInputWaiter {
public:
    // Keeps a reference to the serial backend, which must outlive this object; in the fixture
    // `serial_` is declared before `driver_`, so it is built first and destroyed last.
    explicit ObservedDriver(SerialFtDriver& inner) : inner_(inner) {}
    FtStatus FT_CreateDeviceInfoList(uint32_t& n) override {
        return inner_.FT_CreateDeviceInfoList(n);
    }
    FtStatus FT_GetDeviceInfoList(std::span<FtDeviceInfo> list, uint32_t& n) override {
        // The span's size is how many records the caller has room for; the identification test
        // expects a single fetch with room for 100.
        listRoom.push_back(list.size());
        return inner_.FT_GetDeviceInfoList(list, n);
    }
    FtStatus FT_Open(int i, FtHandle& h) override { return inner_.FT_Open(i, h); }
    FtStatus FT_SetBaudRate(FtHandle h, uint32_t b) override {
        // Speeds are recorded in call order before forwarding, so a scan that switches speed shows
        // up as 57600 followed by 1000000.
        baudRates.push_back(b);
        return inner_.FT_SetBaudRate(h, b);
    }
    FtStatus FT_SetDataCharacteristics(FtHandle h, uint8_t w, uint8_t s, uint8_t p) override {
        return inner_.FT_SetDataCharacteristics(h, w, s, p);
    }
    FtStatus FT_SetFlowControl(FtHandle h, uint16_t f, uint8_t x, uint8_t y) override {
        return inner_.FT_SetFlowControl(h, f, x, y);
    }
    FtStatus FT_SetTimeouts(FtHandle h, uint32_t r, uint32_t w) override {
        return inner_.FT_SetTimeouts(h, r, w);
    }
    FtStatus FT_Purge(FtHandle h, uint32_t m) override { return inner_.FT_Purge(h, m); }
    FtStatus FT_SetResetPipeRetryCount(FtHandle h, uint32_t c) override {
        return inner_.FT_SetResetPipeRetryCount(h, c);
    }
    FtStatus FT_SetDeadmanTimeout(FtHandle h, uint32_t t) override {
        return inner_.FT_SetDeadmanTimeout(h, t);
    }
    FtStatus FT_SetLatencyTimer(FtHandle h, uint8_t l) override {
        return inner_.FT_SetLatencyTimer(h, l);
    }
    FtStatus FT_GetStatus(FtHandle h, uint32_t& r, uint32_t& t, uint32_t& e) override {
        return inner_.FT_GetStatus(h, r, t, e);
    }
    FtStatus FT_Read(FtHandle h, uint8_t* b, uint32_t n, uint32_t& got) override {
        // Records the requested size, not the count returned, before the call goes through.
        readSizes.push_back(n);
        return inner_.FT_Read(h, b, n, got);
    }
    FtStatus FT_Write(FtHandle h, const uint8_t* b, uint32_t n, uint32_t& sent) override {
        // Each write is copied as a string before forwarding, so a frame is counted even when the
        // device behind it is gone; the unplug test relies on this to count three attempts.
        frames.emplace_back(reinterpret_cast<const char*>(b), n);
        return inner_.FT_Write(h, b, n, sent);
    }
    FtStatus FT_ResetPort(FtHandle h) override { return inner_.FT_ResetPort(h); }
    FtStatus FT_Close(FtHandle h) override { return inner_.FT_Close(h); }
    void waitForInput(FtHandle h, int64_t ms) override {
        // Adds up the requested wait rather than the time actually spent, so three attempts of 300
        // ms give exactly 900.
        waitedMs += ms;
        inner_.waitForInput(h, ms);
    }

    std::vector<size_t> listRoom;
    std::vector<uint32_t> readSizes;
    std::vector<uint32_t> baudRates;
    std::vector<std::string> frames;
    int64_t waitedMs = 0; // asked of the driver's wait for input

private:
    SerialFtDriver& inner_;
};

// Builds one link stack over the observing driver, which also serves as the input waiter. Devices
// are added through `addDevice`, and `restart` gives a case loop a fresh scan.
class UsbLinkTest : public ::testing::Test {
protected:
    // A simulated device on a pseudo-terminal, listed as the next bridge port.
    sim::SimulatorServer& addDevice(sim::SimConfig config = {}) {
        // A deque of unique pointers keeps every server at a fixed address, so the returned
        // reference stays valid while later devices are added; `restart` destroys them all.
        auto& server = *devices_.emplace_back(std::make_unique<sim::SimulatorServer>());
        server.device().setConfig(config);
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // returns a reference; the test carries on after the failure is logged.
        EXPECT_TRUE(server.startPty(error)) << error;
        // The device's position in the list names its port: the first device becomes "ttyUSB0"
        // with 1 as the second argument, the second becomes "ttyUSB1" with 2.
        const int index = static_cast<int>(devices_.size()) - 1;
        sysfs_.addPort("ttyUSB" + std::to_string(index), index + 1, "0403", server.ptyPath());
        return server;
    }

    // Forgets the devices and the connection, as a fresh start of the scan.
    void restart() {
        // Calling the error handler closes any open device, as the unplug test shows through
        // `deviceOpen()`; the state is then forced back to Scan.
        usb_.FTDI_CommError();
        usb_.stateConnection = UsbState::Scan;
        conn_ = ConnectionState{};
        // Assigning through the reference replaces the stack's own host, so statuses, lamps and
        // speed entries from an earlier case are gone. The options are not reset, so a case may
        // set them before calling `restart`.
        host_ = test::RecordingLinkHost{};
        for (size_t i = 0; i < devices_.size(); ++i) {
            // The ports are unplugged before their servers are destroyed, so the next scan cannot
            // list a port whose terminal no longer exists.
            sysfs_.unplug("ttyUSB" + std::to_string(i));
        }
        devices_.clear();
        // Only the speed record is cleared; `frames`, `readSizes`, `listRoom` and `waitedMs` keep
        // their history across restarts.
        driver_.baudRates.clear();
    }

    // Runs service cycles until `done` holds.
    bool cycleUntil(const std::function<bool()>& done) {
        // Each step is one full service cycle of the link. The result comes from
        // `test::stepUntil`, and the tests assert on it.
        return test::stepUntil(done, [this] { usb_.FTDI_ComManagement(); });
    }
    bool hasStatus(const std::string& text) const {
        // Searches every status recorded so far, not only the latest, so a status shown mid-scan
        // still counts.
        return std::find(host_.statuses.begin(), host_.statuses.end(), text) !=
               host_.statuses.end();
    }
    static size_t requests(sim::SimulatorServer& server, const std::string& payload) {
        // Takes a copy of the device's payload record and counts exact matches, so "CS000F4240"
        // does not match a switch to any other speed.
        const auto recent = server.device().stats().lastPayloads;
        return static_cast<size_t>(std::count(recent.begin(), recent.end(), payload));
    }

    // Member order is construction order: the folder before the sysfs tree that uses its path, the
    // tree and diagnostics before the serial backend, the backend before its observer, and the
    // observer before the stack. The references below bind to the stack's members.
    std::deque<std::unique_ptr<sim::SimulatorServer>> devices_;
    test::TempFolder folder_;
    test::FakeSysfs sysfs_{folder_.path()};
    IgnoredDiagnostics diagnostics_;
    SerialFtDriver serial_{SerialDriverConfig{sysfs_.roots(), {}}, diagnostics_};
    ObservedDriver driver_{serial_};
    UsbLinkStack stack_{driver_, &driver_};
    ConnectionState& conn_ = stack_.conn;
    test::RecordingLinkHost& host_ = stack_.host;
    LinkOptions& options_ = stack_.options;
    Transactions& tx_ = stack_.tx;
    UsbLink& usb_ = stack_.usb;
};

TEST_F(UsbLinkTest, IdentifiesSwitchesSpeedAndConnects) {
    auto& device = addDevice();
    ASSERT_TRUE(cycleUntil([&] { return usb_.stateConnection == UsbState::Connected; }));
    // The identification is compared with its padding spaces, so the status line must match to the
    // character.
    EXPECT_TRUE(hasStatus("Scanning USB: 1/1 Current Device 5917-QCX-720X G1       OK"));
    EXPECT_TRUE(conn_.FTDI_Connected && conn_.gbServiceComOK && conn_.gbBootloaderComOK);
    EXPECT_FALSE(conn_.gbWrongVersionConnected);
    EXPECT_EQ(host_.initialisations, 1);
    EXPECT_EQ(host_.firmwareVersion, "1.15");
    EXPECT_EQ(host_.firmwareBuild, "1");
    // The switch payload carries the high speed as eight hex digits: 1000000 is 0x000F4240. One
    // such payload means the switch was sent exactly once.
    EXPECT_EQ(requests(device, "CS000F4240"), 1u);
    EXPECT_EQ(device.device().lineSpeed(), 1000000u);
    // The port opens at the initial 57600 and is raised to 1000000 only after the device has
    // accepted the switch.
    EXPECT_EQ(driver_.baudRates, (std::vector<uint32_t>{57600, 1000000}));
    EXPECT_EQ(device.ptyStats().bytesGarbled, 0u);
    EXPECT_EQ(driver_.listRoom, std::vector<size_t>{100});
    EXPECT_EQ(tx_.FTDI_NrOfTries, 3u);

    // Connected: a transaction goes through at the high speed.
    const uint8_t query[] = {'?', 'D', 'S'};
    // `Service_Query` returns false on success; the unplug test treats true as a failed query.
    EXPECT_FALSE(tx_.Service_Query(0, sizeof query, query));
}

TEST_F(UsbLinkTest, HeldDeviceIsPassedOver) {
    auto& held = addDevice();
    auto& free = addDevice();
    // Holding the terminal makes the open fail, so the first port is reported as "not free" and
    // never receives a byte.
    test::PortHolder holder(held.ptyPath());
    ASSERT_TRUE(holder.held());
    ASSERT_TRUE(cycleUntil([&] { return usb_.stateConnection == UsbState::Connected; }));
    EXPECT_TRUE(hasStatus("Scanning USB: 1/2 Device not free"));
    EXPECT_TRUE(hasStatus("Scanning USB: 2/2 Current Device 5917-QCX-720X G1       OK"));
    EXPECT_EQ(held.device().stats().bytesReceived, 0u);
    // Exactly one identification request reaches the second device, so the scan does not repeat it
    // once the device has answered.
    EXPECT_EQ(requests(free, "?IF"), 1u);
    EXPECT_NE(
        std::find(host_.debug.begin(), host_.debug.end(), "Scanning USB: 1/2 Device not free"),
        host_.debug.end());
}

TEST_F(UsbLinkTest, DeviceAtAnotherAddressGetsOneAttempt) {
    sim::SimConfig elsewhere;
    // A device answering to address 7 ignores frames for the link's address and counts them under
    // `framesForOthers`.
    elsewhere.address = 7;
    auto& other = addDevice(elsewhere);
    addDevice();
    ASSERT_TRUE(cycleUntil([&] { return usb_.stateConnection == UsbState::Connected; }));
    EXPECT_TRUE(hasStatus("Scanning USB: 1/2 Current Device:  No Answer! (Device Address does "
                          "not match or device is powered off)"));
    // The silent device gets a single frame, not the retries a connected transaction would use,
    // before the scan moves on.
    EXPECT_EQ(other.device().stats().framesForOthers, 1u) << "one attempt only";
    EXPECT_TRUE(hasStatus("Scanning USB: 2/2 Current Device 5917-QCX-720X G1       OK"));
}

TEST_F(UsbLinkTest, OtherIdentificationIsPassedOverAndTheScanStartsAgain) {
    sim::SimConfig config;
    // The trailing spaces are part of the identification; the status below quotes both the found
    // and the expected strings padded.
    config.identification = "SOMETHING-ELSE G2   ";
    addDevice(config);
    // With no other device to try, the scan ends in "No compatible device free" and starts again
    // from Scan, with a red lamp and the device closed.
    ASSERT_TRUE(cycleUntil([&] { return hasStatus("No compatible device free"); }));
    EXPECT_TRUE(hasStatus("Scanning USB: 1/1 Current Device SOMETHING-ELSE G2      Expected: "
                          "5917-QCX-720X G1    "));
    EXPECT_EQ(usb_.stateConnection, UsbState::Scan);
    EXPECT_EQ(host_.lamps.back(), model::colors::Red);
    EXPECT_FALSE(usb_.deviceOpen());
}

TEST_F(UsbLinkTest, FirmwareVersionDecidesTheMode) {
    // The version is shown as a decimal number split after its hundreds: 0x0070 is 112 and reads
    // "1.12". Among the cases, 110, 112 and 119 connect, 109 allows only the update, and 120
    // leaves the link checking the version.
    const struct {
        uint16_t version;
        UsbState state;
        const char* shown;
        bool service;
        bool bootloader;
        bool wrongVersion;
    } cases[] = {
        {0x0070, UsbState::Connected, "1.12", true, true, false},
        {0x006E, UsbState::Connected, "1.10", true, true, false},
        {0x0077, UsbState::Connected, "1.19", true, true, false},
        {0x006D, UsbState::UpdateOnly, "1.09", false, true, true},
        {0x0078, UsbState::CheckVersion, "1.20", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        restart();
        sim::SimConfig config;
        config.version = c.version;
        auto& device = addDevice(config);
        // Waits for the version to be shown rather than for Connected, because two of the cases
        // never connect.
        ASSERT_TRUE(cycleUntil([&] { return !host_.firmwareVersion.empty(); }));
        EXPECT_EQ(usb_.stateConnection, c.state);
        EXPECT_EQ(host_.firmwareVersion, c.shown);
        EXPECT_EQ(conn_.gbServiceComOK, c.service);
        EXPECT_EQ(conn_.gbBootloaderComOK, c.bootloader);
        EXPECT_EQ(conn_.gbWrongVersionConnected, c.wrongVersion);
        if (c.state == UsbState::UpdateOnly) {
            EXPECT_EQ(host_.lamps.back(), model::colors::Orange);
            // Even with only the update allowed, the line is switched to the high speed first.
            EXPECT_EQ(requests(device, "CS000F4240"), 1u) << "the update runs at the high speed";
        }
        if (c.state == UsbState::CheckVersion) {
            EXPECT_EQ(host_.lamps.back(), model::colors::Black);
            EXPECT_EQ(requests(device, "CS000F4240"), 0u);
            // One more cycle in CheckVersion sends "?VI" again, giving two in all, and asks for a
            // 10 ms interval.
            usb_.FTDI_ComManagement();
            EXPECT_EQ(requests(device, "?VI"), 2u) << "asked again every cycle";
            EXPECT_EQ(host_.interval, 10u);
        }
    }
}

// Restarts the scan with a fresh device configured as given.
TEST_F(UsbLinkTest, SpeedEntriesDecideTheSwitch) {
    const struct {
        const char* initial;
        const char* high;
        uint32_t lineSpeed;
        const char* switchPayload; // nullptr: no "CS" at all
    } cases[] = {
        {"57600", "57600", 57600, nullptr},       // equal: nothing sent, the line stays
        {"abc", "115200", 1000000, "CS000F4240"}, // text: both defaults
        {"57600", "", 1000000, "CS000F4240"},
        {" 57600 ", "+230400", 230400, "CS00038400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.initial) + "/" + c.high);
        restart();
        // Set after `restart`, because `restart` replaces the host that holds these entries.
        host_.initialSpeed = c.initial;
        host_.highSpeed = c.high;
        auto& device = addDevice();
        ASSERT_TRUE(cycleUntil([&] { return usb_.stateConnection == UsbState::Connected; }));
        // Example: " 57600 " and "+230400" are accepted with their spaces and sign; the line ends
        // at 230400, sent as "CS00038400" (0x38400). An empty high entry falls back to 1000000.
        EXPECT_EQ(device.device().lineSpeed(), c.lineSpeed);
        const auto payloads = device.device().stats().lastPayloads;
        // Counts every payload that starts with "CS", so the first case can prove that no switch
        // at all was sent when both speeds are equal.
        const auto switches =
            std::count_if(payloads.begin(), payloads.end(),
                          [](const std::string& p) { return p.starts_with("CS"); });
        EXPECT_EQ(switches, c.switchPayload ? 1 : 0);
        if (c.switchPayload) {
            EXPECT_EQ(requests(device, c.switchPayload), 1u);
        }
        // Both ends at the same speed: the device understands the program.
        const uint8_t query[] = {'?', 'D', 'S'};
        EXPECT_FALSE(tx_.Service_Query(0, sizeof query, query));
        EXPECT_EQ(device.ptyStats().bytesGarbled, 0u);
    }
}

TEST_F(UsbLinkTest, WaitsBetweenCycles) {
    // The option is set before `restart`, which does not reset options; both settings are tried on
    // the same fixture.
    for (const bool noDelay : {false, true}) {
        SCOPED_TRACE(noDelay);
        options_.SeSoTCP_NoUSBDelay = noDelay;
        restart();
        // With no port in the sysfs tree, one cycle reports that nothing is connected and sets a
        // red lamp.
        usb_.FTDI_ComManagement(); // no bridge attached
        EXPECT_EQ(host_.lastStatus(), "No compatible USB device connected");
        EXPECT_EQ(host_.lamps.back(), model::colors::Red);
        EXPECT_EQ(host_.interval, noDelay ? 1u : 2000u);
        EXPECT_EQ(usb_.FTDI_GetTimeToWaitForUSB(), noDelay ? 1 : 2000);
        for (int i = 0; i < 50; ++i) {
            // Fifty draws check the range: without the option every wait lies in 100 to 199, with
            // it every wait is exactly 1.
            const int32_t wait = usb_.FTDI_GetRandomTimeToWaitForUSB();
            if (noDelay) {
                EXPECT_EQ(wait, 1);
            } else {
                EXPECT_GE(wait, 100);
                EXPECT_LE(wait, 199);
            }
        }
    }
}

TEST_F(UsbLinkTest, AfterARequestedResetTheDeviceIsIdentifiedAgain) {
    sim::SimConfig config;
    config.resetSilenceMs = 1350; // within the six attempts of 300 ms, with time to spare
    auto& device = addDevice(config);
    ASSERT_TRUE(cycleUntil([&] { return usb_.stateConnection == UsbState::Connected; }));
    // Cleared so that only the writes made after the reset are counted below.
    driver_.frames.clear();

    // What the cycle does on a reset request, and the handler when the device falls silent.
    conn_.SeSoTCP_ResetIsPending = true;
    // A 1 ms timeout lets the reset be sent without waiting for an answer, since the device falls
    // silent after a reset.
    tx_.CommSetTimeout(1);
    const uint8_t reset[] = {'R', 'S'};
    // A result of 0 means the reset was sent.
    ASSERT_EQ(tx_.Service_Set(0, sizeof reset, reset), 0);
    // Clearing the flags mirrors what the communication-error handler does when the device stops
    // answering.
    conn_.gbServiceComOK = false;
    conn_.gbBootloaderComOK = false;
    conn_.FTDI_Connected = false;

    // A second initialisation means the device was identified again after its silence.
    ASSERT_TRUE(cycleUntil([&] { return host_.initialisations == 2; }));
    EXPECT_EQ(usb_.stateConnection, UsbState::Connected);
    EXPECT_EQ(device.device().stats().resets, 1u);
    const auto identifications =
        std::count_if(driver_.frames.begin(), driver_.frames.end(),
                      [](const std::string& f) { return f.find("?IF") != std::string::npos; });
    // With 1350 ms of silence and 300 ms per attempt, the scan needs at least two identification
    // frames and stays within six.
    EXPECT_GE(identifications, 2) << "1350 ms of silence outlast one attempt of 300 ms";
    EXPECT_LE(identifications, 6);
    // The speed sequence repeats in full: reopened at the initial speed, then switched again.
    EXPECT_EQ(driver_.baudRates, (std::vector<uint32_t>{57600, 1000000, 57600, 1000000}));
    EXPECT_FALSE(conn_.SeSoTCP_ResetIsPending);
    EXPECT_EQ(tx_.FTDI_NrOfTries, 3u);
}

TEST_F(UsbLinkTest, SwitchesInsteadOfIdentification) {
    auto& device = addDevice();
    // With service communication disabled, the link connects and sets all three flags without
    // sending a single request.
    host_.serviceComDisabled = true;
    ASSERT_TRUE(cycleUntil([&] { return usb_.stateConnection == UsbState::Connected; }));
    EXPECT_EQ(host_.lastStatus(), "Connected: Service functions disabled!");
    EXPECT_TRUE(conn_.gbServiceComOK && conn_.gbBootloaderComOK && conn_.FTDI_Connected);
    EXPECT_EQ(device.device().stats().requestsSeen, 0u) << "no identification";

    restart();
    host_.serviceComDisabled = false;
    // Address setting replaces the normal connection: the state becomes AddressSetting, the lamp
    // lime, and the service flag stays false.
    host_.addressSettingEnabled = true;
    auto& addressed = addDevice();
    ASSERT_TRUE(cycleUntil([&] { return usb_.stateConnection == UsbState::AddressSetting; }));
    EXPECT_EQ(host_.lastStatus(),
              "Connected to FTDI: Service functions disabled! Restart Service SW to re Enable!");
    EXPECT_EQ(host_.lamps.back(), model::colors::Lime);
    EXPECT_FALSE(conn_.gbServiceComOK);
    // Each cycle in this state moves the host's address feature on by one step; two cycles give
    // two steps.
    usb_.FTDI_ComManagement();
    usb_.FTDI_ComManagement();
    EXPECT_EQ(host_.addressFeatureSteps, 2);
    // The address broadcast goes out on this link: device type 2, serial number 300, address 5.
    const std::string payload = "SA000000020000012C0005";
    // The broadcast goes out through `Transactions` on the open USB link, with '#' as its first
    // argument.
    tx_.SendUsbBroadcast('#', static_cast<uint32_t>(payload.size()),
                         reinterpret_cast<const uint8_t*>(payload.data()));
    // Polled with `waitUntil`, because the simulated device applies the new address on its own
    // side, not within this call.
    EXPECT_TRUE(test::waitUntil([&] { return addressed.device().address() == 5; }));
}

TEST_F(UsbLinkTest, BranchIdQueryGoesFirst) {
    // With this option the scan sends "?BI" before any other request, and the device counts
    // exactly one such query.
    options_.QueryDummyBranchId = true;
    auto& device = addDevice();
    ASSERT_TRUE(cycleUntil([&] { return usb_.stateConnection == UsbState::Connected; }));
    EXPECT_EQ(device.device().branchIdQueries(), 1u);
    EXPECT_EQ(device.device().stats().lastPayloads.front(), "?BI");
}

TEST_F(UsbLinkTest, MissingDriverLibraryIsReportedOnEveryScan) {
    // A library path that cannot exist makes the vendor driver unusable; there is no input waiter.
    D2xxFtDriver missing("/nonexistent/libftd2xx.so");
    // A separate stack from the fixture's; the local `host_` below hides the fixture member of the
    // same name.
    UsbLinkStack stack(missing, nullptr);
    stack.options.SeSoTCP_NoUSBDelay = false;
    UsbLink& link = stack.usb;
    test::RecordingLinkHost& host_ = stack.host;
    // Two scans check that the failure is reported again each time, not only once, with a 2000 ms
    // interval and the state left at Scan.
    for (int scan = 0; scan < 2; ++scan) {
        link.FTDI_ComManagement();
        EXPECT_EQ(host_.lastStatus(), "Cannot open the FTDI driver. Please Install the driver or "
                                      "connect over ethernet.");
        EXPECT_EQ(host_.lamps.back(), model::colors::Red);
        EXPECT_EQ(host_.interval, 2000u);
        EXPECT_EQ(link.stateConnection, UsbState::Scan);
    }
}

// Cable pulled while connected: the transaction fails after its attempts, the handler closes
// the device, and the scan finds nothing until the device is back.
TEST_F(UsbLinkTest, UnpluggedDeviceIsLostAndFoundAgain) {
    auto& device = addDevice();
    ASSERT_TRUE(cycleUntil([&] { return usb_.stateConnection == UsbState::Connected; }));
    // Stopping the terminal and unplugging the port together stand for a pulled cable.
    device.stopPty();
    sysfs_.unplug("ttyUSB0");

    const uint8_t query[] = {'?', 'D', 'S'};
    // These are cleared so that the counts below cover the failed query alone.
    driver_.frames.clear();
    driver_.waitedMs = 0;
    host_.debug.clear();
    EXPECT_TRUE(tx_.Service_Query(0, sizeof query, query)) << "the query failed";
    // Three frames, one per try, matching `FTDI_NrOfTries` set at connection.
    EXPECT_EQ(driver_.frames.size(), 3u) << "three attempts";
    EXPECT_EQ(std::count(host_.debug.begin(), host_.debug.end(), "Query Timeout!"), 3);
    // 3 attempts × 300 ms = 900 ms asked of the driver's wait.
    EXPECT_EQ(driver_.waitedMs, 900) << "each attempt waits 300 ms for input in the driver";
    // What the communication-error handler does.
    conn_.FTDI_Connected = conn_.gbServiceComOK = conn_.gbBootloaderComOK = false;
    usb_.FTDI_CommError();
    EXPECT_FALSE(usb_.deviceOpen());

    ASSERT_TRUE(cycleUntil([&] { return hasStatus("No compatible USB device connected"); }));
    std::string error;
    ASSERT_TRUE(device.startPty(error)) << error;
    // The device comes back as "ttyUSB0" with the same second argument as before, and the scan
    // picks it up as a new connection.
    sysfs_.addPort("ttyUSB0", 1, "0403", device.ptyPath());
    ASSERT_TRUE(cycleUntil([&] { return host_.initialisations == 2; }));
    EXPECT_EQ(usb_.stateConnection, UsbState::Connected);
}

// One device whose driver holds the bytes the test gives it; more can wait here than a
// terminal holds, as with the vendor's driver.
class QueuedBytesDriver final : public FtDriver {
public:
    // Both list calls report exactly one device and never fill in the records, whatever room is
    // given.
    FtStatus FT_CreateDeviceInfoList(uint32_t& n) override {
        n = 1;
        return kFtOk;
    }
    FtStatus FT_GetDeviceInfoList(std::span<FtDeviceInfo>, uint32_t& n) override {
        n = 1;
        return kFtOk;
    }
    FtStatus FT_Open(int, FtHandle& h) override {
        // The handle is the driver itself, so every later call refers to this one device.
        h = this;
        return kFtOk;
    }
    FtStatus FT_SetBaudRate(FtHandle, uint32_t) override { return kFtOk; }
    FtStatus FT_SetDataCharacteristics(FtHandle, uint8_t, uint8_t, uint8_t) override {
        return kFtOk;
    }
    FtStatus FT_SetFlowControl(FtHandle, uint16_t, uint8_t, uint8_t) override { return kFtOk; }
    FtStatus FT_SetTimeouts(FtHandle, uint32_t, uint32_t) override { return kFtOk; }
    FtStatus FT_Purge(FtHandle, uint32_t) override { return kFtOk; }
    FtStatus FT_SetResetPipeRetryCount(FtHandle, uint32_t) override { return kFtOk; }
    FtStatus FT_SetDeadmanTimeout(FtHandle, uint32_t) override { return kFtOk; }
    FtStatus FT_SetLatencyTimer(FtHandle, uint8_t) override { return kFtOk; }
    FtStatus FT_GetStatus(FtHandle, uint32_t& r, uint32_t& t, uint32_t& e) override {
        // The receive count is the number of queued bytes, which lets the link read only when
        // something waits.
        r = static_cast<uint32_t>(pending.size());
        t = 0;
        e = 0;
        return kFtOk;
    }
    FtStatus FT_Read(FtHandle, uint8_t* b, uint32_t n, uint32_t& got) override {
        readSizes.push_back(n);
        // Each read returns at most `n` bytes from the front of the queue and removes them; the
        // rest stays queued for the next call.
        got = std::min<uint32_t>(n, static_cast<uint32_t>(pending.size()));
        std::copy_n(pending.begin(), got, b);
        pending.erase(0, got);
        return kFtOk;
    }
    FtStatus FT_Write(FtHandle, const uint8_t*, uint32_t n, uint32_t& sent) override {
        // Writes are discarded, yet all of their bytes are reported as sent.
        sent = n;
        return kFtOk;
    }
    FtStatus FT_ResetPort(FtHandle) override { return kFtOk; }
    FtStatus FT_Close(FtHandle) override { return kFtOk; }

    std::string pending;
    std::vector<uint32_t> readSizes;
};

TEST(UsbReceiver, CompletesOneFramePerCallAndReadsAtMostOneChunk) {
    QueuedBytesDriver driver;
    UsbLinkStack stack(driver, nullptr);
    // The first cycle finds the single device and the second opens it; without both,
    // `ReceiveFrame` has nothing to read from.
    stack.usb.FTDI_ComManagement(); // scan
    stack.usb.FTDI_ComManagement(); // open
    ASSERT_TRUE(stack.usb.deviceOpen());
    ReceiveState& rx = stack.rx;

    stack.usb.ReceiveFrame();
    // An empty queue reports zero pending bytes, and the receiver makes no read.
    EXPECT_TRUE(driver.readSizes.empty()) << "nothing waits: no read, no wait";

    // Two whole frames wait together; the first call reads them in one chunk and completes only
    // frame 1.
    driver.pending = testing::dataAnswer(0, 1, "01") + testing::dataAnswer(0, 2, "02");
    stack.usb.ReceiveFrame();
    ASSERT_TRUE(rx.USB_FrameReceived);
    EXPECT_EQ(rx.USB_FrameSequenceNr, 1u);
    rx.USB_FrameReceived = false;
    stack.usb.ReceiveFrame();
    // The second frame is taken from the bytes already read, so there is still only one read in
    // `readSizes`.
    ASSERT_TRUE(rx.USB_FrameReceived) << "the second frame comes from the same chunk";
    EXPECT_EQ(rx.USB_FrameSequenceNr, 2u);
    EXPECT_EQ(driver.readSizes.size(), 1u);
    rx.USB_FrameReceived = false;

    // Example: 15000 filler bytes and a frame wait; the first call asks for 10000 and finds no
    // frame, leaving 5000 filler bytes and the frame queued for the next call, which completes
    // frame 3.
    driver.pending = std::string(15000, 'x') + testing::dataAnswer(0, 3, "03");
    stack.usb.ReceiveFrame();
    EXPECT_FALSE(rx.USB_FrameReceived);
    EXPECT_EQ(driver.readSizes.back(), 10000u) << "the rest stays queued in the driver";
    stack.usb.ReceiveFrame();
    ASSERT_TRUE(rx.USB_FrameReceived);
    EXPECT_EQ(rx.USB_FrameSequenceNr, 3u);
}

} // namespace
} // namespace qcx::link
