#pragma once

#include <cstdint>

// The C functions the bridge vendor's driver library exports, as this program calls them.
// Numbers passed by value are widened to unsigned long, which suits a library that takes them
// as 32 or as 64 bits; counts written through pointers and status codes are 32 bits.
namespace qcx::link::d2xx {

using Status = uint32_t;
using Handle = void*;

using CreateDeviceInfoList = Status (*)(uint32_t* numDevs);
using GetDeviceInfoList = Status (*)(void* records, uint32_t* numDevs);
using Open = Status (*)(int deviceNumber, Handle* handle);
using SetBaudRate = Status (*)(Handle handle, unsigned long baudRate);
using SetDataCharacteristics = Status (*)(Handle handle, unsigned char wordLength,
                                          unsigned char stopBits, unsigned char parity);
using SetFlowControl = Status (*)(Handle handle, unsigned short flowControl, unsigned char xon,
                                  unsigned char xoff);
using SetTimeouts = Status (*)(Handle handle, unsigned long readTimeout,
                               unsigned long writeTimeout);
using Purge = Status (*)(Handle handle, unsigned long mask);
using SetResetPipeRetryCount = Status (*)(Handle handle, unsigned long count);
using SetDeadmanTimeout = Status (*)(Handle handle, unsigned long timeout);
using SetLatencyTimer = Status (*)(Handle handle, unsigned char latency);
using GetStatus = Status (*)(Handle handle, uint32_t* rxBytes, uint32_t* txBytes,
                             uint32_t* eventStatus);
using Read = Status (*)(Handle handle, void* buffer, uint32_t bytesToRead, uint32_t* bytesReturned);
using Write = Status (*)(Handle handle, void* buffer, uint32_t bytesToWrite,
                         uint32_t* bytesWritten);
using ResetPort = Status (*)(Handle handle);
using Close = Status (*)(Handle handle);

// Room the library gets per device record: more than any layout of the record's fields takes,
// so that the library cannot write past the list whatever width its numbers have.
inline constexpr uint32_t kRecordRoom = 128;

} // namespace qcx::link::d2xx
