/*
 * A connection state machine finds a USB bridge device, opens it, identifies it, checks its
 * firmware version and then watches the connection. Each call of FTDI_ComManagement runs one step
 * for the current stateConnection, and the host calls again after the cycle interval each step
 * sets. ftHandle, CurrentDev, numDevs, deviceList_ and the shared conn_ flags carry the state from
 * step to step. A failed scan stays in Scan, while a failed device goes to NextDevice and then on
 * to Open or back to Scan. ReceiveFrame reads whatever waits into RxBuffer and feeds it byte by
 * byte to the frame parser.
 */
#include "link/usb/usb_link.h"

#include "link/frame_builder.h"
#include "link/hex.h"
#include "link/identification.h"
#include "link/transactions.h"
#include "platform/number_format.h"
#include "platform/number_readers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace qcx::link {
namespace {

// Cycle interval after a failed scan, unless SeSoTCP_NoUSBDelay shortens every wait to
// kShortWaitMs.
constexpr uint32_t kFixedWaitMs = 2000;
constexpr uint32_t kShortWaitMs = 1;
// Address of the speed change command, so that it reaches the device whatever its address.
constexpr uint8_t kBroadcast = 255;
constexpr uint32_t kIdentificationTries = 1;
constexpr uint32_t kIdentificationTriesAfterReset = 6;
constexpr uint32_t kNormalTries = 3;

// Configuration of a freshly opened device.
constexpr uint32_t kReadTimeoutMs = 2500;
// With the serial driver this bounds how long a write waits on a full output queue (that driver
// caps it at 60000 ms).
constexpr uint32_t kWriteTimeoutMs = 100;
// The serial driver accepts these two settings and ignores them; the vendor driver applies them.
constexpr uint32_t kResetPipeRetryCount = 300;
constexpr uint32_t kDeadmanTimeoutMs = 6000;
// At 1 ms or below the serial driver also asks the port for low-latency mode.
constexpr uint8_t kLatencyTimerMs = 1;

} // namespace

// The waiter may be null; waitForInput then just sleeps.
UsbLink::UsbLink(const LinkContext& context, FtDriver& driver, FtInputWaiter* waiter)
    : conn_(context.conn), rx_(context.rx), tx_(context.tx), clock_(context.clock),
      random_(context.random), numberFormat_(context.numberFormat), options_(context.options),
      host_(context.host), tap_(context.tap), driver_(driver), waiter_(waiter) {}

// readSpeeds runs before every step, so edited speed entries apply from the next speed change on.
void UsbLink::FTDI_ComManagement() {
    readSpeeds();
    switch (stateConnection) {
    case UsbState::Scan:
        scan();
        break;
    case UsbState::NextDevice:
        nextDevice();
        break;
    case UsbState::Open:
        openDevice();
        break;
    case UsbState::Identify:
        identify();
        break;
    case UsbState::CheckVersion:
        checkVersion();
        break;
    case UsbState::Connected:
        supervise();
        break;
    case UsbState::UpdateOnly:
        // An update-only connection stays in this state until bootloader communication is lost,
        // then reopens the device every 500 ms.
        if (!conn_.gbBootloaderComOK) {
            stateConnection = UsbState::Open;
            host_.setCycleInterval(500);
        }
        break;
    case UsbState::AddressSetting:
        host_.SetAddressFeature();
        break;
    }
}

// Both speeds fall back to their defaults together when either entry is not a number.
void UsbLink::readSpeeds() {
    const auto initial =
        platform::parsePlainInteger<uint32_t>(host_.entryText(LinkEntry::InitialSpeed));
    const auto high = platform::parsePlainInteger<uint32_t>(host_.entryText(LinkEntry::HighSpeed));
    // Example: initial "9600" with high "abc" gives both defaults, never 9600 with the default
    // high speed.
    initialSpeed_ = initial && high ? *initial : kDefaultInitialSpeed;
    highSpeed_ = initial && high ? *high : kDefaultHighSpeed;
}

