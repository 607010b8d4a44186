#pragma once

#include "link/usb/ft_driver.h"
#include "platform/serial_port.h"
#include "platform/usb_serial_scan.h"

#include <memory>
#include <string>
#include <vector>

namespace qcx::link {

// Vendor id of the bridge chips the serial backend lists.
inline constexpr uint16_t kBridgeVendorId = 0x0403;

// What the serial backend lists: the bridge ports the kernel shows under sysfs (unless the
// scan is off), then each port named on the command line.
struct SerialDriverConfig {
    platform::UsbSerialScanRoots roots;
    std::vector<std::string> extraPorts;
    bool scanBridges = true; // false: only the ports named
};

// The driver calls on the Linux kernel's serial driver: no vendor software needed. Devices are
// the bridge's /dev/ttyUSB* ports and the ports given by path (a by-id name, a pseudo-terminal).
class SerialFtDriver final : public FtDriver, public FtInputWaiter {
public:
    SerialFtDriver(SerialDriverConfig config, FtDiagnostics& diagnostics);
    ~SerialFtDriver() override;

    FtStatus FT_CreateDeviceInfoList(uint32_t& numDevs) override;
    FtStatus FT_GetDeviceInfoList(std::span<FtDeviceInfo> list, uint32_t& numDevs) override;
    FtStatus FT_Open(int deviceNumber, FtHandle& handle) override;
    FtStatus FT_SetBaudRate(FtHandle handle, uint32_t baudRate) override;
    FtStatus FT_SetDataCharacteristics(FtHandle handle, uint8_t wordLength, uint8_t stopBits,
                                       uint8_t parity) override;
    FtStatus FT_SetFlowControl(FtHandle handle, uint16_t flowControl, uint8_t xon,
                               uint8_t xoff) override;
    FtStatus FT_SetTimeouts(FtHandle handle, uint32_t readTimeoutMs,
                            uint32_t writeTimeoutMs) override;
    FtStatus FT_Purge(FtHandle handle, uint32_t mask) override;
    FtStatus FT_SetResetPipeRetryCount(FtHandle handle, uint32_t count) override;
    FtStatus FT_SetDeadmanTimeout(FtHandle handle, uint32_t timeoutMs) override;
    FtStatus FT_SetLatencyTimer(FtHandle handle, uint8_t latencyMs) override;
    FtStatus FT_GetStatus(FtHandle handle, uint32_t& rxBytes, uint32_t& txBytes,
                          uint32_t& eventStatus) override;
    FtStatus FT_Read(FtHandle handle, uint8_t* buffer, uint32_t bytesToRead,
                     uint32_t& bytesReturned) override;
    FtStatus FT_Write(FtHandle handle, const uint8_t* buffer, uint32_t bytesToWrite,
                      uint32_t& bytesWritten) override;
    FtStatus FT_ResetPort(FtHandle handle) override;
    FtStatus FT_Close(FtHandle handle) override;

    void waitForInput(FtHandle handle, int64_t ms) override;

private:
    struct Device {
        std::string path;
        std::string serialNumber;
        std::string description;
        std::string portAttributes; // sysfs folder with latency_timer; empty for a given path
    };
    struct OpenPort {
        platform::SerialPort port;
        std::string path;
        std::string portAttributes;
        uint32_t writeTimeoutMs = 100;
    };

    OpenPort* find(FtHandle handle) const;
    FtStatus failure(const platform::SerialError& error, FtStatus otherwise) const;

    SerialDriverConfig config_;
    FtDiagnostics& diagnostics_;
    std::vector<Device> devices_;
    std::vector<std::unique_ptr<OpenPort>> open_;
    bool permissionAdvised_ = false;
};

} // namespace qcx::link
