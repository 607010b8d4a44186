#pragma once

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
};

} // namespace qcx::port
