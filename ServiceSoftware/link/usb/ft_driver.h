#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace qcx::link {

// The USB bridge driver as the USB link uses it: the sixteen calls of the bridge vendor's
// driver interface, with its status codes. Two backends stand behind it: the Linux serial
// driver and the vendor library loaded at run time.

using FtStatus = uint32_t;
using FtHandle = void*;

// Status codes; 0 is success, the link evaluates no other value.
inline constexpr FtStatus kFtOk = 0;
inline constexpr FtStatus kFtInvalidHandle = 1;
inline constexpr FtStatus kFtDeviceNotFound = 2;
inline constexpr FtStatus kFtDeviceNotOpened = 3;
inline constexpr FtStatus kFtIoError = 4;
inline constexpr FtStatus kFtInsufficientResources = 5;
inline constexpr FtStatus kFtInvalidParameter = 6;
inline constexpr FtStatus kFtInvalidBaudRate = 7;
inline constexpr FtStatus kFtOtherError = 18;

// Argument values of the configuration calls.
inline constexpr uint8_t kFtBits8 = 8;
inline constexpr uint8_t kFtBits7 = 7;
inline constexpr uint8_t kFtStopBits1 = 0;
inline constexpr uint8_t kFtStopBits2 = 2;
inline constexpr uint8_t kFtParityNone = 0;
inline constexpr uint8_t kFtParityOdd = 1;
inline constexpr uint8_t kFtParityEven = 2;
inline constexpr uint16_t kFtFlowNone = 0x0000;
inline constexpr uint16_t kFtFlowRtsCts = 0x0100;
inline constexpr uint16_t kFtFlowXonXoff = 0x0400;
inline constexpr uint32_t kFtPurgeRx = 1;
inline constexpr uint32_t kFtPurgeTx = 2;

// One record of the device list: flags, type, identifier, location, serial number,
// description and the handle of an open device. The link tells devices apart by index only.
struct FtDeviceInfo {
    uint32_t Flags = 0;
    uint32_t Type = 0;
    uint32_t ID = 0;
    uint32_t LocId = 0;
    char SerialNumber[16] = {};
    char Description[64] = {};
    FtHandle ftHandle = nullptr;
};

// Raised by FT_CreateDeviceInfoList when there is no driver to call (the vendor library is
// missing or incomplete); what() says why.
class FtDriverMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FtDriver {
public:
    virtual ~FtDriver() = default;

    // Builds the list of attached bridge devices and counts them.
    virtual FtStatus FT_CreateDeviceInfoList(uint32_t& numDevs) = 0;
    // Copies at most list.size() records of the last list; numDevs gets the number of devices.
    virtual FtStatus FT_GetDeviceInfoList(std::span<FtDeviceInfo> list, uint32_t& numDevs) = 0;
    // Opens device `deviceNumber` of the last list; any status but kFtOk means it is not free.
    virtual FtStatus FT_Open(int deviceNumber, FtHandle& handle) = 0;
    virtual FtStatus FT_SetBaudRate(FtHandle handle, uint32_t baudRate) = 0;
    virtual FtStatus FT_SetDataCharacteristics(FtHandle handle, uint8_t wordLength,
                                               uint8_t stopBits, uint8_t parity) = 0;
    virtual FtStatus FT_SetFlowControl(FtHandle handle, uint16_t flowControl, uint8_t xon,
                                       uint8_t xoff) = 0;
    virtual FtStatus FT_SetTimeouts(FtHandle handle, uint32_t readTimeoutMs,
                                    uint32_t writeTimeoutMs) = 0;
    virtual FtStatus FT_Purge(FtHandle handle, uint32_t mask) = 0;
    virtual FtStatus FT_SetResetPipeRetryCount(FtHandle handle, uint32_t count) = 0;
    virtual FtStatus FT_SetDeadmanTimeout(FtHandle handle, uint32_t timeoutMs) = 0;
    virtual FtStatus FT_SetLatencyTimer(FtHandle handle, uint8_t latencyMs) = 0;
    // rxBytes: bytes received and waiting to be read.
    virtual FtStatus FT_GetStatus(FtHandle handle, uint32_t& rxBytes, uint32_t& txBytes,
                                  uint32_t& eventStatus) = 0;
    virtual FtStatus FT_Read(FtHandle handle, uint8_t* buffer, uint32_t bytesToRead,
                             uint32_t& bytesReturned) = 0;
    virtual FtStatus FT_Write(FtHandle handle, const uint8_t* buffer, uint32_t bytesToWrite,
                              uint32_t& bytesWritten) = 0;
    virtual FtStatus FT_ResetPort(FtHandle handle) = 0;
    virtual FtStatus FT_Close(FtHandle handle) = 0;
};

// Not one of the driver's calls: a backend with a descriptor to poll lets the link wait for
// input on it instead of sleeping between two polls of a transaction.
class FtInputWaiter {
public:
    virtual ~FtInputWaiter() = default;
    // Waits up to `ms` for bytes from the open device; returns as soon as some arrive.
    virtual void waitForInput(FtHandle handle, int64_t ms) = 0;
};

// Where a backend reports what the status codes cannot carry: why a port cannot be used (debug
// output, and in plain words beside the connection status), and advice the user must see
// (standard error too).
class FtDiagnostics {
public:
    virtual ~FtDiagnostics() = default;
    virtual void debug(const std::string& text) = 0;
    virtual void advise(const std::string& text) = 0;
    // Why the port cannot be used: it could not be opened ("PATH: no such file"), or it went
    // away while open ("PATH: the port is gone").
    virtual void portProblem(const std::string& reason) = 0;
};

} // namespace qcx::link