void UsbLink::scan() {
    // Mixing in the service address makes two programs started in the same second with different
    // addresses draw different waits.
    random_.seed(static_cast<uint32_t>(clock_.calendarSeconds()) +
                 static_cast<uint32_t>(conn_.ServiceSWAddress));
    host_.setCycleInterval(static_cast<uint32_t>(FTDI_GetRandomTimeToWaitForUSB()));
    host_.showStatus("Scanning USB: ...");
    FtStatus status = kFtOk;
    try {
        status = driver_.FT_CreateDeviceInfoList(numDevs);
    } catch (const FtDriverMissing& missing) {
        host_.DebugMsg(missing.what());
        failScan("Cannot open the FTDI driver. Please Install the driver or connect over "
                 "ethernet.");
        return;
    }
    if (status != kFtOk) {
        failScan("Error while searching number of connected USB devices");
        return;
    }
    if (numDevs == 0) {
        failScan("No compatible USB device connected");
        return;
    }
    // At most the list's records are fetched; the count keeps every device.
    if (driver_.FT_GetDeviceInfoList(deviceList_, numDevs) != kFtOk) {
        failScan("Error while searching devices");
        return;
    }
    // Devices are tried in list order, starting from the first.
    CurrentDev = 0;
    stateConnection = UsbState::Open;
}

// The state is left unchanged, so a failure in scan makes the next cycle scan again.
void UsbLink::failScan(const char* text) {
    host_.showLamp(model::colors::Red);
    host_.showStatus(text);
    host_.setCycleInterval(static_cast<uint32_t>(FTDI_GetTimeToWaitForUSB()));
}

void UsbLink::nextDevice() {
    host_.setCycleInterval(static_cast<uint32_t>(FTDI_GetRandomTimeToWaitForUSB()));
    if (ftHandle != nullptr) {
        driver_.FT_Close(ftHandle);
    }
    ftHandle = nullptr;
    // Example: with numDevs 3 and CurrentDev 2 no device is left, so the scan starts over.
    if (CurrentDev + 1 < numDevs) {
        ++CurrentDev;
        stateConnection = UsbState::Open;
        return;
    }
    failScan("No compatible device free");
    stateConnection = UsbState::Scan;
}

std::string UsbLink::scanningText(const std::string& rest) const {
    // CurrentDev counts from 0, so device 1 of 3 reads "Scanning USB: 2/3".
    return "Scanning USB: " + std::to_string(CurrentDev + 1) + "/" + std::to_string(numDevs) + rest;
}

void UsbLink::scanningStatus(const std::string& rest) {
    const std::string text = scanningText(rest);
    host_.showStatus(text);
    host_.DebugMsg(text);
}

void UsbLink::openDevice() {
    // A device still held from before (a flag cleared without closing it) is let go first,
    // so that it is not refused as busy by ourselves.
    if (ftHandle != nullptr) {
        driver_.FT_Close(ftHandle);
        ftHandle = nullptr;
    }
    FtHandle handle = nullptr;
    if (driver_.FT_Open(static_cast<int>(CurrentDev), handle) != kFtOk) {
        scanningStatus(" Device not free");
        // The serial driver returns a null handle on failure; this close matters only for a driver
        // that hands back a handle together with an error.
        if (handle != nullptr) {
            driver_.FT_Close(handle);
        }
        stateConnection = UsbState::NextDevice;
        return;
    }
    ftHandle = handle;
    uiRxBytes = 0; // bytes of another device or connection are not fed
    i_rec_data = 0;
    // The line always starts at the initial speed; a high speed is reached only through
    // identification or switchSpeed.
    setLineSpeed(initialSpeed_);
    lineAtHighSpeed_ = false;
    // The return codes are not checked here; a device that cannot be configured fails during
    // identification instead.
    driver_.FT_SetDataCharacteristics(ftHandle, kFtBits8, kFtStopBits1, kFtParityNone);
    driver_.FT_SetFlowControl(ftHandle, kFtFlowNone, 0, 0);
    driver_.FT_SetTimeouts(ftHandle, kReadTimeoutMs, kWriteTimeoutMs);
    driver_.FT_Purge(ftHandle, kFtPurgeRx);
    driver_.FT_Purge(ftHandle, kFtPurgeTx);
    driver_.FT_SetResetPipeRetryCount(ftHandle, kResetPipeRetryCount);
    driver_.FT_SetDeadmanTimeout(ftHandle, kDeadmanTimeoutMs);
    driver_.FT_SetLatencyTimer(ftHandle, kLatencyTimerMs);
    stateConnection = UsbState::Identify;
    // FTDI_Connected is set before the device has answered and is cleared again if identification
    // gets no answer.
    conn_.FTDI_Connected = true;
    tx_.CommSetTimeout(1);
}

