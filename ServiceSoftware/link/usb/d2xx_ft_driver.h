#pragma once

#include "link/usb/d2xx_api.h"
#include "link/usb/ft_driver.h"
#include "platform/dynamic_library.h"

#include <string>
#include <vector>

namespace qcx::link {

// The driver calls on the bridge vendor's own library, loaded at run time: the program starts
// without it. Each scan tries to load it again until it is there.
class D2xxFtDriver final : public FtDriver {
public:
    // `library`: a file name the system loader searches for, or a path.
    explicit D2xxFtDriver(std::string library = "libftd2xx.so");

    // Throws FtDriverMissing when the library cannot be loaded or lacks one of the calls.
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

private:
    struct Calls {
        d2xx::CreateDeviceInfoList createDeviceInfoList = nullptr;
        d2xx::GetDeviceInfoList getDeviceInfoList = nullptr;
        d2xx::Open open = nullptr;
        d2xx::SetBaudRate setBaudRate = nullptr;
        d2xx::SetDataCharacteristics setDataCharacteristics = nullptr;
        d2xx::SetFlowControl setFlowControl = nullptr;
        d2xx::SetTimeouts setTimeouts = nullptr;
        d2xx::Purge purge = nullptr;
        d2xx::SetResetPipeRetryCount setResetPipeRetryCount = nullptr;
        d2xx::SetDeadmanTimeout setDeadmanTimeout = nullptr;
        d2xx::SetLatencyTimer setLatencyTimer = nullptr;
        d2xx::GetStatus getStatus = nullptr;
        d2xx::Read read = nullptr;
        d2xx::Write write = nullptr;
        d2xx::ResetPort resetPort = nullptr;
        d2xx::Close close = nullptr;
    };

    bool load(std::string& error);

    std::string libraryName_;
    platform::DynamicLibrary library_;
    Calls calls_;
    bool loaded_ = false;
    uint32_t listedDevices_ = 0; // the count of the library's last list
    std::vector<unsigned char> records_;
};

} // namespace qcx::link
