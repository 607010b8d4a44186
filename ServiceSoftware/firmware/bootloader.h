#pragma once

namespace qcx::app {
class ServiceCore;
}

namespace qcx::firmware {

// The firmware update procedure, advanced one step per service cycle.
class Bootloader {
public:
    explicit Bootloader(app::ServiceCore& core) : core_(core) {}
    void BootloaderRun();

private:
    app::ServiceCore& core_;
};

} // namespace qcx::firmware
