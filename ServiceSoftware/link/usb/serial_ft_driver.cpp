#include "link/usb/serial_ft_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <poll.h>
#include <unistd.h>

namespace qcx::link {
namespace {

std::string canonicalOrSame(const std::string& path) {
    std::error_code ec;
    const auto resolved = std::filesystem::canonical(path, ec);
    return ec ? path : resolved.string();
}

template <size_t N> void copyText(char (&field)[N], const std::string& text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The bridge driver's latency timer, where its sysfs attribute may be written (the udev rule
// of this program sets it for every user; root may set it here).
void writeLatencyAttribute(const std::string& portAttributes, uint8_t latencyMs) {
    if (portAttributes.empty()) {
        return;
    }
    const std::string file = portAttributes + "/latency_timer";
    if (access(file.c_str(), W_OK) != 0) {
        return;
    }
    std::ofstream out(file);
    out << static_cast<unsigned>(latencyMs) << '\n';
}

} // namespace

SerialFtDriver::SerialFtDriver(SerialDriverConfig config, FtDiagnostics& diagnostics)
    : config_(std::move(config)), diagnostics_(diagnostics) {}

SerialFtDriver::~SerialFtDriver() = default;

FtStatus SerialFtDriver::FT_CreateDeviceInfoList(uint32_t& numDevs) {
    devices_.clear();
    std::vector<std::string> seen;
    std::vector<std::string> named;
    for (const std::string& path : config_.extraPorts) {
        named.push_back(canonicalOrSame(path));
    }
    // Without the scan a bridge port is listed only when named, but still with what sysfs
    // tells of it (its serial number and its latency timer).
    for (auto& port : platform::findUsbSerialPorts(config_.roots, kBridgeVendorId)) {
        std::string resolved = canonicalOrSame(port.path);
        if (!config_.scanBridges &&
            std::find(named.begin(), named.end(), resolved) == named.end()) {
            continue;
        }
        seen.push_back(std::move(resolved));
        devices_.push_back(Device{std::move(port.path), std::move(port.serialNumber),
                                  std::move(port.product), std::move(port.portAttributes)});
    }
    // A port named on the command line is listed even when it does not exist (yet): opening
    // it then fails with the reason. A name of a port already listed adds nothing.
    for (size_t i = 0; i < config_.extraPorts.size(); ++i) {
        if (std::find(seen.begin(), seen.end(), named[i]) != seen.end()) {
            continue;
        }
        seen.push_back(named[i]);
        devices_.push_back(Device{config_.extraPorts[i], {}, config_.extraPorts[i], {}});
    }
    numDevs = static_cast<uint32_t>(devices_.size());
    return kFtOk;
}

FtStatus SerialFtDriver::FT_GetDeviceInfoList(std::span<FtDeviceInfo> list, uint32_t& numDevs) {
    const size_t count = std::min(list.size(), devices_.size());
    for (size_t i = 0; i < count; ++i) {
        FtDeviceInfo& record = list[i];
        record = FtDeviceInfo{};
        record.LocId = static_cast<uint32_t>(i);
        copyText(record.SerialNumber, devices_[i].serialNumber);
        copyText(record.Description, devices_[i].description);
        for (const auto& open : open_) {
            if (open->path == devices_[i].path) {
                record.ftHandle = open.get();
            }
        }
    }
    numDevs = static_cast<uint32_t>(devices_.size());
    return kFtOk;
}

namespace {

// Why a port could not be opened, in the words a user acts on.
std::string openProblem(const std::string& path, const platform::SerialError& error) {
    switch (error.code) {
    case ENOENT:
        return path + ": no such file";
    case ENOTTY:
        return path + ": not a serial port";
    case EACCES:
    case EPERM:
        return path + ": permission denied: join the dialout group";
    case EBUSY:
        return path + ": held by another program";
    case ENODEV:
    case ENXIO:
    case EIO:
        return path + ": the port is gone";
    default:
        return path + ": " + error.text;
    }
}

} // namespace

FtStatus SerialFtDriver::FT_Open(int deviceNumber, FtHandle& handle) {
    handle = nullptr;
    if (deviceNumber < 0 || static_cast<size_t>(deviceNumber) >= devices_.size()) {
        return kFtDeviceNotFound;
    }
    const Device& device = devices_[static_cast<size_t>(deviceNumber)];
    auto open = std::make_unique<OpenPort>();
    platform::SerialError error;
    if (!open->port.open(device.path, error)) {
        diagnostics_.debug(device.path + ": " + error.text);
        diagnostics_.portProblem(openProblem(device.path, error));
        if (error.code == EACCES && !permissionAdvised_) {
            permissionAdvised_ = true;
            diagnostics_.advise("No permission to open " + device.path +
                                ": join the dialout group (sudo usermod -aG dialout $USER, then "
                                "log in again) or install the udev rule (see README)");
        }
        return kFtDeviceNotOpened;
    }
    open->path = device.path;
    open->portAttributes = device.portAttributes;
    handle = open.get();
    open_.push_back(std::move(open));
    return kFtOk;
}

SerialFtDriver::OpenPort* SerialFtDriver::find(FtHandle handle) const {
    for (const auto& open : open_) {
        if (open.get() == handle) {
            return open.get();
        }
    }
    return nullptr;
}

// A device that has gone (cable pulled) is an I/O error; anything else the call's own status.
FtStatus SerialFtDriver::failure(const platform::SerialError& error, FtStatus otherwise) const {
    return error.code == EIO || error.code == ENODEV || error.code == ENXIO ? kFtIoError
                                                                            : otherwise;
}

FtStatus SerialFtDriver::FT_SetBaudRate(FtHandle handle, uint32_t baudRate) {
    OpenPort* open = find(handle);
    if (open == nullptr) {
        return kFtInvalidHandle;
    }
    platform::SerialError error;
    return open->port.setSpeed(baudRate, error) ? kFtOk : failure(error, kFtInvalidBaudRate);
}

FtStatus SerialFtDriver::FT_SetDataCharacteristics(FtHandle handle, uint8_t wordLength,
                                                   uint8_t stopBits, uint8_t parity) {
    OpenPort* open = find(handle);
    if (open == nullptr) {
        return kFtInvalidHandle;
    }
    if ((stopBits != kFtStopBits1 && stopBits != kFtStopBits2) || parity > kFtParityEven) {
        return kFtInvalidParameter; // mark and space parity have no termios equivalent
    }
    constexpr platform::SerialParity kParities[] = {
        platform::SerialParity::None, platform::SerialParity::Odd, platform::SerialParity::Even};
    platform::SerialError error;
    return open->port.setFraming(wordLength, stopBits == kFtStopBits2 ? 2 : 1, kParities[parity],
                                 error)
               ? kFtOk
               : failure(error, kFtInvalidParameter);
}

FtStatus SerialFtDriver::FT_SetFlowControl(FtHandle handle, uint16_t flowControl, uint8_t xon,
                                           uint8_t xoff) {
    OpenPort* open = find(handle);
    if (open == nullptr) {
        return kFtInvalidHandle;
    }
    platform::SerialFlowControl flow = platform::SerialFlowControl::None;
    if (flowControl == kFtFlowRtsCts) {
        flow = platform::SerialFlowControl::RtsCts;
    } else if (flowControl == kFtFlowXonXoff) {
        flow = platform::SerialFlowControl::XonXoff;
    } else if (flowControl != kFtFlowNone) {
        return kFtInvalidParameter; // DTR/DSR handshake has no termios equivalent
    }
    platform::SerialError error;
    return open->port.setFlowControl(flow, static_cast<char>(xon), static_cast<char>(xoff), error)
               ? kFtOk
               : failure(error, kFtInvalidParameter);
}

// Reads never wait (only waiting bytes are read); the write timeout bounds a full output queue.
FtStatus SerialFtDriver::FT_SetTimeouts(FtHandle handle, uint32_t readTimeoutMs,
                                        uint32_t writeTimeoutMs) {
    (void)readTimeoutMs;
    OpenPort* open = find(handle);
    if (open == nullptr) {
        return kFtInvalidHandle;
    }
    open->writeTimeoutMs = writeTimeoutMs;
    return kFtOk;
}

FtStatus SerialFtDriver::FT_Purge(FtHandle handle, uint32_t mask) {
    OpenPort* open = find(handle);
    if (open == nullptr) {
        return kFtInvalidHandle;
    }
    if ((mask & kFtPurgeRx) != 0) {
        open->port.flushInput();
    }
    if ((mask & kFtPurgeTx) != 0) {
        open->port.flushOutput();
    }
    return kFtOk;
}

// The USB pipe settings belong to the vendor's own driver; the kernel driver has none to set.
FtStatus SerialFtDriver::FT_SetResetPipeRetryCount(FtHandle handle, uint32_t count) {
    (void)count;
    return find(handle) != nullptr ? kFtOk : kFtInvalidHandle;
}

FtStatus SerialFtDriver::FT_SetDeadmanTimeout(FtHandle handle, uint32_t timeoutMs) {
    (void)timeoutMs;
    return find(handle) != nullptr ? kFtOk : kFtInvalidHandle;
}

// Low-latency mode where the driver grants it, and the sysfs latency timer where it may be
// written; a port that offers neither (a pseudo-terminal) is left as it is.
FtStatus SerialFtDriver::FT_SetLatencyTimer(FtHandle handle, uint8_t latencyMs) {
    OpenPort* open = find(handle);
    if (open == nullptr) {
        return kFtInvalidHandle;
    }
    open->port.setLowLatency(latencyMs <= 1);
    writeLatencyAttribute(open->portAttributes, latencyMs);
    return kFtOk;
}

FtStatus SerialFtDriver::FT_GetStatus(FtHandle handle, uint32_t& rxBytes, uint32_t& txBytes,
                                      uint32_t& eventStatus) {
    rxBytes = 0;
    txBytes = 0;
    eventStatus = 0;
    OpenPort* open = find(handle);
    if (open == nullptr) {
        return kFtInvalidHandle;
    }
    const int waiting = open->port.bytesWaiting();
    const int queued = open->port.bytesQueued();
    if (waiting < 0 || queued < 0) {
        diagnostics_.portProblem(open->path + ": the port is gone");
        return kFtIoError;
    }
    rxBytes = static_cast<uint32_t>(waiting);
    txBytes = static_cast<uint32_t>(queued);
    return kFtOk;
}

FtStatus SerialFtDriver::FT_Read(FtHandle handle, uint8_t* buffer, uint32_t bytesToRead,
                                 uint32_t& bytesReturned) {
    bytesReturned = 0;
    OpenPort* open = find(handle);
    if (open == nullptr) {
        return kFtInvalidHandle;
    }
    const ssize_t n = open->port.read(buffer, bytesToRead);
    if (n < 0) {
        return kFtIoError;
    }
    bytesReturned = static_cast<uint32_t>(n);
    return kFtOk;
}

FtStatus SerialFtDriver::FT_Write(FtHandle handle, const uint8_t* buffer, uint32_t bytesToWrite,
                                  uint32_t& bytesWritten) {
    bytesWritten = 0;
    OpenPort* open = find(handle);
    if (open == nullptr) {
        return kFtInvalidHandle;
    }
    platform::SerialError error;
    bytesWritten = static_cast<uint32_t>(
        open->port.write(buffer, bytesToWrite,
                         static_cast<int>(std::min<uint32_t>(open->writeTimeoutMs, 60000)), error));
    return bytesWritten == bytesToWrite ? kFtOk : kFtIoError;
}

// A USB reset needs rights over the whole USB device; the port's own equivalent is dropping
// whatever waits in both directions.
FtStatus SerialFtDriver::FT_ResetPort(FtHandle handle) {
    OpenPort* open = find(handle);
    if (open == nullptr) {
        return kFtInvalidHandle;
    }
    open->port.flushInput();
    open->port.flushOutput();
    return kFtOk;
}

FtStatus SerialFtDriver::FT_Close(FtHandle handle) {
    const auto it = std::find_if(open_.begin(), open_.end(),
                                 [handle](const auto& open) { return open.get() == handle; });
    if (it == open_.end()) {
        return kFtInvalidHandle;
    }
    open_.erase(it); // closes the port and releases its lock
    return kFtOk;
}

void SerialFtDriver::waitForInput(FtHandle handle, int64_t ms) {
    const int timeout = static_cast<int>(std::clamp<int64_t>(ms, 0, 60000));
    if (OpenPort* open = find(handle)) {
        open->port.waitReadable(timeout);
        return;
    }
    poll(nullptr, 0, timeout);
}

} // namespace qcx::link
