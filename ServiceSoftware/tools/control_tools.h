#pragma once

namespace qcx::app {
class ServiceCore;
}

namespace qcx::tools {

// Reading and setting any parameter by number on the control channel.
class ControlTools {
public:
    explicit ControlTools(app::ServiceCore& core) : core_(core) {}
    void ControlEvents();

private:
    app::ServiceCore& core_;
};

} // namespace qcx::tools
