#pragma once

#include <cstdint>
#include <string>

namespace qcx::port {

// The work a remote client asks of the device, raised as the window's buttons raise it, for
// the service cycle to carry out. The remote interface asks it here and never raises a request
// flag of its own; unlike a press, a request does not depend on what the window shows.
class DeviceRequests {
public:
    virtual ~DeviceRequests() = default;
    virtual void requestReadConfig() = 0;
    virtual void requestWriteConfig() = 0;
    virtual void requestReset() = 0;
    virtual void requestFirmwareUpdate() = 0;

    // Whether work asked of the service cycle (here or by a button) still waits or runs: a
    // configuration read or write, a reset, a firmware update.
    virtual bool workPending() const = 0;
    // How many requests were dropped so far because they were made for another unit, and the
    // line that said why the last one was.
    virtual uint64_t workDrops() const = 0;
    virtual std::string lastWorkDrop() const = 0;
};

} // namespace qcx::port