void UsbLink::identify() {
    // Address setting takes priority over disabled service communication; neither mode sends a
    // query.
    if (host_.switchOn(LinkSwitch::AddressSettingEnabled)) {
        stateConnection = UsbState::AddressSetting;
        host_.showLamp(model::colors::Lime);
        host_.showStatus(
            "Connected to FTDI: Service functions disabled! Restart Service SW to re Enable!");
        tx_.CommSetTimeout(0);
    } else if (host_.switchOn(LinkSwitch::ServiceComDisabled)) {
        stateConnection = UsbState::Connected;
        conn_.gbServiceComOK = true;
        conn_.gbBootloaderComOK = true;
        host_.showLamp(model::colors::Lime);
        host_.showStatus("Connected: Service functions disabled!");
        tx_.CommSetTimeout(0);
    } else {
        if (options_.QueryDummyBranchId) {
            const uint8_t branchId[] = {'?', 'B', 'I'};
            // The branch query is sent without waiting for an answer, then followed by a 20 ms
            // pause.
            SendFrame(kServiceChannel, 0, sizeof branchId, branchId, 0);
            clock_.sleepMs(20);
        }
        rx_.USB_FrameReceived = false;
        // A device restarting after a requested reset is at its initial speed by design: it
        // gets more attempts there, and none at the high speed.
        const bool afterReset = conn_.SeSoTCP_ResetIsPending;
        tx_.FTDI_NrOfTries = afterReset ? kIdentificationTriesAfterReset : kIdentificationTries;
        conn_.SeSoTCP_ResetIsPending = false;
        // Both queries return true on failure. The device counts as silent only when the initial
        // speed failed and the high speed was not tried (after a reset) or failed too; evaluation
        // stops early, so a successful answer at the initial speed never changes the speed.
        if (queryIdentification() && (afterReset || !identifiedAtHighSpeed())) {
            conn_.FTDI_Connected = false;
            conn_.gbServiceComOK = false;
            conn_.gbWrongVersionConnected = false;
            conn_.gbBootloaderComOK = false;
            scanningStatus(" Current Device:  No Answer! (Device Address does not match or "
                           "device is powered off)");
            stateConnection = UsbState::NextDevice;
        } else {
            const std::string answer = answerText(rx_);
            // Only a prefix match is needed: an answer that begins with kIdentificationText and
            // continues with anything is accepted.
            if (answer.compare(0, kIdentificationText.size(), kIdentificationText) == 0) {
                scanningStatus(" Current Device " + answer + "   OK");
                host_.setCycleInterval(10);
                stateConnection = UsbState::CheckVersion;
            } else {
                scanningStatus(" Current Device " + answer +
                               "   Expected: " + std::string(kIdentificationText));
                stateConnection = UsbState::NextDevice;
            }
        }
    }
    // The normal try count is restored on every path, whatever the identification changed.
    tx_.FTDI_NrOfTries = kNormalTries;
}

bool UsbLink::queryIdentification() {
    const uint8_t query[] = {'?', 'I', 'F'};
    return tx_.Service_Query(0, sizeof query, query);
}

