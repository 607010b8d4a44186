#pragma once

#include "params/row_receivers.h"

#include <cstdint>

namespace qcx::app {
class ServiceCore;
}

namespace qcx::params {

// The pass over the binding table, one job per mode (0 read all, 1 write entries, 2 and 3 no
// row work, 4 refresh monitor values, 5 import, 6 export, 7 log, 8 validate, 9 limits, 10 dump).
class BindingPass {
public:
    explicit BindingPass(app::ServiceCore& core) : core_(core) {}
    void PAR_Config(int32_t iMode);

    // Receivers of the file modes; a mode whose receiver is not set does no row work.
    void setIniRowHandler(IniRowHandler* handler) { ini_ = handler; }
    void setMonitorLogSink(MonitorLogSink* sink) { log_ = sink; }
    void setSettingsDumpSink(SettingsDumpSink* sink) { dump_ = sink; }

private:
    app::ServiceCore& core_;
    IniRowHandler* ini_ = nullptr;
    MonitorLogSink* log_ = nullptr;
    SettingsDumpSink* dump_ = nullptr;
};

} // namespace qcx::params
