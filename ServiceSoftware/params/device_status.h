#pragma once

namespace qcx::app {
class ServiceCore;
}

namespace qcx::params {

// Device state display, refreshed every cycle.
class DeviceStatus {
public:
    explicit DeviceStatus(app::ServiceCore& core) : core_(core) {}
    void SetStateInfo();

private:
    app::ServiceCore& core_;
};

} // namespace qcx::params
