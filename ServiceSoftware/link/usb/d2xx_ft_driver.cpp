/*
 * Forwards each FtDriver call to the vendor library's function of the same name, bound by symbol
 * lookup. Loading happens only from FT_CreateDeviceInfoList, which throws when the library or any
 * of the sixteen symbols is missing. Until a load succeeds, every other call returns an error
 * status without calling out. FT_CreateDeviceInfoList also records the device count, which
 * FT_GetDeviceInfoList uses to size the buffer the library writes into. Output arguments are
 * zeroed before each call so they hold defined values whenever the library is not called.
 */
#include "link/usb/d2xx_ft_driver.h"

#include <algorithm>
#include <cstring>

namespace qcx::link {
namespace {

// Looks up one symbol and stores it cast to the function-pointer type of its slot. When the symbol
// is missing, error gets its name and the slot is left unchanged.
template <typename Function>
bool bind(const platform::DynamicLibrary& library, const char* name, Function& slot,
          std::string& error) {
    void* address = library.symbol(name);
    if (address == nullptr) {
        error = std::string("the driver library has no ") + name;
        return false;
    }
    slot = reinterpret_cast<Function>(address);
    return true;
}

} // namespace

D2xxFtDriver::D2xxFtDriver(std::string library) : libraryName_(std::move(library)) {}

bool D2xxFtDriver::load(std::string& error) {
    // Once loaded, later calls return at once and the library is never rebound.
    if (loaded_) {
        return true;
    }
    if (!library_.open(libraryName_, error)) {
        return false;
    }
    // Pointers are bound into a local Calls and copied to calls_ only when all sixteen were found.
    // The && chain stops at the first missing symbol, so error names that one. The library is then
    // closed, so the next scan retries from the start.
    Calls c;
    const platform::DynamicLibrary& l = library_;
    loaded_ =
        bind(l, "FT_CreateDeviceInfoList", c.createDeviceInfoList, error) &&
        bind(l, "FT_GetDeviceInfoList", c.getDeviceInfoList, error) &&
        bind(l, "FT_Open", c.open, error) && bind(l, "FT_SetBaudRate", c.setBaudRate, error) &&
        bind(l, "FT_SetDataCharacteristics", c.setDataCharacteristics, error) &&
        bind(l, "FT_SetFlowControl", c.setFlowControl, error) &&
        bind(l, "FT_SetTimeouts", c.setTimeouts, error) && bind(l, "FT_Purge", c.purge, error) &&
        bind(l, "FT_SetResetPipeRetryCount", c.setResetPipeRetryCount, error) &&
        bind(l, "FT_SetDeadmanTimeout", c.setDeadmanTimeout, error) &&
        bind(l, "FT_SetLatencyTimer", c.setLatencyTimer, error) &&
        bind(l, "FT_GetStatus", c.getStatus, error) && bind(l, "FT_Read", c.read, error) &&
        bind(l, "FT_Write", c.write, error) && bind(l, "FT_ResetPort", c.resetPort, error) &&
        bind(l, "FT_Close", c.close, error);
    if (!loaded_) {
        library_.close();
        return false;
    }
    calls_ = c;
    return true;
}

FtStatus D2xxFtDriver::FT_CreateDeviceInfoList(uint32_t& numDevs) {
    std::string error;
    if (!load(error)) {
        throw FtDriverMissing(error);
    }
    // numDevs is zeroed so it is defined if the library does not write it. A failed listing sets
    // listedDevices_ to 0, which still leaves room for one record below.
    numDevs = 0;
    const FtStatus status = calls_.createDeviceInfoList(&numDevs);
    listedDevices_ = status == kFtOk ? numDevs : 0;
    return status;
}

// The library writes a record for every device of its last list, however many there are; it
// gets room for all of them, and the caller the first list.size().
FtStatus D2xxFtDriver::FT_GetDeviceInfoList(std::span<FtDeviceInfo> list, uint32_t& numDevs) {
    if (!loaded_) {
        return kFtOtherError;
    }
    // Room for max(listedDevices_, 1) records of kRecordRoom bytes, so 3 listed devices give 384
    // bytes. The buffer is cleared on every call.
    records_.assign(static_cast<size_t>(std::max<uint32_t>(listedDevices_, 1)) * d2xx::kRecordRoom,
                    0);
    numDevs = 0;
    const FtStatus status = calls_.getDeviceInfoList(records_.data(), &numDevs);
    // Records are read back at sizeof(FtDeviceInfo) strides. The count is capped by the caller's
    // span, the library's count and the number of such records that fit in the buffer.
    const size_t fits = records_.size() / sizeof(FtDeviceInfo);
    const size_t count = std::min({list.size(), static_cast<size_t>(numDevs), fits});
    for (size_t i = 0; i < count; ++i) {
        std::memcpy(&list[i], records_.data() + i * sizeof(FtDeviceInfo), sizeof(FtDeviceInfo));
    }
    return status;
}

FtStatus D2xxFtDriver::FT_Open(int deviceNumber, FtHandle& handle) {
    // handle is nulled first, so it is null when no library is loaded. A missing library reports
    // kFtDeviceNotOpened here, and kFtInvalidHandle in the calls on a handle.
    handle = nullptr;
    return loaded_ ? calls_.open(deviceNumber, &handle) : kFtDeviceNotOpened;
}

FtStatus D2xxFtDriver::FT_SetBaudRate(FtHandle handle, uint32_t baudRate) {
    // The 32-bit arguments widen to the unsigned long the library's pointer type takes.
    return loaded_ ? calls_.setBaudRate(handle, baudRate) : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_SetDataCharacteristics(FtHandle handle, uint8_t wordLength,
                                                 uint8_t stopBits, uint8_t parity) {
    return loaded_ ? calls_.setDataCharacteristics(handle, wordLength, stopBits, parity)
                   : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_SetFlowControl(FtHandle handle, uint16_t flowControl, uint8_t xon,
                                         uint8_t xoff) {
    return loaded_ ? calls_.setFlowControl(handle, flowControl, xon, xoff) : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_SetTimeouts(FtHandle handle, uint32_t readTimeoutMs,
                                      uint32_t writeTimeoutMs) {
    return loaded_ ? calls_.setTimeouts(handle, readTimeoutMs, writeTimeoutMs) : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_Purge(FtHandle handle, uint32_t mask) {
    return loaded_ ? calls_.purge(handle, mask) : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_SetResetPipeRetryCount(FtHandle handle, uint32_t count) {
    return loaded_ ? calls_.setResetPipeRetryCount(handle, count) : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_SetDeadmanTimeout(FtHandle handle, uint32_t timeoutMs) {
    return loaded_ ? calls_.setDeadmanTimeout(handle, timeoutMs) : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_SetLatencyTimer(FtHandle handle, uint8_t latencyMs) {
    return loaded_ ? calls_.setLatencyTimer(handle, latencyMs) : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_GetStatus(FtHandle handle, uint32_t& rxBytes, uint32_t& txBytes,
                                    uint32_t& eventStatus) {
    // All three counts are zeroed, so without a loaded library the link sees no bytes waiting.
    rxBytes = 0;
    txBytes = 0;
    eventStatus = 0;
    return loaded_ ? calls_.getStatus(handle, &rxBytes, &txBytes, &eventStatus) : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_Read(FtHandle handle, uint8_t* buffer, uint32_t bytesToRead,
                               uint32_t& bytesReturned) {
    bytesReturned = 0;
    if (!loaded_) {
        return kFtInvalidHandle;
    }
    const FtStatus status = calls_.read(handle, buffer, bytesToRead, &bytesReturned);
    // Capped at bytesToRead, so a larger count from the library never leads a caller past its
    // buffer.
    bytesReturned = std::min(bytesReturned, bytesToRead);
    return status;
}

// The library's write takes a mutable buffer but only reads it.
FtStatus D2xxFtDriver::FT_Write(FtHandle handle, const uint8_t* buffer, uint32_t bytesToWrite,
                                uint32_t& bytesWritten) {
    bytesWritten = 0;
    return loaded_ ? calls_.write(handle, const_cast<uint8_t*>(buffer), bytesToWrite, &bytesWritten)
                   : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_ResetPort(FtHandle handle) {
    return loaded_ ? calls_.resetPort(handle) : kFtInvalidHandle;
}

FtStatus D2xxFtDriver::FT_Close(FtHandle handle) {
    return loaded_ ? calls_.close(handle) : kFtInvalidHandle;
}

} // namespace qcx::link