bool UsbLink::identifiedAtHighSpeed() {
    // Equal speeds or no handle mean there is nothing to try, which counts as no answer.
    if (initialSpeed_ == highSpeed_ || ftHandle == nullptr) {
        return false;
    }
    // Only a step of the scan: the status line keeps the outcome of the identification.
    host_.DebugMsg(scanningText(" No answer at " + std::to_string(initialSpeed_) +
                                " bit/s, asking at " + std::to_string(highSpeed_) + " bit/s"));
    // The line stays at the high speed afterwards; lineAtHighSpeed_ makes switchSpeed skip the
    // speed change command.
    setLineSpeed(highSpeed_);
    lineAtHighSpeed_ = true;
    rx_.USB_FrameReceived = false;
    tx_.FTDI_NrOfTries = kIdentificationTries;
    return !queryIdentification();
}

void UsbLink::checkVersion() {
    host_.setCycleInterval(options_.SeSoTCP_NoUSBDelay ? 10 : 100);
    tx_.CommSetTimeout(0);
    const uint8_t query[] = {'?', 'V', 'I'};
    // A failed query means the link is lost, so the device is opened again from scratch.
    if (tx_.Service_Query(0, sizeof query, query, kVersionAnswerLength)) {
        stateConnection = UsbState::Open;
        host_.CommError();
        return;
    }
    const uint32_t version = HexToUi(rx_.USB_FrameData);
    const uint32_t build = HexToUi(rx_.USB_FrameData + 4);
    // The version is in hundredths: 123 is shown as 1.23.
    host_.showFirmwareVersion(numberFormat_.formatFixed(version * 0.01, 2), std::to_string(build));
    if (version > kMaxServiceVersion) {
        host_.showStatus(versionTooNewText(version));
        host_.showLamp(model::colors::Black);
        conn_.gbWrongVersionConnected = true;
        return; // asked again in the next cycle
    }
    // A version that is too old still connects, and even at high speed, but only bootloader
    // communication is marked as working.
    const bool updateOnly = version < kMinServiceVersion;
    if (updateOnly) {
        host_.showStatus(versionTooOldText(version));
        host_.showLamp(model::colors::Orange);
        conn_.gbWrongVersionConnected = true;
    }
    if (!switchSpeed()) {
        stateConnection = UsbState::Open;
        host_.CommError();
        return;
    }
    conn_.gbBootloaderComOK = true;
    if (updateOnly) {
        stateConnection = UsbState::UpdateOnly;
        clock_.sleepMs(100);
        return;
    }
    stateConnection = UsbState::Connected;
    conn_.gbServiceComOK = true;
    clock_.sleepMs(100);
    host_.initialise_service();
}

bool UsbLink::switchSpeed() {
    // Nothing to send when both speeds are equal or the line is already at high speed.
    if (initialSpeed_ == highSpeed_ || lineAtHighSpeed_) {
        return true;
    }
    uint8_t payload[10] = {'C', 'S'};
    // The bytes after "CS" carry the high speed as AddUlHex writes it; a nonzero result from
    // Service_Set means the device did not accept the change.
    AddUlHex(payload + 2, highSpeed_);
    if (tx_.Service_Set(kBroadcast, sizeof payload, payload) != 0) {
        return false;
    }
    // The line changes only after the device has accepted the new speed, so both ends switch
    // together.
    setLineSpeed(highSpeed_);
    lineAtHighSpeed_ = true;
    return true;
}

// A reset the operator asked for: the device restarts at its initial speed and is identified
// again with more attempts. Any other loss reopens the device.
void UsbLink::supervise() {
    // Nothing to do while both kinds of communication are working.
    if (conn_.gbServiceComOK && conn_.gbBootloaderComOK) {
        return;
    }
    if (conn_.SeSoTCP_ResetIsPending && ftHandle != nullptr) {
        tx_.CommSetTimeout(0);
        // The handle is kept and only the line speed drops back, since the device restarts at its
        // initial speed.
        setLineSpeed(initialSpeed_);
        lineAtHighSpeed_ = false;
        conn_.FTDI_Connected = true;
        stateConnection = UsbState::Identify;
        return;
    }
    // The same device is reopened after 300 ms; openDevice closes the handle that is still held
    // first.
    stateConnection = UsbState::Open;
    host_.setCycleInterval(300);
}

