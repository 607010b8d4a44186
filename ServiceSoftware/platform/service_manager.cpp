#include "platform/service_manager.h"

#include <systemd/sd-daemon.h>

namespace qcx::platform {

void notifyServiceManager(const std::string& state) {
    // A manager that cannot be told is no reason to stop serving the device.
    (void)sd_notify(0, state.c_str());
}

} // namespace qcx::platform