void UsbLink::FTDI_CommError() {
    if (ftHandle == nullptr) {
        return;
    }
    // With the serial driver the reset drops waiting bytes in both directions; the next Open
    // reopens the current device.
    driver_.FT_ResetPort(ftHandle);
    driver_.FT_Close(ftHandle);
    ftHandle = nullptr;
}

int32_t UsbLink::FTDI_GetRandomTimeToWaitForUSB() {
    if (options_.SeSoTCP_NoUSBDelay) {
        return kShortWaitMs;
    }
    // A random wait of 100 to 199 ms.
    return 100 + random_.next() % 100;
}

int32_t UsbLink::FTDI_GetTimeToWaitForUSB() const {
    return options_.SeSoTCP_NoUSBDelay ? kShortWaitMs : kFixedWaitMs;
}

uint16_t UsbLink::SendFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                            uint16_t sequenceNumber) {
    RequestFrame frame;
    // The CRC is returned even when no handle is open and nothing is sent.
    const uint16_t crc = buildRequestFrame(typ, adress, length, data, sequenceNumber, frame);
    if (ftHandle != nullptr) { // a driver is never handed a null handle
        uint32_t bytesSent = 0;
        if (driver_.FT_Write(ftHandle, frame.bytes, frame.length, bytesSent) == kFtOk) {
            tap_.frame(TraceLink::Usb, TraceDirection::Sent,
                       std::span<const uint8_t>(frame.bytes, frame.length - 1));
        }
    }
    return crc;
}

void UsbLink::setLineSpeed(uint32_t bitsPerSecond) {
    driver_.FT_SetBaudRate(ftHandle, bitsPerSecond);
    // deviceList_ holds kDeviceListSize records while numDevs may count more devices, so the index
    // is clamped to the last record.
    const FtDeviceInfo& device = deviceList_[std::min<size_t>(CurrentDev, kDeviceListSize - 1)];
    const std::string where =
        std::string(device.Description, strnlen(device.Description, sizeof device.Description)) +
        " " +
        std::string(device.SerialNumber, strnlen(device.SerialNumber, sizeof device.SerialNumber));
    tap_.linkOpened(TraceLink::Usb, where, bitsPerSecond);
}

// Feeds the rest of the last chunk; true when a frame was completed.
bool UsbLink::feedChunk() {
    // i_rec_data keeps its place between calls: after a completed frame the rest of the chunk
    // waits for the next ReceiveFrame.
    while (i_rec_data < uiRxBytes) {
        if (feedReceived(rx_, tap_, TraceLink::Usb, RxBuffer[i_rec_data++]) == 1) {
            return true;
        }
    }
    return false;
}

void UsbLink::ReceiveFrame() {
    if (feedChunk() || ftHandle == nullptr) {
        return;
    }
    uint32_t waiting = 0;
    uint32_t queued = 0;
    uint32_t events = 0;
    // A failed status query or an empty input queue leaves nothing to read this call.
    if (driver_.FT_GetStatus(ftHandle, waiting, queued, events) != kFtOk || waiting == 0) {
        return;
    }
    // More than a chunk stays queued in the driver for the next call.
    uint32_t bytesReceived = 0;
    driver_.FT_Read(ftHandle, RxBuffer.data(),
                    std::min<uint32_t>(waiting, static_cast<uint32_t>(RxBuffer.size())),
                    bytesReceived);
    // The clamp keeps uiRxBytes within RxBuffer even if a driver reports more bytes than were
    // asked for.
    uiRxBytes = std::min<uint32_t>(bytesReceived, static_cast<uint32_t>(RxBuffer.size()));
    i_rec_data = 0;
    feedChunk();
}

// Bytes of the last chunk still to be fed need no wait.
void UsbLink::waitForInput(int64_t ms) {
    if (i_rec_data < uiRxBytes) {
        return;
    }
    // Without a waiter (the vendor driver) or without an open device, the full time is slept.
    if (waiter_ != nullptr && ftHandle != nullptr) {
        waiter_->waitForInput(ftHandle, ms);
    } else {
        clock_.sleepMs(ms);
    }
}

} // namespace qcx::link
